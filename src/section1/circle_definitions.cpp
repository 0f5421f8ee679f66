// The circle definitions: centre and radius forms, tangencies with selection rules A and B, and
// the circle tangent to three lines.
#include "definitions.h"

#include "error_reporter.h"
#include "geometry_kernel.h"
#include "vocab_codes.h"

#include <cmath>

namespace vorl::sec1 {

namespace {

const Vec3 z_axis{0.0f, 0.0f, 1.0f};

bool is_circle(const CanonEntry& entry) { return entry.type() == canon_type::circle; }
bool is_flat(const CanonEntry& entry) { return is_flat_circle(entry); }
bool is_in_or_out(Token word) { return word == code::inside || word == code::outside; }

// A circle parallel to XY about (x, y, z).
CircleData flat_circle(const Vec3& centre, Real radius)
{
    return {centre[0], centre[1], centre[2], 0.0f, 0.0f, 1.0f, radius};
}

// Tangencies, intersections and the three-point form all lie in the XY plane.
bool store_circle(GeometryContext& geometry, const CircleData& circle)
{
    return set_result(geometry, canon_type::circle, circle, msg::circle_generation_error);
}

bool store_in_xy(GeometryContext& geometry, const Vec3& centre, Real radius)
{
    return store_circle(geometry, {centre[0], centre[1], 0.0f, 0.0f, 0.0f, 1.0f, radius});
}

bool comma_operand(GeometryContext& geometry, ArgumentReader& args, int position, CanonEntry& slot,
                   bool (*kind)(const CanonEntry&))
{
    return args.comma(position) &&
           operand_of_kind(geometry, args, position + 1, slot, kind, msg::circle_generation_error);
}

bool comma_value(GeometryContext& geometry, ArgumentReader& args, int position, Real& v)
{
    if (!args.comma(position))
        return false;
    if (!args.value(position + 1, v))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return true;
}

bool comma_selector(GeometryContext& geometry, ArgumentReader& args, int position, Selector& selector)
{
    if (!args.comma(position))
        return false;
    if (!read_selector(args, position + 1, selector))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return true;
}

Real xy_distance(const Vec3& p, const Vec3& q)
{
    const Vec3 between{q[0] - p[0], q[1] - p[1], 0.0f};
    return vec_length(between);
}

// Selection rule B (through two points): the first candidate unless the second's coordinate
// is greater (sign 0 or more) or smaller (negative sign); the first on equality.
const Vec3& prefer_rule_b(const Selector& selector, const Vec3& first, const Vec3& second)
{
    const Real a = selector.component(first), b = selector.component(second);
    if (selector.sign >= 0.0f)
        return b > a ? second : first;
    return b < a ? second : first;
}

// The line moved by r to the side its selector prefers; its normal needs a component on the
// selector's axis.
bool moved_towards(LineData& line, const Selector& selector, Real r)
{
    const Real component = selector.component(normal_of(line));
    if (!(std::fabs(component) >= 1.0e-5f))
        return false;
    line[3] = component * selector.sign < 0.0f ? line[3] - r : line[3] + r;
    return true;
}

// The radius of a circle grown (outside word) or shrunk (inside word) by r; it must stay above 0.
bool changed_radius(CircleData& circle, Token word, Real r)
{
    circle[6] = word == code::inside ? circle[6] - r : circle[6] + r;
    return circle[6] > 0.0f;
}

// ---- Forms with a leading number or name ----

// x, y, r.
bool circle_of_values(GeometryContext& geometry, ArgumentReader& args, int first)
{
    Real x = 0.0f, y = 0.0f, r = 0.0f;
    if (!args.value(first, x))
        return geometry.errors.fail_with(msg::circle_generation_error);
    if (!comma_value(geometry, args, first + 1, y) || !comma_value(geometry, args, first + 3, r))
        return false;
    if (!args.end(first + 5))
        return false;
    return store_circle(geometry, flat_circle({x, y, 0.0f}, r));
}

// C and C, r.
bool circle_of_circle(GeometryContext& geometry, ArgumentReader& args, int first, const CanonEntry& operand)
{
    CircleData circle = circle_of(operand);
    if (args.token(first + 1) == token::line_feed)
        return store_circle(geometry, circle);
    if (!args.comma(first + 1))
        return false;
    if (!args.value(first + 2, circle[6]))
        return geometry.errors.fail_with(msg::circle_generation_error);
    if (!args.end(first + 3))
        return false;
    return store_circle(geometry, circle);
}

// P1, P2, P3: the centre where the perpendicular bisectors of P2P3 and P1P2 cross in XY.
bool circle_through_three_points(GeometryContext& geometry, const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    auto bisector = [](const Vec3& from, const Vec3& to, LineData& line) {
        Vec3 u{to[0] - from[0], to[1] - from[1], 0.0f};
        if (vec_unit(u, u) == 0)
            return false;
        Vec3 middle{};
        vec_add(from, to, middle);
        vec_scale(0.5f, middle, middle);
        middle[2] = 0.0f;
        line = {u[0], u[1], u[2], vec_dot(u, middle)};
        return true;
    };
    LineData first_bisector{}, second_bisector{};
    if (!bisector(p2, p3, first_bisector) || !bisector(p1, p2, second_bisector))
        return geometry.errors.fail_with(msg::circle_generation_error);
    Vec3 centre{};
    if (!kernel::line_line_intersection(second_bisector, first_bisector, centre, geometry.errors))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return store_in_xy(geometry, centre, xy_distance(centre, p2));
}

// P, r; P, Q; P1, P2, P3; P, TGT, L; P, LGE or SMA, C.
bool circle_about_point(GeometryContext& geometry, ArgumentReader& args, int first, const Vec3& p)
{
    if (!args.comma(first + 1))
        return false;
    const Token word = args.token(first + 2);
    Real r = 0.0f;
    if (args.value(first + 2, r)) {
        if (!args.end(first + 3))
            return false;
        return store_circle(geometry, flat_circle(p, r));
    }
    if (token::is_name(word)) {
        CanonEntry q;
        if (!operand_of_kind(geometry, args, first + 2, q, is_point_or_vector, msg::circle_generation_error))
            return false;
        if (args.token(first + 3) == token::comma) {
            CanonEntry third;
            if (!comma_operand(geometry, args, first + 3, third, is_point_or_vector))
                return false;
            if (!args.end(first + 5))
                return false;
            return circle_through_three_points(geometry, p, first_three(q), first_three(third));
        }
        if (!args.end(first + 3))
            return false;
        return store_circle(geometry, flat_circle(p, xy_distance(p, first_three(q))));
    }
    if (word == code::tgt) {
        CanonEntry line;
        if (!comma_operand(geometry, args, first + 3, line, is_line))
            return false;
        if (!args.end(first + 5))
            return false;
        const LineData l = line_of(line);
        return store_in_xy(geometry, p, std::fabs(l[3] - vec_dot(normal_of(l), p)));
    }
    if (word == code::larger || word == code::smaller) {
        CanonEntry circle;
        if (!comma_operand(geometry, args, first + 3, circle, is_flat))
            return false;
        if (!args.end(first + 5))
            return false;
        const CircleData c = circle_of(circle);
        const Real distance = xy_distance(p, centre_of(c));
        const Real radius = word == code::larger ? distance + c[6] : distance - c[6];
        // A point inside the circle would give the smaller circle a negative radius.
        if (radius < 0.0f)
            return geometry.errors.fail_with(msg::circle_generation_error);
        return store_in_xy(geometry, p, radius);
    }
    return geometry.errors.fail_with(msg::circle_generation_error);
}

bool circle_of_entry(GeometryContext& geometry, ArgumentReader& args, int first)
{
    CanonEntry operand;
    if (!args.entry(first, operand))
        return false;
    if (is_circle(operand))
        return circle_of_circle(geometry, args, first, operand);
    if (is_point_or_vector(operand))
        return circle_about_point(geometry, args, first, first_three(operand));
    return geometry.errors.fail_with(msg::circle_generation_error);
}

// ---- Tangency forms ----

// TGT, L, selector, P, r: radius r, tangent to L, through P (rule A).
bool circle_tangent_through_point(GeometryContext& geometry, ArgumentReader& args, int first)
{
    CanonEntry line, point;
    Selector selector;
    Real r = 0.0f;
    if (!comma_operand(geometry, args, first + 1, line, is_line) ||
        !comma_selector(geometry, args, first + 3, selector) ||
        !comma_operand(geometry, args, first + 5, point, is_point_or_vector) ||
        !comma_value(geometry, args, first + 7, r))
        return false;
    if (!args.end(first + 9))
        return false;
    const Vec3 p = first_three(point);
    LineData moved = line_of(line);
    // Towards P: a point on the line counts as lying on the positive side.
    const Real e = vec_dot(normal_of(moved), p) - moved[3];
    moved[3] = e >= 0.0f ? moved[3] + r : moved[3] - r;
    Vec3 first_centre{}, second_centre{};
    if (!kernel::circle_line_intersection(flat_circle(p, r), moved, first_centre, second_centre, geometry.errors))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return store_in_xy(geometry, prefer(selector, first_centre, second_centre), r);
}

// Selector, L1, selector, L2, r: radius r, tangent to two lines.
bool circle_tangent_to_two_lines(GeometryContext& geometry, LineData l1, const Selector& s1, LineData l2,
                                 const Selector& s2, Real r)
{
    if (!moved_towards(l1, s1, r) || !moved_towards(l2, s2, r))
        return geometry.errors.fail_with(msg::circle_generation_error);
    Vec3 centre{};
    if (!kernel::line_line_intersection(l1, l2, centre, geometry.errors))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return store_in_xy(geometry, centre, r);
}

// Selector, L1, selector, IN or OUT, C2, r: radius r, tangent to a line and a flat circle,
// the second selector choosing (rule A).
bool circle_tangent_to_line_and_circle(GeometryContext& geometry, LineData line, const Selector& s1, Token word,
                                       CircleData circle, const Selector& s2, Real r)
{
    if (!moved_towards(line, s1, r) || !changed_radius(circle, word, r))
        return geometry.errors.fail_with(msg::circle_generation_error);
    Vec3 first_centre{}, second_centre{};
    if (!kernel::circle_line_intersection(circle, line, first_centre, second_centre, geometry.errors))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return store_in_xy(geometry, prefer(s2, first_centre, second_centre), r);
}

// Selector, L1, selector, then a second line (with r or a third line) or a circle.
bool circle_tangent_to_line(GeometryContext& geometry, ArgumentReader& args, int first, const Selector& s1,
                            const CanonEntry& line1)
{
    Selector s2;
    if (!comma_selector(geometry, args, first + 3, s2))
        return false;
    if (!args.comma(first + 5))
        return false;
    const Token word = args.token(first + 6);
    Real r = 0.0f;
    if (is_in_or_out(word)) {
        CanonEntry circle;
        if (!comma_operand(geometry, args, first + 7, circle, is_flat) || !comma_value(geometry, args, first + 9, r))
            return false;
        if (!args.end(first + 11))
            return false;
        return circle_tangent_to_line_and_circle(geometry, line_of(line1), s1, word, circle_of(circle), s2, r);
    }
    CanonEntry line2;
    if (!operand_of_kind(geometry, args, first + 6, line2, is_line, msg::circle_generation_error))
        return false;
    if (!args.comma(first + 7))
        return false;
    if (args.value(first + 8, r)) {
        if (!args.end(first + 9))
            return false;
        return circle_tangent_to_two_lines(geometry, line_of(line1), s1, line_of(line2), s2, r);
    }
    Selector s3;
    if (!read_selector(args, first + 8, s3))
        return geometry.errors.fail_with(msg::circle_generation_error);
    CanonEntry line3;
    if (!comma_operand(geometry, args, first + 9, line3, is_line))
        return false;
    if (!args.end(first + 11))
        return false;
    CircleData circle{};
    if (!circle_tangent_to_three_lines({line_of(line1), line_of(line2), line_of(line3)}, {s1, s2, s3}, circle,
                                       geometry.errors))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return store_circle(geometry, circle);
}

// Selector, P1, P2, r: radius r through two points (rule B).
bool circle_through_two_points(GeometryContext& geometry, ArgumentReader& args, int first, const Selector& selector,
                               const Vec3& p1)
{
    CanonEntry second;
    Real r = 0.0f;
    if (!comma_operand(geometry, args, first + 3, second, is_point_or_vector) ||
        !comma_value(geometry, args, first + 5, r))
        return false;
    if (!args.end(first + 7))
        return false;
    Vec3 first_centre{}, second_centre{};
    if (!kernel::circle_circle_intersection(flat_circle(p1, r), flat_circle(first_three(second), r), first_centre,
                                            second_centre, geometry.errors))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return store_in_xy(geometry, prefer_rule_b(selector, first_centre, second_centre), r);
}

// Selector, IN or OUT, C1, IN or OUT, C2, r: radius r, tangent to two flat circles (rule A).
bool circle_tangent_to_two_circles(GeometryContext& geometry, ArgumentReader& args, int first, const Selector& selector)
{
    const Token word1 = args.token(first + 2);
    CanonEntry circle1, circle2;
    Real r = 0.0f;
    if (!comma_operand(geometry, args, first + 3, circle1, is_flat))
        return false;
    if (!args.comma(first + 5))
        return false;
    const Token word2 = args.token(first + 6);
    if (!is_in_or_out(word2))
        return geometry.errors.fail_with(msg::circle_generation_error);
    if (!comma_operand(geometry, args, first + 7, circle2, is_flat) || !comma_value(geometry, args, first + 9, r))
        return false;
    if (!args.end(first + 11))
        return false;
    CircleData c1 = circle_of(circle1), c2 = circle_of(circle2);
    if (!changed_radius(c1, word1, r) || !changed_radius(c2, word2, r))
        return geometry.errors.fail_with(msg::circle_generation_error);
    Vec3 first_centre{}, second_centre{};
    if (!kernel::circle_circle_intersection(c1, c2, first_centre, second_centre, geometry.errors))
        return geometry.errors.fail_with(msg::circle_generation_error);
    return store_in_xy(geometry, prefer(selector, first_centre, second_centre), r);
}

// A selector first: a3 tells circles (a word) from lines and points (a name).
bool circle_by_selector(GeometryContext& geometry, ArgumentReader& args, int first, const Selector& selector)
{
    if (!args.comma(first + 1))
        return false;
    const Token word = args.token(first + 2);
    if (is_in_or_out(word))
        return circle_tangent_to_two_circles(geometry, args, first, selector);
    CanonEntry operand;
    switch (read_operand(args, first + 2, operand)) {
    case Operand::unknown_name:
        return false;
    case Operand::not_a_name:
        return geometry.errors.fail_with(msg::circle_generation_error);
    case Operand::found:
        break;
    }
    if (is_line(operand))
        return circle_tangent_to_line(geometry, args, first, selector, operand);
    if (is_point_or_vector(operand))
        return circle_through_two_points(geometry, args, first, selector, first_three(operand));
    return geometry.errors.fail_with(msg::circle_generation_error);
}

// The bisector of a qualifying pair of oriented lines: its direction n_a + n_b and the vertex.
bool bisector_of(const LineData& a, const LineData& b, LineData& bisector, ErrorReporter& errors)
{
    Vec3 direction{};
    vec_add(normal_of(a), normal_of(b), direction);
    const Real m = vec_length(direction);
    // Parallel lines (m near 2) and opposite ones (m near 0) have no vertex to bisect.
    if (!(m >= 1.0e-6f && m <= 1.99999f))
        return false;
    Vec3 vertex{};
    if (!kernel::line_line_intersection(a, b, vertex, errors))
        return false;
    Vec3 unit{}, n{};
    if (vec_unit(direction, unit) == 0)
        return false;
    vec_cross(unit, z_axis, n);
    bisector = {n[0], n[1], n[2], vec_dot(n, vertex)};
    return true;
}

} // namespace

bool circle_tangent_to_three_lines(const std::array<LineData, 3>& lines, const std::array<Selector, 3>& selectors,
                                   CircleData& circle, ErrorReporter& errors)
{
    std::array<LineData, 3> oriented = lines;
    for (std::size_t k = 0; k < 3; ++k) {
        LineData& line = oriented[k];
        const Real component = selectors[k].component(normal_of(line));
        if (!(std::fabs(component) >= 1.0e-6f))
            return false;
        // Every normal then points to the side its selector prefers, where the centre lies.
        if (component * selectors[k].sign < 0.0f)
            line = {-line[0], -line[1], -line[2], -line[3]};
    }
    // Pairs (L1, L2), (L2, L3), (L3, L1) until two qualify; the third is tried only when needed.
    std::array<LineData, 2> bisectors{};
    std::size_t found = 0;
    for (std::size_t k = 0; k < 3 && found < 2; ++k)
        if (bisector_of(oriented[k], oriented[(k + 1) % 3], bisectors[found], errors))
            ++found;
    if (found < 2)
        return false;
    Vec3 centre{};
    if (!kernel::line_line_intersection(bisectors[0], bisectors[1], centre, errors))
        return false;
    const Real radius = vec_dot(normal_of(oriented[0]), centre) - oriented[0][3];
    if (!(radius > 0.0f))
        return false;
    circle = {centre[0], centre[1], 0.0f, 0.0f, 0.0f, 1.0f, radius};
    return true;
}

bool define_circle(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    const Token word = args.token(first);
    Selector selector;
    if (token::is_number(word))
        return circle_of_values(geometry, args, first);
    if (token::is_name(word))
        return circle_of_entry(geometry, args, first);
    if (word == code::tgt)
        return circle_tangent_through_point(geometry, args, first);
    if (read_selector(args, first, selector))
        return circle_by_selector(geometry, args, first, selector);
    return geometry.errors.fail_with(msg::circle_generation_error);
}

} // namespace vorl::sec1
