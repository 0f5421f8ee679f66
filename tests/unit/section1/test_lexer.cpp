// Tests of tokenize and lex_statement: words, names, numbers, reduction, errors and fixed stores.
#include "lexer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vorl::sec1 {
namespace {

// A small vocabulary of our own: each word that the cases use stands at its code's ordinal,
// every other ordinal holds a filler word.
void add_section(Vocabulary& v, std::vector<std::string> words, char terminator, std::int16_t& start)
{
    start = v.next_free;
    for (const std::string& word : words) {
        for (char c : word)
            v.store[static_cast<std::size_t>(v.next_free++)] = c;
        v.store[static_cast<std::size_t>(v.next_free++)] = terminator;
    }
    v.store[static_cast<std::size_t>(v.next_free++)] = '\0';
}

std::vector<std::string> fillers(char letter, int count)
{
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i)
        words.push_back(std::string(1, letter) + char('A' + i / 26) + char('A' + i % 26));
    return words;
}

const Vocabulary& test_vocabulary()
{
    static const Vocabulary vocabulary = [] {
        Vocabulary v;
        std::vector<std::string> major = fillers('W', 73);
        major[0] = "PNT";      // 512
        major[12] = "GTO";     // 524
        major[33] = "SCL";     // 545
        major[34] = "PRT";     // 546, the canon print statement
        major[35] = "FIN";     // 547
        major[36] = "PNO";     // 548
        major[37] = "PPR";     // 549
        major[62] = "REM";     // 574
        major[63] = "INS";     // 575
        major[70] = "GET";     // 582
        major[71] = "ABCDEF";  // 583: six letters, the longest major word
        major[72] = "ABCDEFG"; // 584: seven letters can never be followed by "/" in time
        std::vector<std::string> minor = fillers('V', 41);
        minor[0] = "XL";   // 768
        minor[6] = "INT";  // 774
        minor[23] = "ALL"; // 791
        minor[30] = "ON";  // 798
        std::vector<std::string> functions = {"ABS", "SQR", "SIN", "COS", "ATN", "EXP", "LGD",
                                              "LOG", "INT", "SGN", "MOD", "MIN", "MAX", "ZZZ"};
        v.next_free = 1;
        add_section(v, major, '/', v.section1_start);
        add_section(v, minor, ',', v.section2_start);
        add_section(v, functions, '(', v.section3_start);
        --v.next_free;
        return v;
    }();
    return vocabulary;
}

constexpr Token lf = 10;
constexpr Token comma = ',';

Token name(char letter, int number) { return static_cast<Token>((letter + 128) * 256 + number); }
Token num(int index) { return static_cast<Token>(256 + index); }

// Scalars of the canon as the cases see them.
std::optional<Real> test_scalars(Token t)
{
    static const std::map<Token, Real> scalars = {
        {name('S', 1), 2.5f},   {name('N', 3), 7.9f}, {name('N', 0), 0.0f},
        {name('N', 9), 256.0f}, {name('N', 1), 1.0f}, {name('N', 5), 255.9f},
    };
    auto it = scalars.find(t);
    if (it == scalars.end())
        return std::nullopt;
    return it->second;
}

struct Lexed {
    bool ok = false;
    Statement statement;
    std::string console;

    std::vector<Token> tokens() const
    {
        const TokenList& list = statement.tokens;
        return std::vector<Token>(list.tokens.begin() + 1, list.tokens.begin() + 1 + list.count);
    }
    std::vector<std::uint32_t> numbers() const
    {
        std::vector<std::uint32_t> bits;
        for (int i = 1; i < statement.numbers.next_free; ++i)
            bits.push_back(std::bit_cast<std::uint32_t>(statement.numbers.values[static_cast<std::size_t>(i)]));
        return bits;
    }
};

// Lexes one statement as the driver hands it over: the squeezed text ends with the buffer's
// line feed and the one that squeezing appends.
Lexed lex(const std::string& text, bool both_passes = true)
{
    Lexed result;
    std::ostringstream console;
    ErrorReporter errors;
    errors.out = &console;
    errors.isn = 12;
    LexContext context{test_vocabulary(), errors, test_scalars};
    result.statement.numbers.reset();
    const std::string squeezed = text + "\n\n";
    result.ok = both_passes ? lex_statement(squeezed, result.statement, context)
                            : tokenize(squeezed, result.statement, context);
    result.console = console.str();
    return result;
}

