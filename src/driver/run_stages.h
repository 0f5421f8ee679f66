// Running the planned stages one after another and reporting each on one line.
#pragma once

#include "options.h"
#include "prepare_run.h"

#include <iosfwd>

namespace vorl::driver {

// Runs the stages of a prepared run; answers vorl's exit status: 0 when every stage ended with
// 0 errors, 2 when a stage reported errors, 1 when a stage could not run to its end or left out
// a file the next one needs.
int run_stages(const PreparedRun& run, const Options& options, std::ostream& out, std::ostream& err);

} // namespace vorl::driver
