// Spline definitions: a point list with optional end tangents fitted by chord length, or a
// reference to another spline at a signed offset.
#include "matrix_pattern_spline.h"

#include "spline_engine.h"
#include "spline_fit.h"
#include "vocab_codes.h"

#include <cmath>
#include <optional>

namespace vorl::sec1 {

namespace {

using kernel::Point2;
using kernel::SplineKnot;
constexpr int max_points = kernel::spline_max_points;

// "TGT, tx, ty" or "angle word, a" at position, which then stands after it.
bool read_tangent(GeometryContext& geometry, ArgumentReader& args, int& position, Point2& tangent)
{
    const Token word = args.token(position);
    if (word == code::tgt) {
        if (!args.comma(position + 1))
            return false;
        if (!args.value(position + 2, tangent[0]))
            return geometry.errors.fail_with(msg::syntax_error);
        if (!args.comma(position + 3))
            return false;
        if (!args.value(position + 4, tangent[1]))
            return geometry.errors.fail_with(msg::syntax_error);
        position += 5;
        return true;
    }
    Real angle = 0.0f;
    if (!args.comma(position + 1))
        return false;
    if (!args.value(position + 2, angle))
        return geometry.errors.fail_with(msg::syntax_error);
    const Real a = angle / degrees_per_radian;
    tangent = {std::cos(a), std::sin(a)};
    position += 3;
    return true;
}

bool is_tangent_word(Token t) { return t == code::tgt || t == code::angle; }

// Whether the chain of references from index passes through the entry at own: storing the new
// reference there would close a loop.
bool chain_meets(const Canon& canon, int index, int own)
{
    constexpr int longest_chain = Canon::limit / 6 + 1;
    for (int links = 0; links <= longest_chain && index > 0; ++links) {
        if (index == own)
            return true;
        const Word type = canon.word(index + 1);
        if (canon_type::code_of(type) != canon_type::spline_code || canon_type::length_of(type) != 6)
            return false;
        index = canon.word(index + 3);
    }
    return true;
}

// RGT or LFT, distance, base: the curve at +distance (RGT, base on its right) or -distance (LFT)
// along the base's left normal.
bool reference_form(GeometryContext& geometry, ArgumentReader& args, const Statement& statement, int first)
{
    const Real sign = args.token(first) == code::right ? 1.0f : -1.0f;
    Real distance = 0.0f;
    if (!args.comma(first + 1))
        return false;
    if (!args.value(first + 2, distance))
        return geometry.errors.fail_with(msg::syntax_error);
    if (!args.comma(first + 3))
        return false;
    const Token base = args.token(first + 4);
    if (!token::is_name(base))
        return geometry.errors.fail_with(msg::syntax_error);
    const int index = geometry.canon.lookup(base);
    if (index < 0)
        return geometry.errors.fail_with(msg::spline_not_in_canon);
    if (canon_type::code_of(geometry.canon.word(index + 1)) != canon_type::spline_code)
        return geometry.errors.fail_with(msg::syntax_error);
    // A redefined reference must not end up among its own bases.
    const Token own_name = statement.tokens[3] == token::equals ? statement.tokens[2] : Token{0};
    int own = own_name != 0 ? geometry.canon.lookup(own_name) : -1;
    if (own > 0 && geometry.canon.word(own + 1) != canon_type::spline_reference)
        own = -1; // only a reference can be rewritten as one

    Real chain_offset = 0.0f;
    int spline_index = 0;
    if ((own > 0 && chain_meets(geometry.canon, index, own)) ||
        !kernel::resolve_spline(geometry.canon, index, chain_offset, spline_index))
        return geometry.errors.fail_with(msg::syntax_error);
    if (!args.end(first + 5))
        return false;
    CanonEntry& entry = geometry.entry;
    entry.set_header(0, canon_type::spline_reference);
    entry.words[2] = static_cast<Word>(base);
    entry.words[3] = static_cast<Word>(index);
    entry.set_value(2, sign * distance);
    return true;
}

// One point of the list at position, which then stands after it: x, y or the name of a point or
// vector.
bool read_point(GeometryContext& geometry, ArgumentReader& args, int& position, bool numbers_only, Point2& point)
{
    const Token t = args.token(position);
    if (token::is_number(t)) {
        args.value(position, point[0]);
        if (!args.comma(position + 1))
            return false;
        if (!args.value(position + 2, point[1]))
            return geometry.errors.fail_with(msg::syntax_error);
        position += 3;
        return true;
    }
    if (!token::is_name(t) || numbers_only)
        return geometry.errors.fail_with(msg::syntax_error);
    // A name that is not in the canon, or not a point or vector, fails the statement silently.
    CanonEntry entry;
    if (!args.entry(position, entry) || (entry.type() != canon_type::point && entry.type() != canon_type::vector))
        return false;
    point = {entry.value(1), entry.value(2)};
    position += 1;
    return true;
}

bool point_list_form(GeometryContext& geometry, ArgumentReader& args, int first)
{
    int position = first;
    std::optional<Point2> start, end;
    if (is_tangent_word(args.token(position))) {
        Point2 tangent{};
        if (!read_tangent(geometry, args, position, tangent))
            return false;
        if (!args.comma(position))
            return false;
        ++position;
        start = tangent;
    }

    std::array<Point2, max_points> points{};
    int count = 0;
    for (;;) {
        Point2 point{};
        // After a start tangent the first point is given by its coordinates.
        if (!read_point(geometry, args, position, start && count == 0, point))
            return false;
        if (count == max_points)
            return geometry.errors.fail_with(msg::too_many_spline_points);
        points[static_cast<std::size_t>(count++)] = point;
        const Token next = args.token(position);
        if (next == token::line_feed)
            break;
        if (next != token::comma)
            return false;
        ++position;
        if (is_tangent_word(args.token(position))) {
            Point2 tangent{};
            if (!read_tangent(geometry, args, position, tangent))
                return false;
            if (!args.end(position))
                return false;
            end = tangent;
            break;
        }
    }
    if (count < kernel::spline_min_points)
        return geometry.errors.fail_with(msg::too_few_spline_points);

    std::array<SplineKnot, max_points> knots{};
    const auto n = static_cast<std::size_t>(count);
    if (!kernel::fit_spline(std::span<const Point2>(points).first(n), start, end, std::span<SplineKnot>(knots).first(n)))
        return geometry.errors.fail_with(msg::spline_failed);
    CanonEntry& entry = geometry.entry;
    entry.set_header(0, canon_type::make(canon_type::spline_code, 10 * count + 2));
    for (int i = 0; i < count; ++i) {
        const SplineKnot& knot = knots[static_cast<std::size_t>(i)];
        const int v = 5 * i;
        entry.set_value(v + 1, knot.x);
        entry.set_value(v + 2, knot.y);
        entry.set_value(v + 3, knot.tx);
        entry.set_value(v + 4, knot.ty);
        entry.set_value(v + 5, knot.h);
    }
    return true;
}

} // namespace

bool define_spline(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    const Token word = args.token(first);
    if (word == code::right || word == code::left)
        return reference_form(geometry, args, statement, first);
    return point_list_form(geometry, args, first);
}

} // namespace vorl::sec1