std::uint32_t bits(Real v) { return std::bit_cast<std::uint32_t>(v); }

std::string error_line(int count, const std::string& message)
{
    return " **** ERROR #" + std::string(count < 10 ? "  " : " ") + std::to_string(count) + "; ISN #   12 **** " +
           message + "\n";
}

struct GoodCase {
    std::string text;
    std::vector<Token> tokens;
    std::vector<Real> numbers; // the whole number table, in entry order
};

const GoodCase good_cases[] = {
    // The name P1 is (80 + 128) * 256 + 1; the "/" after the major word is no token.
    {"GTO/P1", {524, 53249, lf}, {}},
    {"gto/P1", {524, 53249, lf}, {}},
    {"GTO", {524, lf}, {}},
    {"FIN", {547, lf}, {}},
    {"ABCDEF/1", {583, num(1), lf}, {1}},
    {"GTO/1,2,3", {524, num(1), comma, num(2), comma, num(3), lf}, {1, 2, 3}},
    {"GTO/,", {524, comma, lf}, {}},
    {"PNT/P1=1,2,3", {512, name('P', 1), '=', num(1), comma, num(2), comma, num(3), lf}, {1, 2, 3}},
    {"GTO/XL,ON", {524, 768, comma, 798, lf}, {}},
    {"GTO/p12,P007,Q", {524, name('p', 12), comma, name('P', 7), comma, name('Q', 0), lf}, {}},
    {"GTO/P255", {524, name('P', 255), lf}, {}},
    // Every number, substitution and intermediate result takes its own entry.
    {"GTO/1+2*3", {524, num(5), lf}, {1, 2, 3, 6, 7}},
    {"GTO/7-2-1", {524, num(5), lf}, {7, 2, 1, 5, 4}},
    {"GTO/2^3^2", {524, num(5), lf}, {2, 3, 2, 8, 64}},
    {"GTO/2*-3", {524, num(4), lf}, {2, 3, -3, -6}},
    {"GTO/2^-1", {524, num(4), lf}, {2, 1, -1, 0.5f}},
    {"GTO/-2^2", {524, num(4), lf}, {2, 2, -2, 4}},
    {"GTO/(1+2)*3", {524, num(5), lf}, {1, 2, 3, 3, 9}},
    {"GTO/1,-2*(3+1)", {524, num(1), comma, num(7), lf}, {1, 2, 3, 1, -2, 4, -8}},
    {"GTO/MOD(7:3)", {524, num(3), lf}, {7, 3, 1}},
    {"GTO/MOD(-7:3)", {524, num(4), lf}, {7, 3, -7, -1}},
    {"GTO/SGN(5:-1)", {524, num(4), lf}, {5, 1, -1, -5}},
    {"GTO/MAX(1:MIN(5:2)+1)", {524, num(7), lf}, {1, 5, 2, 1, 2, 3, 3}},
    {"GTO/INT(2.5),INT", {524, num(2), comma, 774, lf}, {2.5f, 2}},
    {"GTO/abs(-4)", {524, num(3), lf}, {4, -4, 4}},
    // A ":" outside parentheses ends the statement.
    {"GTO/1:2", {524, num(1), lf}, {1, 2}},
    // Scalars: S1 holds 2.5, N3 7.9, N5 255.9, N1 1.
    {"GTO/S1", {524, num(1), lf}, {2.5f}},
    {"GTO/S1*2", {524, num(3), lf}, {2, 2.5f, 5}},
    {"GTO/S2,P1", {524, name('S', 2), comma, name('P', 1), lf}, {}},
    {"SCL/S1=S1+1", {545, name('S', 1), '=', num(3), lf}, {1, 2.5f, 3.5f}},
    {"GTO/P[N3]", {524, name('P', 7), lf}, {}},
    {"GTO/P[N5],Q[N1]", {524, name('P', 255), comma, name('Q', 1), lf}, {}},
    // A form feed ends the statement where it stands; the text after it is not lexed.
    {"GTO/1,2\f3", {524, num(1), comma, num(2), lf}, {1, 2}},
    {"GTO/P1\f,P2", {524, name('P', 1), lf}, {}},
    {"GTO/,\f", {524, comma, lf}, {}},
    {"FIN\f", {547, lf}, {}},
    // A carriage return ends the statement after a major word, at an item and after a minor word.
    {"FIN\r", {547, lf}, {}},
    {"GTO/,\r", {524, comma, lf}, {}},
    {"GTO/XL\r", {524, 768, lf}, {}},
    // Text statements and GET: nothing after the word is lexed.
    {"PNO/ANY*TEXT((,.", {548, lf}, {}},
    {"PPR/X", {549, lf}, {}},
    {"REM/.", {574, lf}, {}},
    {"INS/+", {575, lf}, {}},
    {"GET/PART.SRC", {582, lf}, {}},
};

