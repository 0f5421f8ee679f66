// One simulation from the command line's options: the stock, the field, the cut, the report.
#pragma once

#include "options.h"

#include <iosfwd>

namespace vorl::sim {

// 0 when no fault holds, 2 when one does, 1 when the simulation could not run (said on err).
int run_simulation(const Options& options, std::ostream& out, std::ostream& err);

} // namespace vorl::sim
