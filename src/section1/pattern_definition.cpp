// Pattern definitions: a list of points, vectors and patterns, or points generated along a
// line, on a grid or on a circle.
#include "matrix_pattern_spline.h"

#include "vocab_codes.h"

#include <cmath>

namespace vorl::sec1 {

namespace {

// The type word's length byte holds 6 N + 2: at most 42 points. A list stops one short: the
// 42nd listed point is already too many.
constexpr int max_generated = 42;
constexpr int max_listed = 41;
// A count is made an integer by adding this and truncating, so 3.995 counts 4.
constexpr Real count_rounding = 0.01f;

using Points = std::array<Vec3, max_generated>;

Vec3 first_three(const CanonEntry& entry) { return {entry.value(1), entry.value(2), entry.value(3)}; }

// The integer of a count; everything from 43 up is 43, everything below 2 is 0, so that neither
// the limits nor a product of two counts can overflow.
int count_of(Real count)
{
    const Real rounded = count + count_rounding;
    if (!(rounded < static_cast<Real>(max_generated + 1)))
        return max_generated + 1;
    if (!(rounded >= 2.0f))
        return 0;
    return static_cast<int>(rounded);
}

void store_pattern(GeometryContext& geometry, const Points& points, int count)
{
    geometry.entry.set_header(0, canon_type::make(canon_type::pattern_code, 6 * count + 2));
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
            geometry.entry.set_value(3 * i + k + 1, points[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
}

// E1, E2, ...: each point, each vector as a point, each pattern's points in order.
bool list_form(GeometryContext& geometry, ArgumentReader& args, int position, CanonEntry element)
{
    Points points{};
    int count = 0;
    for (;;) {
        const Word type = element.type();
        int held = 0;
        if (type == canon_type::point || type == canon_type::vector)
            held = 1;
        else if (canon_type::code_of(type) == canon_type::pattern_code)
            held = (element.length() - 2) / 6;
        else {
            // Reported with length 27: the line shows the message without its stored blank.
            return geometry.errors.fail_with(msg::improper_geometry_in_pattern);
        }
        for (int i = 0; i < held; ++i) {
            points[static_cast<std::size_t>(count)] = {element.value(3 * i + 1), element.value(3 * i + 2),
                                                       element.value(3 * i + 3)};
            ++count;
            if (count > max_listed)
                return geometry.errors.fail_with(msg::pattern_too_large);
        }
        ++position;
        if (args.token(position) != token::comma)
            break;
        ++position;
        if (!args.entry(position, element))
            return geometry.errors.fail_with(msg::pattern_definition_error);
    }
    if (!args.end(position))
        return false;
    store_pattern(geometry, points, count);
    return true;
}

// Points from the first along D, accumulated one after another.
void along_line(Points& points, int from, int count, int stride, const Vec3& step)
{
    for (int i = from; i < count; ++i)
        vec_add(points[static_cast<std::size_t>(i - stride)], step, points[static_cast<std::size_t>(i)]);
}

Vec3 step_of(Real angle, Real length)
{
    const Real a = angle * degrees_to_radians;
    return {length * std::cos(a), length * std::sin(a), 0.0f};
}

// Angle word, grid word, CLW or CCW, then the base (a name, or x, y) and the values.
bool generated_form(GeometryContext& geometry, ArgumentReader& args, Token word, int position)
{
    CanonEntry base_entry;
    Word base_kind = 0; // 0: given as numbers
    Vec3 base{};
    if (args.entry(position, base_entry)) {
        base_kind = base_entry.type();
        base = first_three(base_entry);
        position += 1;
    } else {
        if (!args.value(position, base[0]) || args.token(position + 1) != token::comma ||
            !args.value(position + 2, base[1]))
            return geometry.errors.fail_with(msg::pattern_definition_error);
        base[2] = 0.0f;
        position += 3;
    }

    Real angle = 0.0f, step = 0.0f, count_value = 0.0f;
    if (!args.comma_value(position, angle) || !args.comma_value(position + 2, step) ||
        !args.comma_value(position + 4, count_value))
        return false;
    position += 6;
    const int k = count_of(count_value);
    if (k > max_generated)
        return geometry.errors.fail_with(msg::pattern_too_large);
    if (k < 2)
        return geometry.errors.fail_with(msg::pattern_definition_error);

    int rows = 1;
    Real row_angle = 0.0f, row_step = 0.0f;
    if (word == code::grid) {
        Real rows_value = 0.0f;
        if (!args.comma_value(position, row_angle) || !args.comma_value(position + 2, row_step) ||
            !args.comma_value(position + 4, rows_value))
            return false;
        position += 6;
        rows = count_of(rows_value);
        if (k * rows > max_generated)
            return geometry.errors.fail_with(msg::pattern_too_large);
        if (rows < 2)
            return geometry.errors.fail_with(msg::pattern_definition_error);
    }

    if (args.token(position) == token::comma) {
        if (!args.comma_value(position, base[2]))
            return false;
        position += 2;
    }
    if (!args.end(position))
        return false;

    Points points{};
    points[0] = base;
    if (word == code::angle || word == code::grid) {
        if (base_kind != 0 && base_kind != canon_type::point)
            return geometry.errors.fail_with(msg::pattern_definition_error);
        along_line(points, 1, k, 1, step_of(angle, step));
        if (rows > 1)
            along_line(points, k, k * rows, k, step_of(row_angle, row_step));
        store_pattern(geometry, points, k * rows);
        return true;
    }

    // CLW and CCW alike: a positive increment turns counter-clockwise. A centre given as numbers
    // carries no radius, so only a named circle will do.
    if (base_kind != canon_type::circle)
        return geometry.errors.fail_with(msg::pattern_definition_error);
    const Real radius = base_entry.value(7);
    const Real increment = step * degrees_to_radians;
    Real a = angle * degrees_to_radians;
    for (int i = 0; i < k; ++i) {
        points[static_cast<std::size_t>(i)] = {base[0] + radius * std::cos(a), base[1] + radius * std::sin(a), base[2]};
        a = a + increment;
    }
    store_pattern(geometry, points, k);
    return true;
}

} // namespace

bool define_pattern(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    CanonEntry element;
    if (args.entry(first, element))
        return list_form(geometry, args, first, element);
    const Token word = args.token(first);
    const bool generated = word == code::angle || word == code::grid || word == code::clw || word == code::ccw;
    if (!generated || args.token(first + 1) != token::comma)
        return geometry.errors.fail_with(msg::pattern_definition_error);
    return generated_form(geometry, args, word, first + 2);
}

} // namespace vorl::sec1