TEST(LexStatement, TokensAndNumberTables)
{
    for (const GoodCase& c : good_cases) {
        SCOPED_TRACE(c.text);
        Lexed r = lex(c.text);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.console, "");
        EXPECT_EQ(r.tokens(), c.tokens);
        std::vector<std::uint32_t> expected;
        for (Real v : c.numbers)
            expected.push_back(bits(v));
        EXPECT_EQ(r.numbers(), expected);
    }
}

TEST(LexStatement, NumbersAreBuiltDigitByDigitInReal)
{
    // Patterns worked out by building the value the same way in single precision apart from
    // this code; 0.001 and 3.14159 land one and two REALs below the nearest ones (0x3A83126F,
    // 0x40490FD0), 0.1 and 123.456 on the nearest.
    Lexed r = lex("GTO/0.001,3.14159,0.1,123.456,.5,7.,007");
    ASSERT_TRUE(r.ok);
    const std::vector<std::uint32_t> expected = {0x3A83126E, 0x40490FCE, 0x3DCCCCCD, 0x42F6E979,
                                                 0x3F000000, 0x40E00000, 0x40E00000};
    EXPECT_EQ(r.numbers(), expected);
    EXPECT_EQ(r.statement.numbers.values[1], 0.000999999931f);
    EXPECT_EQ(r.statement.numbers.values[2], 3.14158964f);
}

TEST(LexStatement, SineOfThirtyReducesToOneNumber)
{
    Lexed r = lex("GTO/SIN(30),COS(60),ATN(1)");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tokens(), (std::vector<Token>{524, num(4), comma, num(5), comma, num(6), lf}));
    EXPECT_EQ(r.numbers(),
              (std::vector<std::uint32_t>{bits(30), bits(60), bits(1), 0x3F000003, 0x3EFFFFF3, 0x4233FFFB}));
}

TEST(LexStatement, CanonPrintKeepsItsArgumentsUnreduced)
{
    Lexed r = lex("PRT/ALL");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.statement.tokens.count, 1);
    EXPECT_EQ(r.statement.tokens[1], 546);
    EXPECT_EQ(r.statement.tokens[2], 791);
    EXPECT_EQ(r.statement.tokens[3], lf);

    Lexed sum = lex("PRT/1+2");
    ASSERT_TRUE(sum.ok);
    EXPECT_EQ(sum.statement.tokens[2], num(1));
    EXPECT_EQ(sum.statement.tokens[3], Token('+'));
    EXPECT_EQ(sum.statement.tokens[4], num(2));
}

TEST(Tokenize, FirstPassKeepsOperatorsSignsAndParentheses)
{
    Lexed r = lex("GTO/-(1+P2)*SIN(3),MOD(4:5)", false);
    ASSERT_TRUE(r.ok);
    const std::vector<Token> expected = {524,    1837, '(',   num(1), '+', name('P', 2), ')', '*',    1794, '(',
                                         num(2), ')',  comma, 1802,   '(', num(3),       ':', num(4), ')',  lf};
    EXPECT_EQ(r.tokens(), expected);
    EXPECT_EQ(r.statement.numbers.count(), 4);

    Lexed text = lex("PNO/HELLO", false);
    ASSERT_TRUE(text.ok);
    EXPECT_EQ(text.statement.tokens.count, 1);
    EXPECT_EQ(text.statement.tokens[1], 548);
}

struct BadCase {
    std::string text;
    std::vector<std::string> messages; // the error lines in order; none for a silent failure
};

