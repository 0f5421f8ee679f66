// Matrix definitions: one operand or the composition of two, each a matrix name, twelve values,
// a translation, scale or rotation, an inverse, or the frame of three points or three planes.
#include "matrix_pattern_spline.h"

#include "vocab_codes.h"

#include <cmath>

namespace vorl::sec1 {

namespace {

// Three normals whose mutual dot products have at most this length are taken as perpendicular.
constexpr Real perpendicular_tolerance = 5.0e-6f;

Vec3 first_three(const CanonEntry& entry) { return {entry.value(1), entry.value(2), entry.value(3)}; }

void set_row(Mat3& m, int row, const Vec3& v)
{
    for (int k = 0; k < 3; ++k)
        m[static_cast<std::size_t>(3 * row + k)] = v[static_cast<std::size_t>(k)];
}

// count pairs of comma and value from position; a gap is a matrix error (after the comma
// reader's own message when the comma is missing).
bool comma_values(GeometryContext& geometry, ArgumentReader& args, int position, Real* values, int count)
{
    for (int k = 0; k < count; ++k)
        if (!args.comma_value(position + 2 * k, values[k]))
            return geometry.errors.fail_with(msg::matrix_definition_error);
    return true;
}

// R' = R^-1, t' = -R^-1 t: the exact inverse of an invertible transform.
bool inverse_of(GeometryContext& geometry, const CanonEntry& matrix, Transform& result)
{
    const Transform m = transform_of(matrix);
    Mat3 inverted{};
    if (mat_inverse(m.rotation, inverted) == 0)
        return geometry.errors.fail_with(msg::matrix_definition_error);
    Vec3 t{};
    mat_apply(inverted, m.translation, t);
    vec_scale(-1.0f, t, t);
    result.rotation = inverted;
    result.translation = t;
    return true;
}

// Rows: the unit vector from P1 to P2, the normal of the three points' plane turned into the
// second row, and that normal; the translation is P1.
bool frame_of_points(GeometryContext& geometry, const CanonEntry& p1, const CanonEntry& p2, const CanonEntry& p3,
                     Transform& result)
{
    const Vec3 origin = first_three(p1);
    Vec3 along{}, towards{};
    vec_sub(first_three(p2), origin, along);
    vec_sub(first_three(p3), origin, towards);
    Vec3 row1{}, row3{}, normal{};
    if (vec_unit(along, row1) == 0)
        return geometry.errors.fail_with(msg::matrix_definition_error);
    vec_cross(along, towards, normal);
    if (vec_unit(normal, row3) == 0)
        return geometry.errors.fail_with(msg::matrix_definition_error);
    Vec3 row2{};
    vec_cross(row3, row1, row2);
    set_row(result.rotation, 0, row1);
    set_row(result.rotation, 1, row2);
    set_row(result.rotation, 2, row3);
    result.translation = origin;
    return true;
}

// Rows: the three normals as stored; the translation their d values.
bool frame_of_planes(GeometryContext& geometry, const CanonEntry& l1, const CanonEntry& l2, const CanonEntry& l3,
                     Transform& result)
{
    const Vec3 n1 = first_three(l1), n2 = first_three(l2), n3 = first_three(l3);
    const Vec3 dots{vec_dot(n1, n2), vec_dot(n1, n3), vec_dot(n2, n3)};
    if (vec_length(dots) > perpendicular_tolerance)
        return geometry.errors.fail_with(msg::matrix_definition_error);
    set_row(result.rotation, 0, n1);
    set_row(result.rotation, 1, n2);
    set_row(result.rotation, 2, n3);
    result.translation = {l1.value(4), l2.value(4), l3.value(4)};
    return true;
}

// Comma and a named operand: a missing comma is reported by its reader, a name not in the canon
// fails without a message, and anything that is no name at all is a matrix error.
bool comma_named(GeometryContext& geometry, ArgumentReader& args, int position, CanonEntry& slot)
{
    if (!args.comma(position))
        return false;
    if (!token::is_name(args.token(position + 1)))
        return geometry.errors.fail_with(msg::matrix_definition_error);
    return args.entry(position + 1, slot);
}

// The inverse, three-points and three-planes forms: a word and names, chosen by the kind of the
// first name.
bool read_named_form(GeometryContext& geometry, ArgumentReader& args, int& position, Transform& result)
{
    const Token word = args.token(position);
    CanonEntry first;
    if (!comma_named(geometry, args, position + 1, first))
        return false;
    const Word kind = first.type();
    if (kind == canon_type::matrix) {
        if (word != code::inverse)
            return geometry.errors.fail_with(msg::matrix_definition_error);
        position += 3;
        return inverse_of(geometry, first, result);
    }
    const bool points = kind == canon_type::point && word == code::three_points;
    const bool planes = kind == canon_type::line && word == code::three_planes;
    if (!points && !planes)
        return geometry.errors.fail_with(msg::matrix_definition_error);
    CanonEntry second, third;
    if (!comma_named(geometry, args, position + 3, second) || !comma_named(geometry, args, position + 5, third))
        return false;
    if (second.type() != kind || third.type() != kind)
        return geometry.errors.fail_with(msg::matrix_definition_error);
    position += 7;
    return points ? frame_of_points(geometry, first, second, third, result)
                  : frame_of_planes(geometry, first, second, third, result);
}

// A word with one value: scale, or a rotation about Z (XY), X (YZ) or Y (ZX) by degrees.
bool read_word_and_value(GeometryContext& geometry, ArgumentReader& args, int& position, Transform& result)
{
    const Token word = args.token(position);
    mat_identity(result.rotation);
    vec_zero(result.translation);
    if (word == code::translation) {
        if (!comma_values(geometry, args, position + 1, result.translation.data(), 3))
            return false;
        position += 7;
        return true;
    }
    Real s = 0.0f;
    if (!comma_values(geometry, args, position + 1, &s, 1))
        return false;
    position += 3;
    if (word == code::scale) {
        mat_scale(s, result.rotation, result.rotation);
        return true;
    }
    const Real a = s * degrees_to_radians;
    const Real c = std::cos(a), sn = std::sin(a);
    Mat3& r = result.rotation;
    switch (word) {
    case code::xy_rotation:
        r[0] = c, r[1] = -sn, r[3] = sn, r[4] = c;
        return true;
    case code::yz_rotation:
        r[4] = c, r[5] = -sn, r[7] = sn, r[8] = c;
        return true;
    case code::zx_rotation:
        r[0] = c, r[2] = sn, r[6] = -sn, r[8] = c;
        return true;
    default:
        return geometry.errors.fail_with(msg::matrix_definition_error);
    }
}

// One operand at position, which then stands just after it.
bool read_operand(GeometryContext& geometry, ArgumentReader& args, int& position, Transform& result)
{
    const Token operand = args.token(position);
    if (token::is_name(operand)) {
        CanonEntry matrix;
        if (!args.entry(position, matrix) || matrix.type() != canon_type::matrix)
            return geometry.errors.fail_with(msg::matrix_definition_error);
        result = transform_of(matrix);
        position += 1;
        return true;
    }
    if (token::is_name(args.token(position + 2)))
        return read_named_form(geometry, args, position, result);
    if (token::is_number(operand)) {
        CanonMatrix values{};
        args.value(position, values[0]);
        if (!comma_values(geometry, args, position + 1, values.data() + 1, 11))
            return false;
        xf_from_canon(values, result);
        position += 23;
        return true;
    }
    return read_word_and_value(geometry, args, position, result);
}

} // namespace

bool define_matrix(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    int position = first;
    Transform current;
    if (!read_operand(geometry, args, position, current))
        return false;
    if (args.token(position) == token::comma) {
        const Transform outer = current;
        ++position;
        if (!read_operand(geometry, args, position, current))
            return false;
        // The second operand is applied first.
        xf_compose(outer, current, current);
    }
    if (!args.end(position))
        return false;
    CanonMatrix values{};
    xf_to_canon(current, values);
    geometry.entry.set_header(0, canon_type::matrix);
    for (int k = 0; k < 12; ++k)
        geometry.entry.set_value(k + 1, values[static_cast<std::size_t>(k)]);
    return true;
}

} // namespace vorl::sec1
