// Checks made before any stage runs: the source, the output folder, the programs.
#pragma once

#include "options.h"
#include "run_plan.h"

#include <map>
#include <optional>
#include <string>

namespace vorl::driver {

struct PreparedRun {
    RunPlan plan;
    std::string source_path;                     // absolute, what the link points to
    std::string output_path;                     // absolute folder of the outputs
    std::string source_folder_path;              // absolute; Section 1 runs there for a part program
    std::map<std::string, std::string> programs; // name -> file
};

// Whether the file is a part program vorldxf made from the drawing (its file name): its first
// lines carry the drawing's name.
bool program_made_from(const std::string& program, const std::string& drawing);

// Everything a run needs, or the reason it cannot start (the caller ends with status 1):
// the source opens, the output folder exists (made when missing) and can be written, no
// output would overwrite the source, and every program of the plan is found.
std::optional<PreparedRun> prepare_run(const Options& options, const std::string& own_directory,
                                       const std::string& search_path, std::string& problem);

} // namespace vorl::driver