const BadCase bad_cases[] = {
    // Structure of expressions.
    {"GTO/(1,2)", {"OPEN PARENTHESIS"}}, // the comma closes the "("
    {"GTO/1+2)", {"OPEN PARENTHESIS"}},
    {"GTO/(1", {"SYNTAX ERROR"}},
    {"GTO/((((1+2)", {"SYNTAX ERROR"}},
    {"GTO/P1(2)", {"SYNTAX ERROR"}}, // two operands without a separator
    {"GTO/1,2=3", {"SYNTAX ERROR"}},
    {"GTO/1,", {"SYNTAX ERROR"}}, // an empty argument after an argument
    // Operators short of numeric operands leave the report to the caller.
    {"GTO/1+", {}},
    {"GTO/1+XL", {}},
    {"GTO/P1*2", {}},
    {"GTO/--3", {}},
    {"GTO/1/0", {"DIVISION BY ZERO"}},
    {"GTO/SQR(-1)", {"ARGUMENT OUT OF RANGE "}},
    {"GTO/ZZZ(1:2:3)", {"UNKNOWN ARITHMETIC OPERATION"}},
    // Major words.
    {"XYZ/1", {"UNKNOWN MAJOR WORD"}},
    {"ABCDEFG/1", {"UNKNOWN MAJOR WORD"}},
    {"/1", {"UNKNOWN MAJOR WORD"}},
    {"XYZ/1,.", {"UNKNOWN MAJOR WORD", "ILLEGAL NUMBER"}}, // recovery goes on after the word
    // Items and delimiters.
    {"GTO/P[N0]", {"PUNCTUATION ERROR "}}, // subscript value 0
    {"GTO/P[N9]", {"PUNCTUATION ERROR "}}, // subscript value 256
    {"GTO/P[N7]", {"PUNCTUATION ERROR "}}, // N7 is no scalar
    {"GTO/P[3]", {"PUNCTUATION ERROR "}},
    {"GTO/P[N3", {"PUNCTUATION ERROR "}},
    {"GTO/P256", {"PUNCTUATION ERROR "}},
    {"GTO/ON)", {"PUNCTUATION ERROR "}}, // a minor word must be followed by "," or the end
    {"GTO/XL+1", {"PUNCTUATION ERROR "}},
    {"GTO/SIN", {"PUNCTUATION ERROR "}}, // a function word must be followed by "("
    {"GTO/1.2.3", {"PUNCTUATION ERROR "}},
    {"GTO/1,2\r", {"PUNCTUATION ERROR "}}, // after a number a carriage return is no delimiter
    {"GTO/#,#", {"PUNCTUATION ERROR ", "PUNCTUATION ERROR "}},
    {"GTO/##########,1", {"PUNCTUATION ERROR "}}, // no delimiter within 9 characters: stop
    {"GTO/\t1", {"PUNCTUATION ERROR "}},
    {std::string("GTO/1\0,2", 8), {"PUNCTUATION ERROR "}},
    {"GTO/\xC3\xA9", {"PUNCTUATION ERROR "}},
    {"GTO/.", {"ILLEGAL NUMBER"}},
    {"GTO/.,.", {"ILLEGAL NUMBER", "ILLEGAL NUMBER"}},
    {"GTO/" + std::string(40, '9'), {"ILLEGAL NUMBER"}}, // beyond the largest REAL
};

TEST(LexStatement, ErrorsAreReportedAndTheStatementDropped)
{
    for (const BadCase& c : bad_cases) {
        SCOPED_TRACE(c.text);
        Lexed r = lex(c.text);
        EXPECT_FALSE(r.ok);
        std::string expected;
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            expected += error_line(static_cast<int>(i) + 1, c.messages[i]);
        EXPECT_EQ(r.console, expected);
    }
}

std::string repeated(const std::string& piece, int times, const std::string& separator)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += (i ? separator : "") + piece;
    return text;
}

