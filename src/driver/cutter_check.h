// The warning vorl adds for a path that contours with no cutter in force.
#pragma once

#include <optional>
#include <string>

namespace vorl::driver {

// A contouring motion (GO, GLF, GRT, GFW, GBK) before any CUTR of the program data file runs
// with the offsets 0, the tool centre on the geometry itself. The design allows it, so it is a
// warning: "no cutter given before ISN n: the path runs on the geometry", n the first such
// motion. Nothing when every contouring motion has a cutter, or the file cannot be read (the
// stage that reads it says so).
std::optional<std::string> no_cutter_warning(const std::string& program_data_path);

} // namespace vorl::driver
