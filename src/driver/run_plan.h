// The stages of one vorl run: which programs, their arguments, folders, outputs and listings.
#pragma once

#include "options.h"

#include <string>
#include <vector>

namespace vorl::driver {

enum class StageKind { section1, section2, post, plot };

struct Stage {
    StageKind kind = StageKind::section1;
    std::string title;                  // "Section 1", ...
    std::string program;                // "vorlsec1", ...
    std::vector<std::string> arguments; // after the program's name
    bool in_source_folder = false;      // else it runs in the output folder
    bool headless = false;
    std::string listing;              // file name in the output folder
    std::vector<std::string> outputs; // file names in the output folder it writes
    std::vector<std::string> needs;   // outputs of earlier stages it reads
};

// The names of a part's files: PART is the source's file name up to its first ".", the files
// of the two sections are derived as the sections derive them.
struct PartNames {
    std::string source; // the file name, without folder
    std::string stem;   // PART
    std::string pro, can, clf;
};
PartNames part_names(const std::string& source_file_name);

// The file names of vorl's listings: PART.L1, PART.L2, PART.LG (post), PART.LP (plot).
std::string listing_name(const PartNames& names, StageKind kind);

struct RunPlan {
    PartNames names;
    std::string source_folder;   // as given ("" for the current folder)
    std::string output_folder;   // as given, or the source folder
    std::string display_prefix;  // the output folder as the stage lines show it: "" or "DIR/"
    std::string link;            // a name in the output folder to link to the source, else empty
    std::string section1_source; // Section 1's argument, seen from the source folder
    std::vector<Stage> stages;
};

// `section1_source` is the name under which Section 1 reaches the source from the source
// folder, so that its derived outputs land in the output folder.
RunPlan make_plan(const Options& options, const std::string& section1_source, const std::string& link);

// The folder part of a name as given ("examples/" gives "examples"), "" for none.
std::string folder_of(const std::string& name);
std::string file_of(const std::string& name);

} // namespace vorl::driver
