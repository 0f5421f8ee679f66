// Definition statements by major word, and the scalar, obtain and reference-system statements.
#include "geometry_dispatch.h"

#include "definitions.h"
#include "matrix_pattern_spline.h"
#include "undefined_names.h"
#include "vector_lib.h"
#include "vocab_codes.h"

#include <array>

namespace vorl::sec1 {

namespace {

// ---- Small statements of the dispatcher ----

// SCL/value: a named REAL.
bool define_scalar(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    Real value = 0.0f;
    if (!args.value(first, value))
        return geometry.errors.fail_with(msg::scalar_error);
    if (!args.end(first + 1))
        return false;
    geometry.entry.set_header(0, canon_type::scalar);
    geometry.entry.set_value(1, value);
    return true;
}

// OBT/E, n: value n of entry E (as fetched) as a scalar.
bool define_obtain(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    CanonEntry operand;
    Real selector = 0.0f;
    if (!args.entry(first, operand)) {
        if (token::is_name(args.token(first)))
            report_not_in_canon(geometry.errors, args.token(first));
        else
            geometry.errors.report_error(msg::symbol_not_in_canon);
        return false;
    }
    if (!args.comma_value(first + 1, selector))
        return geometry.errors.fail_with(msg::symbol_not_in_canon);
    if (!args.end(first + 3))
        return false;
    // n is rounded by adding 0.5 and truncating; the range is tested on the REAL first so
    // that no value, however large, is converted outside the integers.
    Real rounded = selector + 0.5f;
    std::optional<Real> value;
    if (rounded >= 1.0f && rounded < static_cast<Real>(CanonEntry::max_length))
        value = operand.checked_value(static_cast<int>(rounded));
    if (!value)
        return geometry.errors.fail_with(msg::symbol_not_in_canon);
    geometry.entry.set_header(0, canon_type::scalar);
    geometry.entry.set_value(1, *value);
    return true;
}

// REF/OFF, REF/M, or REF/ with a matrix given in place: definitions are read in that frame.
bool define_reference_system(GeometryContext& geometry, Statement& statement, int first)
{
    ArgumentReader args = geometry.reader(statement);
    geometry.reference.on = false;
    Token argument = args.token(first);
    if (argument == code::off)
        return true;

    CanonEntry matrix;
    if (token::is_name(argument) && args.token(first + 1) == token::line_feed) {
        if (!args.entry(first, matrix))
            return false;
    } else if (geometry.nested_definition_hook) {
        // The matrix in place goes through the nested-definition step, which stores it under
        // the next generated name by a dispatch of its own and leaves that name here.
        int position = first;
        if (!geometry.nested_definition_hook(statement, code::matrix_def, position) || !args.entry(position, matrix))
            return false;
    } else {
        if (!define_matrix(geometry, statement, first))
            return false;
        matrix = geometry.entry;
    }
    if (matrix.type() != canon_type::matrix)
        return false;
    geometry.reference.forward = transform_of(matrix);
    // The matrix is taken as a rigid motion: its inverse is the transposed rotation.
    xf_invert_rigid(geometry.reference.forward, geometry.reference.inverse);
    geometry.reference.on = true;
    return true;
}

// ---- The table of definitions ----

enum class Group {
    first,  // tried before the redefinition word is looked for
    second, // may be preceded by the redefinition word and a comma
};

struct DefinitionKind {
    Token major;
    Group group;
    DefinitionRoutine routine; // null: not taken as a definition (yet)
    bool stores;               // false: the statement sets state and leaves the canon alone
};

// Each definition routine is entered here once.
constexpr std::array<DefinitionKind, 11> definition_kinds{{
    {code::scalar_def, Group::first, define_scalar, true},
    {code::obtain, Group::first, define_obtain, true},
    {code::pattern_def, Group::first, define_pattern, true},
    {code::reference_system, Group::first, define_reference_system, false},
    {code::point_def, Group::second, define_point, true},
    {code::vector_def, Group::second, define_vector, true},
    {code::line_def, Group::second, define_line, true},
    {code::plane_def, Group::second, define_plane, true},
    {code::circle_def, Group::second, define_circle, true},
    {code::matrix_def, Group::second, define_matrix, true},
    {code::spline_def, Group::second, define_spline, true},
}};

const DefinitionKind* find_kind(Token major)
{
    for (const DefinitionKind& kind : definition_kinds)
        if (kind.major == major)
            return &kind;
    return nullptr;
}

} // namespace

Transform transform_of(const CanonEntry& matrix)
{
    CanonMatrix values{};
    for (int k = 0; k < 12; ++k)
        values[static_cast<std::size_t>(k)] = matrix.value(k + 1);
    Transform result;
    xf_from_canon(values, result);
    return result;
}

bool dispatch_geometry(Statement& statement, GeometryContext& geometry)
{
    const TokenList& tokens = statement.tokens;
    const DefinitionKind* kind = find_kind(tokens[1]);
    if (kind == nullptr || kind->routine == nullptr)
        return false;

    bool named = tokens[3] == token::equals;
    if (named && !token::is_name(tokens[2]))
        return geometry.errors.fail_with(msg::syntax_error);
    int first = named ? 4 : 2;
    bool redefinition = false;
    if (kind->group == Group::second && tokens[first] == code::redefine) {
        if (!geometry.reader(statement).comma(first + 1))
            return false;
        first += 2;
        redefinition = true;
    }

    geometry.entry = CanonEntry{};
    if (!kind->routine(geometry, statement, first))
        return false;
    // An unnamed definition is only evaluated, whether or not the redefinition word was given.
    if (!kind->stores || !named)
        return true;
    geometry.entry.words[0] = static_cast<Word>(tokens[2]);
    convert_stored(geometry.reference, kind->major, geometry.entry);
    Word guard = redefinition ? geometry.entry.type() : Word{0};
    geometry.canon.store(geometry.entry, guard, geometry.errors);
    return true;
}

} // namespace vorl::sec1
