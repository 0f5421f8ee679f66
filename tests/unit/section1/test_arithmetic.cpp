// Tests of apply_operator: the operators, the function words by ordinal, refused results, operands.
#include "arithmetic.h"

#include "vocab_codes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace vorl::sec1 {
namespace {

// A token list of the major word followed by one number token per operand, the operands
// entered into a fresh number table in order.
struct Operands {
    TokenList tokens;
    NumberTable numbers;
    // Index of the last token in use. Slot 1 holds the major word, so operands start at slot 2.
    int written = 1;
    std::ostringstream console;
    ErrorReporter errors;

    explicit Operands(const std::vector<Real>& values)
    {
        errors.out = &console;
        errors.isn = 7;
        tokens[1] = code::gto;
        for (Real v : values) {
            int index = 0;
            // add() hands back the entry's index through its second argument. The token carries
            // that index and not the value, so 7 and 2 become number tokens 1 and 2.
            EXPECT_TRUE(numbers.add(v, index));
            tokens[++written] = token::number_token(index);
        }
    }

    // A successful call moves written back to the slot of the result, which is where result() then
    // looks.
    bool apply(Token op) { return apply_operator(op, tokens, written, numbers, errors); }

    // Follows the last token into the number table. This is the result only after apply() has
    // returned true; before that, or after a refusal, the last token is still whatever the test
    // put there.
    Real result() const { return numbers.values[static_cast<std::size_t>(token::token_value(tokens[written]))]; }
};

// Comparing patterns catches a difference in the last bit and tells +0 from -0. The remainder of
// (-6:3) must be 0x00000000, while a plain == would also accept 0x80000000.
std::uint32_t bits(Real v) { return std::bit_cast<std::uint32_t>(v); }

// One successful operation. For 7 - 2 the expected 0x40A00000 has exponent field 129 and fraction
// 0.25, that is 1.25 * 2^2 = 5; swapped operands would give -5 and set the sign bit.
struct ValueCase {
    const char* what;
    // A character code, a sign token or a function word code; apply_operator takes all three
    // through the same parameter.
    Token op;
    std::vector<Real> operands; // in source order
    std::uint32_t expected;     // bit pattern of the REAL result
};

// Expected patterns worked out apart from this code: exact values by hand, the rest as the
// double result of the same formula rounded once to single precision.
const ValueCase value_cases[] = {
    {"7 - 2 takes the left operand first", '-', {7.0f, 2.0f}, 0x40A00000},
    {"2 / 4", '/', {2.0f, 4.0f}, 0x3F000000},
    {"3 * 4", '*', {3.0f, 4.0f}, 0x41400000},
    {"1 + 2", '+', {1.0f, 2.0f}, 0x40400000},
    {"2 ^ 3", '^', {2.0f, 3.0f}, 0x41000000},
    {"2 ^ -1", '^', {2.0f, -1.0f}, 0x3F000000},
    {"(-2) ^ 3, integral exponent", '^', {-2.0f, 3.0f}, 0xC1000000},
    {"0 ^ 0", '^', {0.0f, 0.0f}, 0x3F800000},
    {"sign +", token::sign_plus, {2.5f}, 0x40200000},
    {"sign -", token::sign_minus, {2.5f}, 0xC0200000},
    {"absolute value of -2.5", code::fn_abs, {-2.5f}, 0x40200000},
    {"square root of 2", code::fn_sqrt, {2.0f}, 0x3FB504F3},
    {"sine of 30 degrees is 0.5000002", code::fn_sin, {30.0f}, 0x3F000003},
    {"cosine of 60 degrees is 0.4999996", code::fn_cos, {60.0f}, 0x3EFFFFF3},
    {"arc tangent of 1 is 44.99998 degrees", code::fn_atan, {1.0f}, 0x4233FFFB},
    {"e to the power 1", code::fn_exp, {1.0f}, 0x402DF854},
    {"common logarithm of 1000", code::fn_log10, {1000.0f}, 0x40400000},
    {"natural logarithm of 10", code::fn_log, {10.0f}, 0x40135D8E},
    {"truncation of 2.75", code::fn_trunc, {2.75f}, 0x40000000},
    {"truncation of -2.75 toward zero", code::fn_trunc, {-2.75f}, 0xC0000000},
    {"sign of (5:-1) is -5", code::fn_sign, {5.0f, -1.0f}, 0xC0A00000},
    {"sign of (-3:2) is 3", code::fn_sign, {-3.0f, 2.0f}, 0x40400000},
    {"sign of (-5:0): zero counts as positive", code::fn_sign, {-5.0f, 0.0f}, 0x40A00000},
    {"sign of (-5:-0): zero counts as positive", code::fn_sign, {-5.0f, -0.0f}, 0x40A00000},
    {"remainder of (7:3) is 1", code::fn_mod, {7.0f, 3.0f}, 0x3F800000},
    {"remainder of (-7:3) is -1", code::fn_mod, {-7.0f, 3.0f}, 0xBF800000},
    {"remainder of (7:-3) is 1", code::fn_mod, {7.0f, -3.0f}, 0x3F800000},
    {"remainder of (-6:3) is +0", code::fn_mod, {-6.0f, 3.0f}, 0x00000000},
    {"remainder of (5.5:2) is 1.5", code::fn_mod, {5.5f, 2.0f}, 0x3FC00000},
    {"minimum of (2:-1)", code::fn_min, {2.0f, -1.0f}, 0xBF800000},
    {"maximum of (2:-1)", code::fn_max, {2.0f, -1.0f}, 0x40000000},
    {"maximum of (-4:-3)", code::fn_max, {-4.0f, -3.0f}, 0xC0400000},
};

// The operands are rebuilt for each row, so entry numbers and the console start afresh and one row
// cannot affect the next.
TEST(ApplyOperator, ResultsByOperatorAndFunctionOrdinal)
{
    for (const ValueCase& c : value_cases) {
        SCOPED_TRACE(c.what);
        Operands s(c.operands);
        // next_free is the entry the next add() fills, so it is also where the result must land: 3
        // after two operands, 2 after one.
        const int entries_before = s.numbers.next_free;
        // A refusal ends the whole test here, since the checks below would read an operand as if
        // it were the result.
        ASSERT_TRUE(s.apply(c.op));
        // The operands are replaced by one number token for a new entry after the operands'.
        EXPECT_EQ(s.written, 2);
        EXPECT_EQ(s.tokens[2], token::number_token(entries_before));
        EXPECT_EQ(s.numbers.next_free, entries_before + 1);
        EXPECT_EQ(bits(s.result()), c.expected);
        EXPECT_EQ(s.console.str(), "");
    }
}

TEST(ApplyOperator, TakesOperandsFromTheEndAndLeavesEarlierTokens)
{
    // GTO, 4, ",", 9, 2: the remainder takes 9 and 2 and leaves 4 and "," before its result.
    Operands s({4.0f});
    // The comma goes in as its own character code and takes a token slot but no number entry, so
    // slots and entries no longer run in step.
    s.tokens[++s.written] = ',';
    int index = 0;
    s.numbers.add(9.0f, index);
    s.tokens[++s.written] = token::number_token(index);
    s.numbers.add(2.0f, index);
    s.tokens[++s.written] = token::number_token(index);
    ASSERT_TRUE(s.apply(code::fn_mod));
    // Five tokens become four: slots 4 and 5 held the operands, and the result takes slot 4.
    EXPECT_EQ(s.written, 4);
    EXPECT_EQ(s.tokens[2], token::number_token(1));
    EXPECT_EQ(s.tokens[3], Token(','));
    // The values 4, 9 and 2 fill entries 1 to 3, and the used operands are not removed from the
    // table, so the remainder becomes entry 4.
    EXPECT_EQ(s.tokens[4], token::number_token(4));
    // 9 mod 2 is 1; operands taken in the wrong order would give 2 mod 9 = 2.
    EXPECT_EQ(s.result(), 1.0f);
}

// An operation whose operands are all present but which must fail with a message. Some messages
// end in a blank, and it counts, because the whole console line is compared.
struct RefusedCase {
    const char* what;
    Token op;
    std::vector<Real> operands;
    const char* message; // the text of the error line after " **** "
};

// Most rows fail on the value: 1.0e38 * 10 and 10 ^ 39 both give 1e39, above the largest REAL of
// about 3.4e38. The last two fail on the operation itself, though their operands are valid
// numbers.
const RefusedCase refused_cases[] = {
    {"division by zero", '/', {1.0f, 0.0f}, "DIVISION BY ZERO"},
    {"remainder by zero", code::fn_mod, {1.0f, 0.0f}, "DIVISION BY ZERO"},
    {"zero to a negative power", '^', {0.0f, -1.0f}, "DIVISION BY ZERO"},
    {"square root of a negative", code::fn_sqrt, {-1.0f}, "ARGUMENT OUT OF RANGE "},
    {"common logarithm of zero", code::fn_log10, {0.0f}, "ARGUMENT OUT OF RANGE "},
    {"natural logarithm of a negative", code::fn_log, {-1.0f}, "ARGUMENT OUT OF RANGE "},
    {"negative base, fractional exponent", '^', {-8.0f, 0.5f}, "ARGUMENT OUT OF RANGE "},
    {"product beyond the largest REAL", '*', {1.0e38f, 10.0f}, "ARITHMETIC OVERFLOW "},
    {"exponential beyond the largest REAL", code::fn_exp, {100.0f}, "ARITHMETIC OVERFLOW "},
    {"power beyond the largest REAL", '^', {10.0f, 39.0f}, "ARITHMETIC OVERFLOW "},
    {"a class-0 token that is no operator", '=', {1.0f, 2.0f}, "UNKNOWN ARITHMETIC OPERATION"},
    {"function ordinal 13 takes two more operands", 1792 + 13, {1.0f, 2.0f, 3.0f}, "UNKNOWN ARITHMETIC OPERATION"},
};

TEST(ApplyOperator, RefusesResultsThatAreNoFiniteReal)
{
    for (const RefusedCase& c : refused_cases) {
        SCOPED_TRACE(c.what);
        Operands s(c.operands);
        const int entries_before = s.numbers.next_free;
        EXPECT_FALSE(s.apply(c.op));
        EXPECT_EQ(s.numbers.next_free, entries_before); // nothing stored
        // The fresh reporter makes every row's message number 1, and the 7 is the isn set by the
        // Operands constructor.
        EXPECT_EQ(s.console.str(), std::string(" **** ERROR #  1; ISN #    7 **** ") + c.message + "\n");
    }
}

TEST(ApplyOperator, LargestRealIsStillAResult)
{
    // 2^127 * 1.99999988 is the largest REAL; doubling half of it must not count as overflow.
    const Real largest = std::bit_cast<Real>(std::uint32_t{0x7F7FFFFF});
    // Halving and doubling only lower and raise the exponent, so both steps are exact and the
    // result can be compared with ==.
    Operands s({largest / 2.0f, 2.0f});
    ASSERT_TRUE(s.apply('*'));
    EXPECT_EQ(s.result(), largest);
}

// These cases fail before any arithmetic, so unlike the refused results they must stay silent.
// Function ordinal 13 shows the order of the checks: with three operands it is reported as
// unknown, with one it only answers false.
TEST(ApplyOperator, MissingOrNonNumericOperandAnswersFalseWithoutMessage)
{
    struct Case {
        const char* what;
        Token op;
        std::vector<Token> tail; // tokens written after the major word
    };
    const Case cases[] = {
        {"no operand at all", token::sign_minus, {}},
        {"binary operator with one operand", '+', {token::number_token(1)}},
        {"two-argument function with one operand", code::fn_max, {token::number_token(1)}},
        {"a name as operand", '+', {token::number_token(1), token::name_token('P', 1)}},
        {"a minor word as operand", token::sign_minus, {code::xl}},
        {"the equals sign of a definition", token::sign_minus, {token::name_token('S', 1), '='}},
        {"number token beyond the entries stored", code::fn_abs, {token::number_token(5)}},
        {"number token 0", code::fn_abs, {token::number_token(0)}},
        {"unknown function short of operands", 1792 + 13, {token::number_token(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts 3.0 in entry 1, so number token 1 is valid in the tails below while 0 and 5 name no
        // stored entry.
        Operands s({3.0f});
        // Drops the operand token but keeps its table entry. With an empty tail the old token
        // still lies in slot 2, so the operator has to go by written and not by what the slot
        // holds.
        s.written = 1;
        for (Token t : c.tail)
            s.tokens[++s.written] = t;
        EXPECT_FALSE(s.apply(c.op));
        // Still 2, since entry 1 is the only one in use.
        EXPECT_EQ(s.numbers.next_free, 2);
        EXPECT_EQ(s.console.str(), "");
    }
}

TEST(ApplyOperator, FullNumberTableRefusesTheResult)
{
    Operands s({});
    int index = 0;
    // Entry i gets the value i, so an entry number below can be read as its value.
    for (int i = 1; i <= NumberTable::capacity; ++i)
        ASSERT_TRUE(s.numbers.add(Real(i), index));
    // Entries 99 and 100 as operands: 99 + 100 would need entry 101.
    s.tokens[++s.written] = token::number_token(99);
    // The sum 199 is an ordinary REAL; only the lack of a free entry makes the call fail.
    s.tokens[++s.written] = token::number_token(100);
    EXPECT_FALSE(s.apply('+'));
    // One past the capacity is the full state, and the refused result must not move it further.
    EXPECT_EQ(s.numbers.next_free, NumberTable::capacity + 1);
    EXPECT_EQ(s.console.str(), " **** ERROR #  1; ISN #    7 **** TOO MANY NUMBERS IN STATEMENT \n");
}

TEST(ApplyOperator, ResultTakesEntryHundredWhenItIsTheLastFree)
{
    Operands s({});
    int index = 0;
    // Stops one short of the capacity, leaving entry 100 as the only free one.
    for (int i = 1; i < NumberTable::capacity; ++i)
        ASSERT_TRUE(s.numbers.add(Real(i), index));
    s.tokens[++s.written] = token::number_token(99);
    ASSERT_TRUE(s.apply(token::sign_minus));
    EXPECT_EQ(s.tokens[2], token::number_token(100));
    // Entry 99 holds 99, so the minus sign puts -99 into entry 100, the last valid index.
    EXPECT_EQ(s.numbers.values[100], -99.0f);
    EXPECT_TRUE(s.numbers.full());
}

} // namespace
} // namespace vorl::sec1
