// Where a check surface stops the tool: the radius a circle is offset to by TO or PAST, and the
// choice between two crossings of the offsets. Section 2 runs these rules; vorldxf predicts the
// path with the same code.
#pragma once

#include "types.h"
#include "vector_lib.h"

namespace vorl::kernel {

// The radius of a circle offset by the cutter radius `off` for the modifier TO or PAST, with the
// tool `rho` from the circle's axis: inward (radius - off) for TO from inside or PAST from
// outside, where the circle is at least as large as the offset; outward otherwise.
Real offset_circle_radius(Real radius, Real rho, Real off, Token modifier);

enum class Candidate { first, second, no_direction };

// Of two crossings q1 and q2, the one the tool reaches by its direction of travel `forward`
// (their z taken as the direction's, as the tool moves in its plane): a crossing at the tool
// itself gives way to the other; of two within 120 degrees of each other as seen from the tool
// the nearer ahead, else the one ahead. no_direction when the direction has no length.
Candidate choose_candidate(const Vec3& tool, const Vec3& forward, const Vec3& q1, const Vec3& q2);

} // namespace vorl::kernel
