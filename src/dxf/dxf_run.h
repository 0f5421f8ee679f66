// One run of vorldxf: the drawing read, its statements made and written.
#pragma once

#include "options.h"

#include <ostream>

namespace vorl::dxf {

int run_dxf(const Options& options, std::ostream& out, std::ostream& err);

} // namespace vorl::dxf
