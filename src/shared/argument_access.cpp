// Argument readers of definition statements and the reference-system conversions of the canon.
#include "argument_access.h"

#include "error_reporter.h"
#include "vocab_codes.h"

#include <cmath>

namespace vorl {

namespace {

// A circle's axis this close to the Z axis counts as lying parallel to XY.
constexpr Real flat_axis_k = 0.999995f;

Vec3 vector_at(const CanonEntry& entry, int first)
{
    return {entry.value(first), entry.value(first + 1), entry.value(first + 2)};
}

void set_vector_at(CanonEntry& entry, int first, const Vec3& v)
{
    entry.set_value(first, v[0]);
    entry.set_value(first + 1, v[1]);
    entry.set_value(first + 2, v[2]);
}

// The transform reads and writes the same vector, so xf_apply has to cope with its input and
// output being one object.
void apply_to_point(const Transform& xf, CanonEntry& entry, int first)
{
    Vec3 p = vector_at(entry, first);
    xf_apply(xf, p, p);
    set_vector_at(entry, first, p);
}

// Directions take the rotation alone; adding the translation would change their length and
// heading.
void rotate_vector(const Mat3& rotation, CanonEntry& entry, int first)
{
    Vec3 v = vector_at(entry, first);
    mat_apply(rotation, v, v);
    set_vector_at(entry, first, v);
}

void apply_to_pattern(const Transform& xf, CanonEntry& entry)
{
    // Integer division drops an incomplete triple at the end; the points start at values 1, 4, 7
    // and so on.
    int points = entry.value_count() / 3;
    for (int k = 0; k < points; ++k)
        apply_to_point(xf, entry, 1 + 3 * k);
}

} // namespace

// Takes an entry from local to base coordinates, in place, choosing by the statement's major word;
// convert_fetched undoes it and chooses by the stored type instead.
void convert_stored(const ReferenceSystem& reference, Token major, CanonEntry& entry)
{
    if (!reference.on)
        return;
    const Transform& xf = reference.forward;
    switch (major) {
    case code::point_def:
        apply_to_point(xf, entry, 1);
        break;
    case code::vector_def:
        rotate_vector(xf.rotation, entry, 1);
        break;
    case code::line_def:
    case code::plane_def: {
        // The plane n . x = d in local coordinates holds the base points R x + t with
        // (R n) . x' = d + n . (R transposed t).
        Vec3 normal = vector_at(entry, 1);
        Mat3 transposed;
        mat_transpose(xf.rotation, transposed);
        Vec3 back;
        mat_apply(transposed, xf.translation, back);
        // Needs the local normal, so it comes before the rotation below. With no rotation and t =
        // (10, 0, 0), the plane x = 5 has normal (1, 0, 0) and d becomes 5 + 10 = 15.
        Real d = entry.value(4) + vec_dot(normal, back);
        mat_apply(xf.rotation, normal, normal);
        set_vector_at(entry, 1, normal);
        entry.set_value(4, d);
        break;
    }
    // Values 1 to 3 are a position and 4 to 6 the axis direction; later values are left alone, as
    // a rigid move does not alter them.
    case code::circle_def:
        apply_to_point(xf, entry, 1);
        rotate_vector(xf.rotation, entry, 4);
        break;
    case code::pattern_def:
        apply_to_pattern(xf, entry);
        break;
    default: // matrices, splines, scalars and obtained values stay as they are
        break;
    }
}

void convert_fetched(const ReferenceSystem& reference, CanonEntry& entry)
{
    if (!reference.on)
        return;
    const Transform& xf = reference.inverse;
    switch (entry.type()) {
    case canon_type::point:
        apply_to_point(xf, entry, 1);
        return;
    case canon_type::vector:
        rotate_vector(xf.rotation, entry, 1);
        return;
    case canon_type::line: {
        // d - n . t for the forward translation t, written as d + (R t') . n.
        Vec3 normal = vector_at(entry, 1);
        Vec3 shift;
        mat_apply(reference.forward.rotation, xf.translation, shift);
        // Both shift and normal are still in base coordinates here, so the normal is rotated only
        // afterwards. Continuing the example of the plane x = 5, shift is (-10, 0, 0) and d
        // returns from 15 to 5.
        Real d = entry.value(4) + vec_dot(shift, normal);
        mat_apply(xf.rotation, normal, normal);
        set_vector_at(entry, 1, normal);
        entry.set_value(4, d);
        return;
    }
    case canon_type::circle:
        apply_to_point(xf, entry, 1);
        rotate_vector(xf.rotation, entry, 4);
        return;
    default:
        break;
    }
    if (canon_type::code_of(entry.type()) == canon_type::pattern_code)
        apply_to_pattern(xf, entry);
}

// Converts only the caller's slot, never the canon, which is const here; a failed fetch returns
// before any conversion.
bool fetch_entry(const Canon& canon, const ReferenceSystem& reference, Token name, CanonEntry& slot)
{
    if (!canon.fetch(name, slot))
        return false;
    convert_fetched(reference, slot);
    return true;
}

Token ArgumentReader::token(int position) const
{
    // Positions count from 1; one outside the list reads as token 0 instead of indexing past the
    // array, so the readers below need no bounds check of their own.
    if (position < 1 || position > TokenList::capacity)
        return 0;
    return statement_.tokens[position];
}

bool ArgumentReader::comma(int position)
{
    if (token(position) == token::comma)
        return true;
    return errors_.fail_with(msg::comma_expected);
}

bool ArgumentReader::end(int position)
{
    if (token(position) == token::line_feed)
        return true;
    return errors_.fail_with(msg::eol_expected);
}

// Fails without a report and leaves v unchanged, so a caller can try another form of argument
// first, as gdl_statement does with entry().
bool ArgumentReader::value(int position, Real& v) const
{
    Token t = token(position);
    if (!token::is_number(t))
        return false;
    // Only entries the statement has filled are values; a token naming any other is refused.
    int index = token::token_value(t);
    const NumberTable& numbers = statement_.numbers;
    // next_free is the first unused index: at 4, only 1 to 3 are accepted.
    if (index < 1 || index >= numbers.next_free || index > NumberTable::capacity)
        return false;
    v = numbers.values[static_cast<std::size_t>(index)];
    return true;
}

// A missing comma is reported here, but a missing number only returns false, leaving that message
// to the caller.
bool ArgumentReader::comma_value(int position, Real& v) { return comma(position) && value(position + 1, v); }

bool ArgumentReader::entry(int position, CanonEntry& slot) const
{
    Token t = token(position);
    return token::is_name(t) && fetch_entry(canon_, reference_, t, slot);
}

bool ArgumentReader::comma_entry(int position, CanonEntry& slot)
{
    return comma(position) && entry(position + 1, slot);
}

bool is_flat_circle(const CanonEntry& entry)
{
    // Value 6 is the axis's Z component, and fabs accepts an axis pointing either way. The test
    // presumes a unit axis, for which the limit allows a tilt of about 0.18 degrees.
    return entry.type() == canon_type::circle && std::fabs(entry.value(6)) >= flat_axis_k;
}

bool axis_selector(Token token, int& axis, Real& sign)
{
    if (token < code::xl || token > code::zs)
        return false;
    // Codes pair up from xl: offsets 0 and 1 give axis 1, 2 and 3 give axis 2, 4 and 5 give axis
    // 3.
    axis = (token - code::xl) / 2 + 1;
    // The sign follows the parity of the code itself, not of its offset from xl, so renumbering
    // the codes by an odd amount would flip every sign while the axes stayed right.
    sign = (token % 2 == 0) ? 1.0f : -1.0f;
    return true;
}

} // namespace vorl
