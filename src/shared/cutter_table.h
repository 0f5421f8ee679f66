// The cutters of a program data file (.PRO): each CUTR statement with the ISN it holds from.
#pragma once

#include "types.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorl {

// CUTR/d [, r [, h]]: the diameter and the corner radius (0 when not given) from its ISN on.
struct CutterChange {
    int isn = 0;
    Real diameter = 0.0f;
    Real corner = 0.0f;
};

// The CUTR statements Section 2 takes, in the file's order. An empty list, with message set,
// when the file is a pipe or device, cannot be opened, is damaged before any cutter, or defines
// none.
// The message of a readable file that defines no cutter.
inline constexpr std::string_view no_cutter_defined = "NO CUTTER DEFINED";

std::vector<CutterChange> cutters_of_program_file(const std::string& path, std::string& message);

// The cutter in force for a record of the ISN; a diameter of 0 before the first cutter.
CutterChange cutter_at(const std::vector<CutterChange>& cutters, int isn);

} // namespace vorl
