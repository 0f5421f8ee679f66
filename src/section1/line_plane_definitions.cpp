// The line and plane definitions, with the two-point, angle, offset and common-tangent rules.
#include "definitions.h"

#include "error_reporter.h"
#include "geometry_kernel.h"
#include "vocab_codes.h"

#include <algorithm>
#include <cmath>

namespace vorl::sec1 {

namespace {

const Vec3 z_axis{0.0f, 0.0f, 1.0f};

// ", operand" of a kind.
bool comma_operand(GeometryContext& geometry, ArgumentReader& args, int position, CanonEntry& slot,
                   bool (*kind)(const CanonEntry&), const Message& message)
{
    return args.comma(position) && operand_of_kind(geometry, args, position + 1, slot, kind, message);
}

bool is_circle(const CanonEntry& entry) { return entry.type() == canon_type::circle; }
bool is_any(const CanonEntry&) { return true; }

bool side_of(Token word, Side& side)
{
    if (word == code::left)
        side = Side::left;
    else if (word == code::right)
        side = Side::right;
    else
        return false;
    return true;
}

// The line n . x = n . p through p.
LineData through(const Vec3& n, const Vec3& p) { return {n[0], n[1], n[2], vec_dot(n, p)}; }

// The line through p1 and p2 in XY, its normal on the right of the direction from p1 to p2.
bool two_point_rule(Vec3 p1, Vec3 p2, LineData& line)
{
    p1[2] = 0.0f;
    p2[2] = 0.0f;
    Vec3 v{}, n{};
    vec_sub(p1, p2, v);
    vec_cross(z_axis, v, n);
    if (vec_unit(n, n) == 0)
        return false;
    line = through(n, p1);
    return true;
}

// The offset rule: the line or plane moved by distance to the side where the selector's
// coordinate is the larger (sign +1) or the smaller (sign -1).
bool offset(LineData& line, const Selector& selector, Real distance)
{
    const Real component = selector.component(normal_of(line));
    if (component == 0.0f)
        return false;
    if (component * selector.sign < 0.0f)
        distance = -distance;
    line[3] = line[3] + distance;
    return true;
}

// The point of a circle or spline nearest to p, for the normal and parallel forms.
bool nearest_on_curve(GeometryContext& geometry, const CanonEntry& curve, const Vec3& p, Vec3& nearest)
{
    if (is_circle(curve))
        return kernel::nearest_point_on_circle(p, circle_of(curve), nearest, geometry.errors);
    return spline_nearest_point(geometry, curve, p, nearest);
}

bool is_curve(const CanonEntry& entry) { return is_circle(entry) || entry.type() == canon_type::spline_reference; }

// ---- Lines ----

bool store_line(GeometryContext& geometry, const LineData& line)
{
    return set_result(geometry, canon_type::line, line, msg::line_generation_error);
}

bool store_plane(GeometryContext& geometry, const LineData& plane)
{
    return set_result(geometry, canon_type::line, plane, msg::plane_definition_error);
}

// x1, y1, x2, y2.
bool line_of_values(GeometryContext& geometry, ArgumentReader& args, int first)
{
    std::array<Real, 4> v{};
    if (!args.value(first, v[0]))
        return geometry.errors.fail_with(msg::line_generation_error);
    for (int k = 1; k < 4; ++k) {
        int position = first + 2 * k - 1;
        if (!args.comma(position))
            return false;
        if (!args.value(position + 1, v[static_cast<std::size_t>(k)]))
            return geometry.errors.fail_with(msg::line_generation_error);
    }
    if (!args.end(first + 7))
        return false;
    LineData line{};
    if (!two_point_rule({v[0], v[1], 0.0f}, {v[2], v[3], 0.0f}, line))
        return geometry.errors.fail_with(msg::line_generation_error);
    return store_line(geometry, line);
}

// P, PERP, E and P, PARL, E: E a line or plane, a circle or a spline.
bool line_normal_or_parallel(GeometryContext& geometry, ArgumentReader& args, int position, const Vec3& p, bool normal)
{
    CanonEntry element;
    if (!comma_operand(geometry, args, position, element, is_any, msg::line_generation_error))
        return false;
    if (!is_line_or_plane(element) && !is_curve(element))
        return geometry.errors.fail_with(msg::line_generation_error);
    if (!args.end(position + 2))
        return false;

    LineData line{};
    if (is_line_or_plane(element)) {
        const LineData l = line_of(element);
        if (normal) {
            // Turned a quarter in XY, which only a line whose c is exactly 0 allows.
            if (l[2] != 0.0f)
                return geometry.errors.fail_with(msg::line_generation_error);
            line = through({-l[1], l[0], 0.0f}, p);
        } else {
            line = through(normal_of(l), p);
        }
        return store_line(geometry, line);
    }
    Vec3 foot{};
    if (!nearest_on_curve(geometry, element, p, foot))
        return geometry.errors.fail_with(msg::line_generation_error);
    if (normal) {
        if (!two_point_rule(p, foot, line))
            return geometry.errors.fail_with(msg::line_generation_error);
        return store_line(geometry, line);
    }
    // The normal along the way to the foot, in XY: the line runs parallel to the tangent there.
    Vec3 n{foot[0] - p[0], foot[1] - p[1], 0.0f};
    if (vec_unit(n, n) == 0)
        return geometry.errors.fail_with(msg::line_generation_error);
    return store_line(geometry, through(n, p));
}

// P, ANG, a [, L]: at angle a to the X axis, or to line L.
bool line_at_angle(GeometryContext& geometry, ArgumentReader& args, int position, const Vec3& p)
{
    Real angle = 0.0f;
    if (!args.comma(position) || !args.value(position + 1, angle))
        return false;
    Real t = angle * degrees_to_radians;
    int next = position + 2;
    if (args.token(next) == token::comma) {
        CanonEntry reference;
        if (!comma_operand(geometry, args, next, reference, is_line_or_plane, msg::line_generation_error))
            return false;
        next += 2;
        const LineData l = line_of(reference);
        t = t + std::atan2(l[0], -l[1]);
    }
    if (!args.end(next))
        return false;
    return store_line(geometry, through({-std::sin(t), std::cos(t), 0.0f}, p));
}

// P, side word, C: the tangent from P, P taken as a circle of radius 0.
bool line_tangent_from_point(GeometryContext& geometry, ArgumentReader& args, int position, const Vec3& p, Side side)
{
    CanonEntry circle;
    if (!comma_operand(geometry, args, position, circle, is_circle, msg::line_generation_error))
        return false;
    if (!args.end(position + 2))
        return false;
    const CircleData point_circle{p[0], p[1], p[2], 0.0f, 0.0f, 1.0f, 0.0f};
    LineData line{};
    if (!common_tangent(point_circle, Side::none, circle_of(circle), side, line))
        return geometry.errors.fail_with(msg::line_generation_error);
    return store_line(geometry, line);
}

// A name first: a copy of a line or plane, or the forms through a point.
bool line_of_entry(GeometryContext& geometry, ArgumentReader& args, int first)
{
    CanonEntry operand;
    if (!args.entry(first, operand))
        return false;
    if (is_line_or_plane(operand)) {
        if (!args.end(first + 1))
            return false;
        return store_line(geometry, line_of(operand));
    }
    if (!is_point_like(operand))
        return geometry.errors.fail_with(msg::line_generation_error);
    const Vec3 p = first_three(operand);
    if (!args.comma(first + 1))
        return false;
    const Token word = args.token(first + 2);
    Side side = Side::none;
    if (token::is_name(word)) {
        CanonEntry other;
        if (!operand_of_kind(geometry, args, first + 2, other, is_point_like, msg::line_generation_error))
            return false;
        if (!args.end(first + 3))
            return false;
        LineData line{};
        if (!two_point_rule(p, first_three(other), line))
            return geometry.errors.fail_with(msg::line_generation_error);
        return store_line(geometry, line);
    }
    if (word == code::normal || word == code::parallel)
        return line_normal_or_parallel(geometry, args, first + 3, p, word == code::normal);
    if (word == code::angle)
        return line_at_angle(geometry, args, first + 3, p);
    if (side_of(word, side))
        return line_tangent_from_point(geometry, args, first + 3, p, side);
    return geometry.errors.fail_with(msg::line_generation_error);
}

bool is_flat(const CanonEntry& entry) { return is_flat_circle(entry); }

// Side word, C1, side word, C2: the common tangent, each circle on its own word's side.
bool line_tangent_to_circles(GeometryContext& geometry, ArgumentReader& args, int first, Side side1)
{
    CanonEntry circle1, circle2;
    Side side2 = Side::none;
    if (!comma_operand(geometry, args, first + 1, circle1, is_flat, msg::line_generation_error))
        return false;
    if (!args.comma(first + 3))
        return false;
    if (!side_of(args.token(first + 4), side2))
        return geometry.errors.fail_with(msg::line_generation_error);
    if (!comma_operand(geometry, args, first + 5, circle2, is_flat, msg::line_generation_error))
        return false;
    if (!args.end(first + 7))
        return false;
    LineData line{};
    if (!common_tangent(circle_of(circle1), side1, circle_of(circle2), side2, line))
        return geometry.errors.fail_with(msg::line_generation_error);
    return store_line(geometry, line);
}

// PARL, L, selector, s: L moved by s; c is kept.
bool offset_line(GeometryContext& geometry, ArgumentReader& args, int first)
{
    CanonEntry operand;
    Selector selector;
    Real distance = 0.0f;
    if (!comma_operand(geometry, args, first + 1, operand, is_line_or_plane, msg::line_generation_error))
        return false;
    if (!args.comma(first + 3))
        return false;
    if (!read_selector(args, first + 4, selector))
        return geometry.errors.fail_with(msg::line_generation_error);
    if (!args.comma(first + 5) || !args.value(first + 6, distance))
        return false;
    if (!args.end(first + 7))
        return false;
    LineData line = line_of(operand);
    if (!offset(line, selector, distance))
        return geometry.errors.fail_with(msg::line_generation_error);
    return store_line(geometry, line);
}

// ---- Planes ----

// a, b, c, d: the normal made a unit vector, d kept as written.
bool plane_of_values(GeometryContext& geometry, ArgumentReader& args, int first)
{
    std::array<Real, 4> v{};
    if (!args.value(first, v[0]))
        return geometry.errors.fail_with(msg::plane_definition_error);
    for (int k = 1; k < 4; ++k) {
        int position = first + 2 * k - 1;
        if (!args.comma(position))
            return false;
        if (!args.value(position + 1, v[static_cast<std::size_t>(k)]))
            return geometry.errors.fail_with(msg::plane_definition_error);
    }
    if (!args.end(first + 7))
        return false;
    Vec3 n{};
    if (vec_unit({v[0], v[1], v[2]}, n) == 0)
        return geometry.errors.fail_with(msg::plane_definition_error);
    return store_plane(geometry, {n[0], n[1], n[2], v[3]});
}

// A name first: a copy, or the plane through three points.
bool plane_of_entry(GeometryContext& geometry, ArgumentReader& args, int first)
{
    CanonEntry operand, second, third;
    if (!args.entry(first, operand))
        return false;
    if (is_line_or_plane(operand)) {
        if (!args.end(first + 1))
            return false;
        return store_plane(geometry, line_of(operand));
    }
    if (!is_point_like(operand))
        return geometry.errors.fail_with(msg::plane_definition_error);
    if (!comma_operand(geometry, args, first + 1, second, is_point_like, msg::plane_definition_error) ||
        !comma_operand(geometry, args, first + 3, third, is_point_like, msg::plane_definition_error))
        return false;
    if (!args.end(first + 5))
        return false;
    const Vec3 p1 = first_three(operand);
    Vec3 u{}, v{}, n{};
    vec_sub(first_three(second), p1, u);
    vec_sub(first_three(third), p1, v);
    vec_cross(u, v, n);
    if (vec_unit(n, n) == 0)
        return geometry.errors.fail_with(msg::plane_definition_error);
    return store_plane(geometry, through(n, p1));
}

// PARL, PL, P: through P with PL's normal.
bool parallel_plane(GeometryContext& geometry, ArgumentReader& args, int first)
{
    CanonEntry plane, point;
    if (!comma_operand(geometry, args, first + 1, plane, is_line_or_plane, msg::plane_definition_error) ||
        !comma_operand(geometry, args, first + 3, point, is_point_like, msg::plane_definition_error))
        return false;
    if (!args.end(first + 5))
        return false;
    return store_plane(geometry, through(normal_of(line_of(plane)), first_three(point)));
}

// PERP, V, P and PERP, INT, PL1, PL2, P: through P, normal along V or along the planes'
// intersection.
bool normal_plane(GeometryContext& geometry, ArgumentReader& args, int first)
{
    if (!args.comma(first + 1))
        return false;
    Vec3 direction{};
    CanonEntry point;
    int next = first + 2;
    if (args.token(next) == code::intersection) {
        CanonEntry plane1, plane2;
        if (!comma_operand(geometry, args, next + 1, plane1, is_line_or_plane, msg::plane_definition_error) ||
            !comma_operand(geometry, args, next + 3, plane2, is_line_or_plane, msg::plane_definition_error))
            return false;
        vec_cross(normal_of(line_of(plane1)), normal_of(line_of(plane2)), direction);
        next += 4;
    } else {
        CanonEntry vector;
        if (!operand_of_kind(geometry, args, next, vector, is_point_or_vector, msg::plane_definition_error))
            return false;
        direction = first_three(vector);
    }
    if (!comma_operand(geometry, args, next + 1, point, is_point_or_vector, msg::plane_definition_error))
        return false;
    if (!args.end(next + 3))
        return false;
    Vec3 n{};
    if (vec_unit(direction, n) == 0)
        return geometry.errors.fail_with(msg::plane_definition_error);
    return store_plane(geometry, through(n, first_three(point)));
}

// Selector, PL, s: PL moved by s, its normal passed through vec_unit once more.
bool offset_plane(GeometryContext& geometry, ArgumentReader& args, int first, const Selector& selector)
{
    CanonEntry plane;
    Real distance = 0.0f;
    if (!comma_operand(geometry, args, first + 1, plane, is_line_or_plane, msg::plane_definition_error))
        return false;
    if (!args.comma(first + 3) || !args.value(first + 4, distance))
        return false;
    if (!args.end(first + 5))
        return false;
    LineData line = line_of(plane);
    if (!offset(line, selector, distance))
        return geometry.errors.fail_with(msg::plane_definition_error);
    Vec3 n{};
    if (vec_unit(normal_of(line), n) == 0)
        return geometry.errors.fail_with(msg::plane_definition_error);
    return store_plane(geometry, {n[0], n[1], n[2], line[3]});
}

} // namespace

bool common_tangent(const CircleData& c1, Side w1, const CircleData& c2, Side w2, LineData& line)
{
    const Vec3 a1{c1[3], c1[4], c1[5]};
    const Vec3 a2{c2[3], c2[4], c2[5]};
    Vec3 across{};
    vec_cross(a1, a2, across);
    if (vec_length(across) > 5.0e-6f)
        return false;
    // Both centres into the plane through the origin perpendicular to the second axis.
    auto project = [&a2](const CircleData& c) {
        Vec3 centre = centre_of(c);
        Vec3 along{};
        vec_scale(vec_dot(a2, centre), a2, along);
        vec_sub(centre, along, centre);
        return centre;
    };
    const Vec3 centre1 = project(c1);
    const Vec3 centre2 = project(c2);
    Real r1 = c1[6];
    const Real r2 = c2[6];

    Vec3 between{};
    vec_sub(centre2, centre1, between);
    const Real dist = vec_length(between);
    // Coincident centres have no direction between them (the points' own coincidence limit).
    if (!(dist > 5.0e-6f))
        return false;
    if (std::fabs(r2 - r1) > dist)
        return false;
    if (dist * dist - (r1 - r2) * (r1 - r2) < -1.0e-5f)
        return false;
    // A tangent that crosses between the circles needs them apart.
    if (r1 + r2 > dist && w1 != w2)
        return false;

    const Real ux = between[0] / dist, uy = between[1] / dist;
    if (w1 == w2)
        r1 = -r1;
    // Limited to at most 1; the lower limit only matters for negative radii, whose root would
    // otherwise be taken of a negative number.
    const Real c = std::clamp((r1 + r2) / dist, -1.0f, 1.0f);
    Real s = std::sqrt(1.0f - c * c);
    if (w2 != Side::right)
        s = -s;
    Vec3 n{c * ux + s * uy, c * uy - s * ux, 0.0f};
    if (vec_unit(n, n) == 0)
        return false;
    line = {n[0], n[1], n[2], vec_dot(n, centre2) - r2};
    return true;
}

bool define_line(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    const Token word = args.token(first);
    Side side = Side::none;
    if (token::is_number(word))
        return line_of_values(geometry, args, first);
    if (token::is_name(word))
        return line_of_entry(geometry, args, first);
    if (side_of(word, side))
        return line_tangent_to_circles(geometry, args, first, side);
    if (word == code::parallel)
        return offset_line(geometry, args, first);
    return geometry.errors.fail_with(msg::line_generation_error);
}

bool define_plane(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    const Token word = args.token(first);
    Selector selector;
    if (token::is_number(word))
        return plane_of_values(geometry, args, first);
    if (token::is_name(word))
        return plane_of_entry(geometry, args, first);
    if (word == code::parallel)
        return parallel_plane(geometry, args, first);
    if (word == code::normal)
        return normal_plane(geometry, args, first);
    if (read_selector(args, first, selector))
        return offset_plane(geometry, args, first, selector);
    return geometry.errors.fail_with(msg::plane_definition_error);
}

} // namespace vorl::sec1
