// In-place geometry of TRA, the copy statement, GTO, FROM, GDL, PS, HLX and ARC.
#include "nested_definitions.h"

#include "statement_records.h"
#include "vocab_codes.h"

namespace vorl::sec1 {

namespace {

constexpr int record_scan_limit = 250; // tokens looked at for the record's line feed

// The token at position i, or the line feed past the end of the statement.
Token token_at(const Statement& statement, int i)
{
    // Positions are 1-based. Reading past the end gives a line feed instead of a stale token, so
    // the fixed look-aheads below (j + 4, s + 1, k + 1) need no bounds checks of their own.
    if (i < 1 || i > statement.tokens.count || i > TokenList::capacity)
        return token::line_feed;
    return statement.tokens[i];
}

bool is_line_feed_at(const Statement& statement, int i) { return token_at(statement, i) == token::line_feed; }

// Where the circle of an ARC statement begins, or 0 when the statement has none.
int arc_circle_position(const Statement& statement)
{
    // Token 1 is the major word, so the search starts at 2. The first of the four words found
    // decides the result.
    for (int j = 2; j <= 18; ++j) {
        Token t = token_at(statement, j);
        if (t == token::line_feed)
            return 0;
        if (t == code::inside || t == code::outside)
            return j + 2;
        // A position word four tokens on takes precedence: TO at 5 with ON at 9 puts the circle at
        // 11. Without one, ON itself introduces the circle at j + 2, while TO gives 0.
        if (t == code::on || t == code::to) {
            Token ahead = token_at(statement, j + 4);
            if (ahead == code::inside || ahead == code::on || ahead == code::outside)
                return j + 4 + 2;
            if (t == code::on)
                return j + 2;
            return 0;
        }
    }
    return 0;
}

} // namespace

// Builds a separate definition statement and dispatches it. The caller's statement is changed only
// after that succeeds, so every failure leaves its tokens as they were.
bool define_nested(Statement& statement, Token major, int& position, GeometryContext& geometry,
                   NestedDefinitions& names)
{
    if (names.next_name > NestedDefinitions::last_name)
        return geometry.errors.fail_with(msg::symbol_generation_overflow);
    // The arguments run from position to the statement's line feed.
    int end = position;
    while (end <= statement.tokens.count && token_at(statement, end) != token::line_feed)
        ++end;
    // Without a line feed inside the statement, end stops at count + 1 and the definition is
    // refused without a message.
    if (position < 2 || end > statement.tokens.count)
        return false;

    Statement definition;
    // The argument tokens are copied unchanged, so the whole number list goes with them.
    definition.numbers = statement.numbers;
    TokenList& tokens = definition.tokens;
    int n = 0;
    tokens[++n] = major;
    Token name = 0;
    bool named = token_at(statement, position + 1) == token::equals;
    if (named) {
        name = statement.tokens[position];
    } else {
        // The name is taken as the definition is built: one that then fails has used it up.
        name = static_cast<Token>(names.next_name++);
        tokens[++n] = name;
        tokens[++n] = token::equals;
    }
    // The line feed at end is copied too and closes the definition. For GTO with x, y at position
    // 2, the result is major, a0, =, x, comma, y, line feed: 7 tokens from a statement of 5.
    for (int i = position; i <= end; ++i) {
        if (n >= TokenList::capacity)
            return false;
        tokens[++n] = statement.tokens[i];
    }
    tokens.count = n;
    if (!dispatch_geometry(definition, geometry))
        return false;
    // The caller's test position < count keeps position + 1 inside the statement.
    statement.tokens[position] = name;
    statement.tokens[position + 1] = token::line_feed;
    statement.tokens.count = position + 1;
    return true;
}

bool expand_nested_definitions(Statement& statement, GeometryContext& geometry, NestedDefinitions& names,
                               ProgramDataFile& program_data, int isn)
{
    const Token major = statement.tokens[1];
    Token word = 0;
    int position = 0;
    // Each case only chooses the definition word and where its arguments begin. A word left at 0
    // means the statement is recorded as it stands.
    switch (major) {
    case code::tra:
        if (!is_line_feed_at(statement, 3)) {
            word = code::matrix_def;
            position = 2;
        }
        break;
    case code::copy:
        if (!is_line_feed_at(statement, 5)) {
            word = code::matrix_def;
            position = 6;
        }
        break;
    case code::gto:
    case code::from:
        // Only a lone name is kept as a reference. A name followed by = and arguments is defined
        // here under that name.
        if (!token::is_name(token_at(statement, 2)) || !is_line_feed_at(statement, 3)) {
            word = code::point_def;
            position = 2;
        }
        break;
    case code::gdl:
        if (!is_line_feed_at(statement, 3)) {
            word = code::vector_def;
            position = 2;
        }
        break;
    case code::ps:
        if (!token::is_name(token_at(statement, 2)) || !is_line_feed_at(statement, 3)) {
            word = code::plane_def;
            position = 2;
        }
        break;
    case code::hlx: {
        Token second = token_at(statement, 2);
        // A position word in second place moves the circle two tokens on, from 12 to 14.
        int s = (second == code::inside || second == code::outside || second == code::on) ? 14 : 12;
        if (!token::is_name(token_at(statement, s)) || !is_line_feed_at(statement, s + 1)) {
            word = code::circle_def;
            position = s;
        }
        break;
    }
    case code::arc: {
        int k = arc_circle_position(statement);
        if (k == 0)
            return geometry.errors.fail_with(msg::arc_syntax_error);
        if (!token::is_name(token_at(statement, k)) || !is_line_feed_at(statement, k + 1)) {
            word = code::circle_def;
            position = k;
        }
        break;
    }
    case code::thk:
        break;
    default:
        return false;
    }

    if (word != 0) {
        // Arguments that would begin past the statement's end cannot be defined.
        bool defined = position < statement.tokens.count && define_nested(statement, word, position, geometry, names);
        if (!defined) {
            // HLX and ARC add this message to whatever the definition reported; the other words
            // add none.
            if (major == code::hlx)
                geometry.errors.report_error(msg::helix_generation_failed);
            else if (major == code::arc)
                geometry.errors.report_error(msg::arc_syntax_error);
            return false;
        }
    }
    statement.tokens[1] = major;
    int count = 1;
    // The count includes the line feed: major, a0, line feed gives 3.
    while (count < record_scan_limit && count < statement.tokens.count && statement.tokens[count] != token::line_feed)
        ++count;
    // All numbers are written, including those whose tokens the generated name has replaced.
    program_data.write_statement_record(statement.tokens, count, statement.numbers, statement.numbers.count(), isn,
                                        geometry.errors);
    return true;
}

} // namespace vorl::sec1
