// BMILL: a closed boundary of lines and circles handed to the post processor as records of its own.
#pragma once

#include "types.h"
#include "vector_lib.h"

namespace vorl::sec2 {

struct Section2;

// The record kinds of a BMILL statement (the first data word of each of its records).
namespace bmill_kind {
constexpr int line = 1;
constexpr int arc = 2;
constexpr int transform = 50;
constexpr int part_surface = 51;
constexpr int cutter = 52;
constexpr int end = 96;
constexpr int value_pair = 98;
} // namespace bmill_kind

// The candidate corner chosen by an axis word: k2 when its coordinate axis (1 to 3) times the
// sign exceeds k1's, k1 otherwise and k1 while no axis is set (axis 0).
const Vec3& choose_corner(const Vec3& k1, const Vec3& k2, int axis, Real sign);

// BMILL/side [, a, b]..., start, [axis,] element [, [axis,] element]...: records 98 for the value
// pairs, 50 (while TRA is on), 51, 52, a line or arc record for each element between its corners,
// and 96. Answers true when it reached the end of the statement; after "BMILL SYNTAX ERROR" it
// answers false, so that the driver passes the statement on as a post-processor record. Records
// written before the error stay.
bool bmill_statement(Section2& run);

} // namespace vorl::sec2
