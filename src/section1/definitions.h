// The point, vector, line, plane and circle definitions, and the operand helpers they share.
#pragma once

#include "argument_access.h"
#include "canon.h"
#include "geometry_dispatch.h"
#include "statement.h"
#include "vector_lib.h"

#include <array>
#include <span>
#include <string_view>

namespace vorl::sec1 {

// A line or plane as a, b, c, d; a circle as centre, axis and radius (canonical order).
using LineData = std::array<Real, 4>;
using CircleData = std::array<Real, 7>;

// What stands at an operand position. A name that is not in the canon makes the definitions
// fail without a message of their own; anything else in a name's place is a malformed form.
enum class Operand { found, unknown_name, not_a_name };

Operand read_operand(const ArgumentReader& args, int position, CanonEntry& slot);

// Points and vectors; circles count as their centre where a point-like operand is allowed.
bool is_point_or_vector(const CanonEntry& entry);
bool is_point_like(const CanonEntry& entry);
bool is_line_or_plane(const CanonEntry& entry);
// A line or plane whose c is 5.0E-6 or less in size.
bool is_line(const CanonEntry& entry);

// The first three values: a point, a vector's components, a circle's centre, a normal.
Vec3 first_three(const CanonEntry& entry);
LineData line_of(const CanonEntry& entry);
CircleData circle_of(const CanonEntry& entry);
Vec3 normal_of(const LineData& line);
Vec3 centre_of(const CircleData& circle);

// An axis selector word read from a token: component index 0 to 2 and sign +1 or -1.
struct Selector {
    int index = 0;
    Real sign = 1.0f;

    Real score(const Vec3& v) const { return v[static_cast<std::size_t>(index)] * sign; }
    Real component(const Vec3& v) const { return v[static_cast<std::size_t>(index)]; }
};

bool read_selector(const ArgumentReader& args, int position, Selector& selector);

// Of two candidates the first when its coordinate on the axis, times the sign, is the greater;
// otherwise, also on equality, the second.
const Vec3& prefer(const Selector& selector, const Vec3& first, const Vec3& second);

// Leaves the result in the entry under construction. A value that overflowed REAL on the way is
// no geometry: then the form's message is reported, nothing is left and the answer is false.
bool set_result(GeometryContext& geometry, Word type, std::span<const Real> values, const Message& message);

// An operand of a kind: a name not in the canon fails without a message; a wrong kind, or no
// name where one belongs, with the form's message.
bool operand_of_kind(GeometryContext& geometry, const ArgumentReader& args, int position, CanonEntry& slot,
                     bool (*kind)(const CanonEntry&), const Message& message);

// ---- The definition routines ----

// Each routine is given the position of its first argument, reports its own errors and answers
// whether it left a complete entry (type word and data) in the definition buffer.
bool define_point(GeometryContext& geometry, Statement& statement, int first);
bool define_vector(GeometryContext& geometry, Statement& statement, int first);
bool define_line(GeometryContext& geometry, Statement& statement, int first);
bool define_plane(GeometryContext& geometry, Statement& statement, int first);
bool define_circle(GeometryContext& geometry, Statement& statement, int first);

// The common tangent of two circles, each on the side its word names; a point is a circle of
// radius 0 with the side none. Seen along the line from the first element to the second, the
// right-side word puts its circle on the right. False when there is no such tangent.
enum class Side { none, left, right };
bool common_tangent(const CircleData& c1, Side w1, const CircleData& c2, Side w2, LineData& line);

// The circle tangent to three lines, each oriented towards the side its selector prefers.
bool circle_tangent_to_three_lines(const std::array<LineData, 3>& lines, const std::array<Selector, 3>& selectors,
                                   CircleData& circle, ErrorReporter& errors);

// Spline forms, which come with the spline engine.
// PNT/INT, n, E, S: given the position of n, the n-th intercept of spline S with the line or
// circle E (z 0) and the position after S, where the optional ", z" and the end may follow.
// Reports its own messages.
bool spline_intercept_point(GeometryContext& geometry, Statement& statement, int position, Vec3& point, int& next);
// The point of a fetched spline (a spline reference) nearest to p; false without a message when
// there is none.
bool spline_nearest_point(GeometryContext& geometry, const CanonEntry& spline, const Vec3& p, Vec3& nearest);

} // namespace vorl::sec1
