// Planar geometry on canonical forms: element tests, line and circle intersections, nearest points.
#pragma once

#include "error_reporter.h"
#include "types.h"
#include "vector_lib.h"

#include <span>
#include <string_view>

namespace vorl::kernel {

// Type words of the canonical forms the kernel reads.
constexpr Word line_type_word = 0x010A;
constexpr Word circle_type_word = 0x0210;
constexpr Word spline_reference_type_word = 0x0506;

// Canonical data as REALs: a line or plane is a, b, c, d of a x + b y + c z = d with a unit
// normal; a circle is centre x, y, z, unit axis i, j, k and radius.
using LineForm = std::span<const Real, 4>;
using CircleForm = std::span<const Real, 7>;

// A line: a line or plane whose c is at most 5.0E-6 in size.
bool line_test(Word type_word, std::span<const Real> data);
// A circle parallel to the XY plane: axis k component at least 0.999995 in size.
bool flat_circle_test(Word type_word, std::span<const Real> data);

// Each intersection answers true with its result, or reports "IMPOSSIBLE GEOMETRY " and answers
// false with the results untouched. Where there are two candidates, the first is the one
// displaced along (b, -a) of the line from the foot of the circle's centre; contouring and the
// definitions pick between them by that order.
bool line_line_intersection(LineForm l1, LineForm l2, Vec3& out, ErrorReporter& errors);
bool circle_line_intersection(CircleForm c, LineForm l, Vec3& out1, Vec3& out2, ErrorReporter& errors);
// The circles meet on their radical line, which is intersected with the first circle; its normal
// is the unit vector from the first centre to the second.
bool circle_circle_intersection(CircleForm c1, CircleForm c2, Vec3& out1, Vec3& out2, ErrorReporter& errors);

// The foot of p on a vertical line (false without a message when the line is not vertical).
bool nearest_point_on_line(const Vec3& p, LineForm l, Vec3& out, ErrorReporter& errors);
// The point of the circle nearest to p, at the circle's height; p on the centre has no such point.
bool nearest_point_on_circle(const Vec3& p, CircleForm c, Vec3& out, ErrorReporter& errors);
// By the element's type word: lines and circles as above. Spline references (0x0506) need the
// spline engine and, like every other kind, answer false without a message for now.
bool nearest_point(const Vec3& p, Word type_word, std::span<const Real> data, Vec3& out, ErrorReporter& errors);

// A tolerance matched to the size of v: 0.01 above 1000, falling tenfold per decade to 1.0E-9.
Real magnitude_tolerance(Real v);

} // namespace vorl::kernel