TEST(LexStatement, NumberTableHoldsOneHundredEntries)
{
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"GTO/" + repeated("1", 100, ","), true},
        {"GTO/" + repeated("1", 101, ","), false}, // in the first pass
        {"GTO/" + repeated("1", 50, "+"), true},   // 50 numbers and 49 sums
        {"GTO/" + repeated("1", 51, "+"), false},  // 51 numbers and 50 sums
        {"GTO/" + repeated("S1", 100, ","), true},
        {"GTO/" + repeated("S1", 101, ","), false}, // substitutions in the second pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + "... of " + std::to_string(c.text.size()));
        Lexed r = lex(c.text);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_LE(r.statement.numbers.next_free, NumberTable::capacity + 1);
        EXPECT_EQ(r.console, c.ok ? "" : error_line(1, "TOO MANY NUMBERS IN STATEMENT "));
    }
    Lexed sum = lex("GTO/" + repeated("1", 50, "+"));
    EXPECT_EQ(sum.tokens(), (std::vector<Token>{524, num(99), lf}));
    EXPECT_EQ(sum.statement.numbers.values[99], 50.0f);
}

TEST(LexStatement, LongStatementsStayInsideTheTokenList)
{
    // The longest squeezed statement is 256 characters and two line feeds.
    Lexed open = lex("GTO/" + std::string(252, '('));
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(open.console, error_line(1, "SYNTAX ERROR"));

    Lexed signs = lex("GTO/" + std::string(252, '-'));
    EXPECT_FALSE(signs.ok);
    EXPECT_EQ(signs.console, "");

    Lexed nested = lex("GTO/" + std::string(125, '(') + "1" + std::string(125, ')'));
    EXPECT_TRUE(nested.ok);
    EXPECT_EQ(nested.tokens(), (std::vector<Token>{524, num(1), lf}));

    // Texts longer than any statement are refused, not written past the list.
    Lexed parentheses = lex("GTO/" + std::string(2000, '('));
    EXPECT_FALSE(parentheses.ok);
    EXPECT_EQ(parentheses.console, error_line(1, "STATEMENT TOO LONG"));
    EXPECT_LE(parentheses.statement.tokens.count, TokenList::capacity);

    Lexed commas = lex("GTO/" + std::string(2000, ','));
    EXPECT_FALSE(commas.ok);
    EXPECT_EQ(commas.console, error_line(1, "STATEMENT TOO LONG"));

    Lexed stack = lex("GTO/" + std::string(400, '(') + "1");
    EXPECT_FALSE(stack.ok);
    EXPECT_EQ(stack.console, error_line(1, "STATEMENT TOO LONG"));
}

TEST(LexStatement, TextWithoutLineFeedEndsAtItsEnd)
{
    ErrorReporter errors;
    std::ostringstream console;
    errors.out = &console;
    LexContext context{test_vocabulary(), errors, {}};
    Statement statement;
    ASSERT_TRUE(lex_statement("GTO/1+1", statement, context));
    EXPECT_EQ(statement.tokens.count, 3);
    EXPECT_EQ(statement.tokens[3], lf);
    EXPECT_EQ(statement.numbers.values[3], 2.0f);
    // No scalar function: a name stays a name, and a subscript names nothing.
    ASSERT_TRUE(lex_statement("GTO/S1", statement, context));
    EXPECT_EQ(statement.tokens[2], name('S', 1));
    statement.numbers.reset();
    EXPECT_FALSE(lex_statement("GTO/P[N3]", statement, context));
    EXPECT_EQ(console.str(), " **** ERROR #  1; ISN #    0 **** PUNCTUATION ERROR \n");
}

TEST(LexStatement, WithTheVocabularyFile)
{
    Vocabulary vocabulary;
    ASSERT_EQ(load_vocabulary_file(vocabulary, VORL_SOURCE_DIR "/data/VORL.TBL"), VocabularyLoad::loaded);
    ErrorReporter errors;
    std::ostringstream console;
    errors.out = &console;
    LexContext context{vocabulary, errors, {}};
    struct Case {
        const char* text;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"GTO/P1\n\n", {524, 53249, lf}},
        {"FIN\n\n", {547, lf}},
        {"GTO/SIN(30),MOD(7:3),ON\n\n", {524, num(4), comma, num(5), comma, 798, lf}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Statement statement;
        ASSERT_TRUE(lex_statement(c.text, statement, context));
        EXPECT_EQ(std::vector<Token>(statement.tokens.tokens.begin() + 1,
                                     statement.tokens.tokens.begin() + 1 + statement.tokens.count),
                  c.tokens);
    }
    EXPECT_EQ(console.str(), "");
}

} // namespace
} // namespace vorl::sec1
