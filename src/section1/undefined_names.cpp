// Names used before they are defined: a definition would fail without a word, and a motion
// would reach Section 2 with nothing to move to.
#include "undefined_names.h"

#include "canon_print.h"
#include "vocab_codes.h"

#include <algorithm>
#include <array>

namespace vorl::sec1 {

namespace {

// The statements whose every operand name is a canon item: the definitions, the motion and
// surface statements, and the statements that take a matrix. OBT names its own missing entry.
constexpr std::array<Token, 28> naming_statements{
    code::point_def,  code::line_def,    code::circle_def, code::vector_def,
    code::matrix_def, code::spline_def,  code::plane_def,  code::reference_system,
    code::scalar_def, code::pattern_def, code::gto,        code::gdl,
    code::from,       code::go,          code::glf,        code::grt,
    code::gfw,        code::gbk,         code::poc,        code::hlx,
    code::ps,         code::idv,         code::idp,        code::arc,
    code::bmill,      code::tra,         code::copy,       code::plt,
};

bool names_canon_items(Token major)
{
    return std::find(naming_statements.begin(), naming_statements.end(), major) != naming_statements.end();
}

} // namespace

void report_not_in_canon(ErrorReporter& errors, Token name)
{
    errors.report_error(msg::symbol_not_in_canon_named, {name_text(name)});
}

bool report_undefined_name(const Statement& statement, const Canon& canon, ErrorReporter& errors)
{
    const TokenList& tokens = statement.tokens;
    if (!names_canon_items(tokens[1]))
        return false;
    int first = tokens[3] == token::equals ? 4 : 2;
    CanonEntry slot;
    for (int position = first; position <= tokens.count && tokens[position] != token::line_feed; ++position) {
        Token name = tokens[position];
        if (token::is_name(name) && !canon.fetch(name, slot)) {
            report_not_in_canon(errors, name);
            return true;
        }
    }
    return false;
}

} // namespace vorl::sec1
