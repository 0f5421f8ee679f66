// The point and vector definitions: every form in its order of recognition.
#include "definitions.h"

#include "error_reporter.h"
#include "geometry_kernel.h"
#include "vocab_codes.h"

#include <cmath>

namespace vorl::sec1 {

namespace {

// ---- Points ----

// The optional ", z" that replaces the third coordinate, the end of statement, and the entry.
bool finish_point(GeometryContext& geometry, ArgumentReader& args, int position, Vec3 p)
{
    if (args.token(position) == token::comma) {
        if (!args.value(position + 1, p[2]))
            return geometry.errors.fail_with(msg::point_definition_error);
        position += 2;
    }
    if (!args.end(position))
        return false;
    return set_result(geometry, canon_type::point, p, msg::point_definition_error);
}

// x, y: z is 0 unless given.
bool point_of_values(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Vec3 p{0.0f, 0.0f, 0.0f};
    if (!args.value(first, p[0]))
        return geometry.errors.fail_with(msg::point_definition_error);
    if (!args.comma(first + 1))
        return false;
    if (!args.value(first + 2, p[1]))
        return geometry.errors.fail_with(msg::point_definition_error);
    return finish_point(geometry, args, first + 3, p);
}

// A line or plane operand of the three-planes form; a name not in the canon is an error here.
bool plane_operand(GeometryContext& geometry, ArgumentReader& args, int position, CanonEntry& slot)
{
    if (!args.comma(position))
        return false;
    if (read_operand(args, position + 1, slot) != Operand::found || !is_line_or_plane(slot))
        return geometry.errors.fail_with(msg::point_definition_error);
    return true;
}

// PL1, PL2, PL3: the point common to three planes, N k . p = d k.
bool point_of_three_planes(GeometryContext& geometry, ArgumentReader& args, int first, const CanonEntry& plane1)
{
    CanonEntry plane2, plane3;
    if (!plane_operand(geometry, args, first + 1, plane2) || !plane_operand(geometry, args, first + 3, plane3))
        return false;
    const LineData l1 = line_of(plane1), l2 = line_of(plane2), l3 = line_of(plane3);
    const Mat3 normals{l1[0], l1[1], l1[2], l2[0], l2[1], l2[2], l3[0], l3[1], l3[2]};
    const Vec3 distances{l1[3], l2[3], l3[3]};
    Vec3 p{};
    if (!mat_solve(normals, distances, p))
        return geometry.errors.fail_with(msg::point_definition_error);
    return finish_point(geometry, args, first + 5, p);
}

// C, ANG, a: on a circle parallel to XY, at angle a from the X direction, at the centre's height.
bool point_on_circle(GeometryContext& geometry, ArgumentReader& args, int first, const CanonEntry& circle)
{
    if (!is_flat_circle(circle))
        return geometry.errors.fail_with(msg::point_definition_error);
    Real angle = 0.0f;
    if (!args.comma(first + 3))
        return false;
    if (!args.value(first + 4, angle))
        return geometry.errors.fail_with(msg::point_definition_error);
    const CircleData c = circle_of(circle);
    const Real t = angle * degrees_to_radians;
    const Real r = c[6];
    const Vec3 p{c[0] + r * std::cos(t), c[1] + r * std::sin(t), c[2]};
    return finish_point(geometry, args, first + 5, p);
}

// A name first: E itself, a circle at an angle, or three planes.
bool point_of_entry(GeometryContext& geometry, ArgumentReader& args, int first)
{
    CanonEntry operand;
    if (!args.entry(first, operand))
        return false;
    if (is_line_or_plane(operand))
        return point_of_three_planes(geometry, args, first, operand);
    if (!is_point_like(operand))
        return geometry.errors.fail_with(msg::syntax_error);
    if (operand.type() == canon_type::circle && args.token(first + 1) == token::comma &&
        args.token(first + 2) == code::angle)
        return point_on_circle(geometry, args, first, operand);
    return finish_point(geometry, args, first + 1, first_three(operand));
}

// XYR, a, r: at distance r from the origin, at angle a in the XY plane.
bool point_by_rotation(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Real angle = 0.0f, radius = 0.0f;
    if (!args.comma(first + 1))
        return false;
    if (!args.value(first + 2, angle))
        return geometry.errors.fail_with(msg::point_definition_error);
    if (!args.comma(first + 3))
        return false;
    if (!args.value(first + 4, radius))
        return geometry.errors.fail_with(msg::point_definition_error);
    const Real t = angle * degrees_to_radians;
    const Vec3 p{radius * std::cos(t), radius * std::sin(t), 0.0f};
    return finish_point(geometry, args, first + 5, p);
}

// INT, L1, L2 or INT, n, E, S: told apart by the number in third place.
bool point_of_intersection(GeometryContext& geometry, Statement& statement, ArgumentReader& args, int first)
{
    if (!args.comma(first + 1))
        return false;
    if (token::is_number(args.token(first + 2))) {
        Vec3 p{};
        int next = 0;
        if (!spline_intercept_point(geometry, statement, first + 2, p, next))
            return false;
        return finish_point(geometry, args, next, p);
    }
    // Any line or plane: the kernel judges verticality.
    CanonEntry line1, line2;
    if (!operand_of_kind(geometry, args, first + 2, line1, is_line_or_plane, msg::point_definition_error) ||
        !args.comma(first + 3) ||
        !operand_of_kind(geometry, args, first + 4, line2, is_line_or_plane, msg::point_definition_error))
        return false;
    Vec3 p{};
    if (!kernel::line_line_intersection(line_of(line1), line_of(line2), p, geometry.errors))
        return false;
    return finish_point(geometry, args, first + 5, p);
}

// Selector, C, E: of the two points where flat circle C meets circle or line E, the one the
// selector prefers.
bool point_by_selector(GeometryContext& geometry, ArgumentReader& args, int first, const Selector& selector)
{
    CanonEntry circle, other;
    if (!args.comma(first + 1))
        return false;
    Operand found = read_operand(args, first + 2, circle);
    if (found == Operand::unknown_name)
        return false;
    if (found == Operand::not_a_name || !is_flat_circle(circle))
        return geometry.errors.fail_with(msg::point_definition_error);
    if (!args.comma(first + 3))
        return false;
    found = read_operand(args, first + 4, other);
    if (found == Operand::unknown_name)
        return false;
    if (found == Operand::not_a_name || (!is_flat_circle(other) && !is_line(other)))
        return geometry.errors.fail_with(msg::point_definition_error);

    Vec3 first_point{}, second_point{};
    const CircleData c = circle_of(circle);
    bool met = is_flat_circle(other)
                   ? kernel::circle_circle_intersection(c, circle_of(other), first_point, second_point, geometry.errors)
                   : kernel::circle_line_intersection(c, line_of(other), first_point, second_point, geometry.errors);
    if (!met)
        return false;
    return finish_point(geometry, args, first + 5, prefer(selector, first_point, second_point));
}

// ---- Vectors ----

// The first three values of an operand of the kind accepted; any other kind is the vector error.
bool vector_operand_of(GeometryContext& geometry, ArgumentReader& args, int position, Vec3& v,
                       bool (*accepted)(const CanonEntry&))
{
    CanonEntry slot;
    if (!operand_of_kind(geometry, args, position, slot, accepted, msg::vector_definition_error))
        return false;
    v = first_three(slot);
    return true;
}

bool vector_operand(GeometryContext& geometry, ArgumentReader& args, int position, Vec3& v)
{
    return vector_operand_of(geometry, args, position, v, is_point_like);
}

bool plane_normal_operand(GeometryContext& geometry, ArgumentReader& args, int position, Vec3& n)
{
    return vector_operand_of(geometry, args, position, n, is_line_or_plane);
}

bool finish_vector(GeometryContext& geometry, ArgumentReader& args, int position, const Vec3& v)
{
    if (!args.end(position))
        return false;
    return set_result(geometry, canon_type::vector, v, msg::vector_definition_error);
}

// i, j, k: all three required.
bool vector_of_values(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Vec3 v{};
    if (!args.value(first, v[0]))
        return geometry.errors.fail_with(msg::vector_definition_error);
    for (int k = 1; k < 3; ++k) {
        int position = first + 2 * k - 1;
        if (!args.comma(position))
            return false;
        if (!args.value(position + 1, v[static_cast<std::size_t>(k)]))
            return geometry.errors.fail_with(msg::vector_definition_error);
    }
    return finish_vector(geometry, args, first + 5, v);
}

// CROS, ADD, SUB with A, B.
bool vector_of_two(GeometryContext& geometry, ArgumentReader& args, int first, Token word)
{
    Vec3 a{}, b{};
    if (!args.comma(first + 1) || !vector_operand(geometry, args, first + 2, a))
        return false;
    if (!args.comma(first + 3) || !vector_operand(geometry, args, first + 4, b))
        return false;
    if (!args.end(first + 5))
        return false;
    Vec3 v{};
    if (word == code::cross)
        vec_cross(a, b, v);
    else if (word == code::add)
        vec_add(a, b, v);
    else
        vec_sub(a, b, v);
    return set_result(geometry, canon_type::vector, v, msg::vector_definition_error);
}

// UNIT, A.
bool unit_vector(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Vec3 a{};
    if (!args.comma(first + 1) || !vector_operand(geometry, args, first + 2, a))
        return false;
    if (!args.end(first + 3))
        return false;
    Vec3 u{};
    if (vec_unit(a, u) == 0)
        return geometry.errors.fail_with(msg::vector_definition_error);
    return set_result(geometry, canon_type::vector, u, msg::vector_definition_error);
}

// MPY, s, A.
bool scaled_vector(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Real s = 0.0f;
    Vec3 a{};
    if (!args.comma(first + 1))
        return false;
    if (!args.value(first + 2, s))
        return geometry.errors.fail_with(msg::vector_definition_error);
    if (!args.comma(first + 3) || !vector_operand(geometry, args, first + 4, a))
        return false;
    Vec3 v{};
    vec_scale(s, a, v);
    return finish_vector(geometry, args, first + 5, v);
}

// The selector's side: v is reversed when its component on the axis, times the sign, is below
// 0; a zero component keeps v.
Vec3 oriented(const Selector& selector, const Vec3& v)
{
    if (selector.score(v) < 0.0f) {
        Vec3 reversed{};
        vec_scale(-1.0f, v, reversed);
        return reversed;
    }
    return v;
}

// PERP, PL, selector: the normal of PL on the selector's side.
bool normal_vector(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Vec3 n{};
    Selector selector;
    if (!args.comma(first + 1) || !plane_normal_operand(geometry, args, first + 2, n))
        return false;
    if (!args.comma(first + 3))
        return false;
    if (!read_selector(args, first + 4, selector))
        return geometry.errors.fail_with(msg::vector_definition_error);
    return finish_vector(geometry, args, first + 5, oriented(selector, n));
}

// PARL, INT, PL1, PL2, selector: the direction of the planes' intersection, N1 x N2.
bool intersection_direction(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Vec3 n1{}, n2{};
    Selector selector;
    if (!args.comma(first + 1))
        return false;
    if (args.token(first + 2) != code::intersection)
        return geometry.errors.fail_with(msg::vector_definition_error);
    if (!args.comma(first + 3) || !plane_normal_operand(geometry, args, first + 4, n1))
        return false;
    if (!args.comma(first + 5) || !plane_normal_operand(geometry, args, first + 6, n2))
        return false;
    if (!args.comma(first + 7))
        return false;
    if (!read_selector(args, first + 8, selector))
        return geometry.errors.fail_with(msg::vector_definition_error);
    if (!args.end(first + 9))
        return false;
    Vec3 v{};
    vec_cross(n1, n2, v);
    // Parallel planes have no common direction: the zero vector would only mislead later uses.
    if (!(vec_length(v) > 5.0e-6f))
        return geometry.errors.fail_with(msg::vector_definition_error);
    return set_result(geometry, canon_type::vector, oriented(selector, v), msg::vector_definition_error);
}

// A, B: the vector from B to A.
bool difference_vector(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Vec3 a{}, b{};
    if (!vector_operand(geometry, args, first, a))
        return false;
    if (!args.comma(first + 1) || !vector_operand(geometry, args, first + 2, b))
        return false;
    Vec3 v{};
    vec_sub(a, b, v);
    return finish_vector(geometry, args, first + 3, v);
}

} // namespace

bool define_point(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    const Token word = args.token(first);
    Selector selector;
    if (token::is_number(word))
        return point_of_values(geometry, args, first);
    if (token::is_name(word))
        return point_of_entry(geometry, args, first);
    if (word == code::xy_rotation)
        return point_by_rotation(geometry, args, first);
    if (word == code::intersection)
        return point_of_intersection(geometry, statement, args, first);
    if (read_selector(args, first, selector))
        return point_by_selector(geometry, args, first, selector);
    return geometry.errors.fail_with(msg::point_definition_error);
}

bool define_vector(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    const Token word = args.token(first);
    if (token::is_number(word))
        return vector_of_values(geometry, args, first);
    if (token::is_name(word))
        return difference_vector(geometry, args, first);
    switch (word) {
    case code::cross:
    case code::add:
    case code::subtract:
        return vector_of_two(geometry, args, first, word);
    case code::unit:
        return unit_vector(geometry, args, first);
    case code::multiply:
        return scaled_vector(geometry, args, first);
    case code::normal:
        return normal_vector(geometry, args, first);
    case code::parallel:
        return intersection_direction(geometry, args, first);
    default:
        break;
    }
    // Another minor word: not a vector definition, so the statement goes on as a record.
    if (token::is_minor(word))
        return false;
    return geometry.errors.fail_with(msg::vector_definition_error);
}

} // namespace vorl::sec1
