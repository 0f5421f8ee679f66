// The matrix, pattern and spline definitions, and the spline forms of the point and line
// definitions.
#pragma once

#include "geometry_dispatch.h"
#include "vector_lib.h"

namespace vorl::sec1 {

// Definition routines of the dispatcher's table (major words 516, 572 and 517): each reads the
// arguments from position first, reports its own errors, and leaves the entry in geometry.entry.
bool define_matrix(GeometryContext& geometry, Statement& statement, int first);
bool define_pattern(GeometryContext& geometry, Statement& statement, int first);
bool define_spline(GeometryContext& geometry, Statement& statement, int first);

// The spline forms of the point and line definitions (declared with the other definitions as
// well). From the position of n in "intersection word, n, E, S": the n-th crossing of spline S
// with line or circle E (z = 0), and next, the position after S where ", z" and the end of
// statement may follow. Reports "POINT NUMBER OUT OF RANGE ", "ELEMENT NOT IN CANON",
// "WRONG CANON ELEMENT ", "SPLINE INTERCEPT FAILED " or a reader's message, then answers false.
bool spline_intercept_point(GeometryContext& geometry, Statement& statement, int position, Vec3& point, int& next);
// The point of a fetched spline (a spline reference) nearest to p, for the lines through p
// normal and parallel to a spline; false, without a message, when there is none.
bool spline_nearest_point(GeometryContext& geometry, const CanonEntry& spline, const Vec3& p, Vec3& nearest);

} // namespace vorl::sec1
