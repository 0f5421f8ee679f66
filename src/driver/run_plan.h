// The stages of one vorl run: which programs, their arguments, folders, outputs and listings.
#pragma once

#include "options.h"

#include <string>
#include <vector>

namespace vorl::driver {

enum class StageKind { drawing, section1, section2, post, simulate, plot };

struct Stage {
    StageKind kind = StageKind::section1;
    std::string title;                  // "Drawing", "Section 1", ...
    std::string program;                // "vorldxf", "vorlsec1", ...
    std::vector<std::string> arguments; // after the program's name
    bool in_source_folder = false;      // else it runs in the output folder
    bool headless = false;
    std::string listing;              // file name in the output folder
    std::vector<std::string> outputs; // file names in the output folder it writes
    std::vector<std::string> needs;   // outputs of earlier stages it reads
    std::vector<std::string> kept_as; // beside outputs: a name to keep a written output under, or ""
};

// The names of a part's files: PART is the source's file name up to its first ".", the files
// of the two sections are derived as the sections derive them. The part program made from a
// drawing is PART.src.
struct PartNames {
    std::string source; // the file name, without folder
    std::string stem;   // PART
    std::string pro, can, clf;
};
PartNames part_names(const std::string& source_file_name);
std::string program_of_drawing(const std::string& drawing_file_name);

// The file names of vorl's listings: PART.LD (drawing), PART.L1, PART.L2, PART.LG (post),
// PART.LS (simulation), PART.LP (plot).
std::string listing_name(const PartNames& names, StageKind kind);

struct RunPlan {
    std::string drawing;         // the drawing's file name, without folder; empty for a part program
    PartNames names;             // of the part program, the one made from the drawing too
    std::string source_folder;   // as given ("" for the current folder)
    std::string output_folder;   // as given, or the source folder
    std::string display_prefix;  // the output folder as the stage lines show it: "" or "DIR/"
    std::string link;            // a name in the output folder to link to the source, else empty
    std::string source_argument; // the first stage's argument naming the source
    std::vector<Stage> stages;
};

// `source_argument` is the name under which the first stage reaches the source: Section 1
// from the source folder, so that its derived outputs land in the output folder; vorldxf a
// drawing from the output folder, where it runs.
RunPlan make_plan(const Options& options, const std::string& source_argument, const std::string& link);

// Whether vorldxf is asked for a job (--job among its options).
bool is_job(const Options& options);

// PART.job: the list of the part programs vorldxf wrote when the job did not fit one.
std::string job_list_name(const PartNames& names);

// PART-1.src, PART-2.src ...: the names vorldxf gives a job's part programs.
bool is_job_part(const PartNames& names, const std::string& file_name);

// The stages after the drawing for a job made into the part programs `parts` (their file names,
// in the order they run): Section 1 and Section 2 of each in turn, one post of all their CL data
// into PART's program, then each part's simulation against its own regions and its plot.
std::vector<Stage> job_part_stages(const RunPlan& plan, const Options& options, const std::vector<std::string>& parts);

// The folder part of a name as given ("examples/" gives "examples"), "" for none.
std::string folder_of(const std::string& name);
std::string file_of(const std::string& name);

} // namespace vorl::driver
