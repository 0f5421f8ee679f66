// BMILL: the records of a boundary, the side indicator, corners chosen by axis words, refusals.
#include "section2_fixture.h"

#include "ball_mill.h"
#include "canon.h"
#include "vocab_codes.h"

#include <cmath>

namespace {

using namespace vorl;
using sec2test::entry;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token S1 = token::name_token('S', 1);
const Token L1 = token::name_token('L', 1);
const Token L2 = token::name_token('L', 2);
const Token L3 = token::name_token('L', 3);
const Token L4 = token::name_token('L', 4);
const Token C1 = token::name_token('C', 1);
const Token C2 = token::name_token('C', 2);
const Token Q1 = token::name_token('Q', 1); // a point where an element should be
const Token Z9 = token::name_token('Z', 9); // never defined

constexpr Real pi = 3.14159265f;

// A BMILL record taken apart: kind, slot count and the reals after them.
struct BmillRecord {
    int kind = 0;
    int slots = 0;
    std::vector<Real> reals;
};

BmillRecord bmill_of(const cl::ClRecord& r)
{
    EXPECT_EQ(r.type, cl::type_post);
    EXPECT_EQ(r.subtype, cl::subtype_bmill);
    BmillRecord b;
    b.kind = r.word(1);
    b.slots = r.word(2);
    EXPECT_EQ(b.slots * 2, r.n) << "kind " << b.kind;
    int reals_end = b.kind == 51 ? r.n / 2 - 1 : r.n / 2; // kind 51 ends in a slot of two words
    for (int k = 2; k <= reals_end; ++k)
        b.reals.push_back(r.real(k));
    return b;
}

// The diagnostic lines of the console, in order, and what came just before the first of them.
std::string diagnostics(const std::string& console, std::string* before_first = nullptr)
{
    std::string lines, previous;
    std::size_t from = 0;
    while (from < console.size()) {
        std::size_t end = console.find('\n', from);
        std::string line = console.substr(from, end - from);
        if (line.rfind(" BMILL2:", 0) == 0) {
            if (lines.empty() && before_first)
                *before_first = previous;
            lines += line + "\n";
        }
        previous = line;
        from = end == std::string::npos ? console.size() : end + 1;
    }
    return lines;
}

void expect_reals(const std::vector<Real>& actual, const std::vector<Real>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 2.0e-5f) << what << " value " << i;
}

class BallMill : public Section2Test {
protected:
    void SetUp() override
    {
        Section2Test::SetUp();
        // The triangle (0, 0), (6, 0), (0, 8): L1 along y = 0, L2 through (6, 0) and (0, 8),
        // L3 along x = 0.
        define(entry(S1, canon_type::point, {0, 0, 0}));
        define(entry(L1, canon_type::line, {0, -1, 0, 0}));
        define(entry(L2, canon_type::line, {0.8f, 0.6f, 0, 4.8f}));
        define(entry(L3, canon_type::line, {-1, 0, 0, 0}));
        define(entry(Q1, canon_type::point, {1, 1, 0}));
        run->motion.cutter = {1.0f, 0.25f, 3.0f};
    }

    // BMILL/side, then the tokens given, each after a comma.
    Statement bmill(Token side, std::initializer_list<Token> rest,
                    std::initializer_list<std::pair<Real, Real>> pairs = {})
    {
        StatementBuilder s(code::bmill);
        s.token(side);
        for (const auto& [a, b] : pairs)
            s.comma().value(a).comma().value(b);
        for (Token t : rest)
            s.comma().token(t);
        return s.done();
    }

    std::vector<BmillRecord> bmill_records()
    {
        std::vector<BmillRecord> all;
        for (const cl::ClRecord& r : records())
            all.push_back(bmill_of(r));
        return all;
    }
};

TEST_F(BallMill, TriangleOfLinesOnTheBoundary)
{
    EXPECT_TRUE(motion(bmill(code::on, {S1, L1, L2, L3}), 5));
    EXPECT_EQ(run->errors.error_count, 0);
    EXPECT_EQ(diagnostics(take_console()), ""); // none for corners of two lines
    std::vector<cl::ClRecord> raw = records();
    std::vector<BmillRecord> written = bmill_records();
    ASSERT_EQ(written.size(), 6u);
    for (const cl::ClRecord& r : raw)
        EXPECT_EQ(r.isn, 5);
    EXPECT_EQ(written[0].kind, 51);
    EXPECT_EQ(written[0].slots, 6);
    expect_reals(written[0].reals, {0, 0, 1, 0}, "part surface");
    EXPECT_EQ(raw[0].word(11), code::to); // the modifier's code itself, not its index
    EXPECT_EQ(written[1].kind, 52);
    EXPECT_EQ(written[1].slots, 4);
    expect_reals(written[1].reals, {1.0f, 0.25f, 3.0f}, "cutter");
    // Lines: a, b, d, -(P . t), -(E . t) with t = (-b, a, 0), and the side: the z of
    // unit(E - P) x (a, b, c).
    // L1 from S (0, 0) to (6, 0): t = (1, 0, 0); (1, 0, 0) x (0, -1, 0) = (0, 0, -1).
    EXPECT_EQ(written[2].kind, 1);
    EXPECT_EQ(written[2].slots, 7);
    expect_reals(written[2].reals, {0, -1, 0, 0, -6, -1}, "L1");
    // L2 from (6, 0) to (0, 8): t = (-0.6, 0.8, 0); P . t = -3.6, E . t = 6.4;
    // (-0.6, 0.8, 0) x (0.8, 0.6, 0) has z -0.36 - 0.64 = -1.
    expect_reals(written[3].reals, {0.8f, 0.6f, 4.8f, 3.6f, -6.4f, -1}, "L2");
    // L3 from (0, 8) back to S: t = (0, -1, 0); P . t = -8.
    expect_reals(written[4].reals, {-1, 0, 0, 8, 0, -1}, "L3");
    EXPECT_EQ(written[5].kind, 96);
    EXPECT_EQ(written[5].slots, 1);
    EXPECT_TRUE(written[5].reals.empty());
}

TEST_F(BallMill, SideWordsMoveTheFirstPairAndTurnTheSideIndicator)
{
    struct Case {
        Token side;
        Real first_a; // the first pair's a, (2, 3) given
        Real side_indicator;
    };
    std::size_t before = 0;
    for (const Case& c : {Case{code::right, 2.5f, -1}, Case{code::left, 2.5f, 1}, Case{code::on, 2.0f, -1}}) {
        SCOPED_TRACE(c.side);
        EXPECT_TRUE(motion(bmill(c.side, {S1, L1, L2, L3}, {{2, 3}, {4, 5}})));
        std::vector<BmillRecord> all = bmill_records();
        ASSERT_EQ(all.size(), before + 8);
        std::vector<BmillRecord> written(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        before = all.size();
        EXPECT_EQ(written[0].kind, 98);
        EXPECT_EQ(written[0].slots, 4);
        expect_reals(written[0].reals, {c.first_a, 3, 1}, "first pair");
        expect_reals(written[1].reals, {4, 5, 1}, "second pair: unchanged");
        EXPECT_EQ(written[2].kind, 51);
        for (std::size_t i = 4; i <= 6; ++i)
            EXPECT_EQ(written[i].reals.back(), c.side_indicator);
    }
}

TEST_F(BallMill, ActiveTransformationAddsItsRecordAfterThePairs)
{
    run->motion.transform.rotation = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    run->motion.transform.translation = {5, 6, 7};
    run->motion.transform_active = true;
    run->motion.ps_normal = {0, 0, 1};
    run->motion.ps_distance = -1.5f;
    run->motion.ps_modifier = code::on;
    run->motion.ds_thick = 0.1f;
    EXPECT_TRUE(motion(bmill(code::on, {S1, L1, L2, L3}, {{2, 3}})));
    std::vector<cl::ClRecord> raw = records();
    std::vector<BmillRecord> written = bmill_records();
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(written[0].kind, 98);
    EXPECT_EQ(written[1].kind, 50);
    EXPECT_EQ(written[1].slots, 13);
    expect_reals(written[1].reals, {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7}, "transform");
    EXPECT_EQ(written[2].kind, 51);
    expect_reals(written[2].reals, {0, 0, 1, -1.5f}, "part surface");
    // The last slot: ON's code, then the low half of ds_thick (0.1 is 0x3DCCCCCD).
    EXPECT_EQ(raw[2].word(11), code::on);
    EXPECT_EQ(static_cast<std::uint16_t>(raw[2].word(12)), 0xCCCDu);
    // The boundary records are not transformed: the post processor gets the matrix instead.
    expect_reals(written[4].reals, {0, -1, 0, 0, -6, -1}, "L1");
}

TEST_F(BallMill, CircleCornerIsChosenByTheAxisWordAndShown)
{
    // A half disc: L4 along y = 0 and the circle C1 about the origin, radius 5, from S (-5, 0).
    const Token S2 = token::name_token('S', 2);
    define(entry(S2, canon_type::point, {-5, 0, 0}));
    define(entry(L4, canon_type::line, {0, -1, 0, 0}));
    define(entry(C1, canon_type::circle, {0, 0, 0, 0, 0, 1, 5}));
    // clang-format off
    EXPECT_TRUE(motion(StatementBuilder(code::bmill).token(code::on).comma().token(S2).comma().token(L4).comma()
                           .token(code::xl).comma().token(C1).done(),
                       // clang-format on
                       4));
    // The candidates: the foot (0, 0) moved by 5 along (b, -a) = (-1, 0) and back; XL takes the
    // one of larger x.
    std::string before;
    EXPECT_EQ(diagnostics(take_console(), &before), " BMILL2:     END2 =   -5.00000   0.00000   0.00000\n"
                                                    " BMILL2:    FORWD =    5.00000   0.00000   0.00000\n"
                                                    " BMILL2: IX,THICK =          1   1.00000\n"
                                                    " BMILL2:     END2 =    5.00000   0.00000   0.00000\n");
    // They come while the corner is found, before the record of the element that ends there.
    EXPECT_EQ(before.substr(0, 23), "     2     4 BMILL/  52");
    std::vector<BmillRecord> written = bmill_records();
    ASSERT_EQ(written.size(), 5u);
    expect_reals(written[2].reals, {0, -1, 0, 5, -5, -1}, "L4 from (-5, 0) to (5, 0)");
    // The arc from (5, 0), angle 0, to S at angle pi: q = (sin 0, -cos 0, 0) turned round since
    // a2 > a1, so (0, 1, 0) x (5, 0, 0) = (0, 0, -5).
    EXPECT_EQ(written[3].kind, 2);
    EXPECT_EQ(written[3].slots, 7);
    expect_reals(written[3].reals, {0, 0, 5, 0, pi, -1}, "C1");
    EXPECT_EQ(written[4].kind, 96);
}

TEST_F(BallMill, TwoCirclesMeetAtTheCornerOfTheChosenSide)
{
    // Two circles of radius 5 with centres (0, 0) and (6, 0) meet at (3, 4) and (3, -4); a lens
    // from S = (3, -4), first C1 then C2 from the upper corner.
    const Token S2 = token::name_token('S', 2);
    define(entry(S2, canon_type::point, {3, -4, 0}));
    define(entry(C1, canon_type::circle, {0, 0, 0, 0, 0, 1, 5}));
    define(entry(C2, canon_type::circle, {6, 0, 0, 0, 0, 1, 5}));
    // clang-format off
    EXPECT_TRUE(motion(StatementBuilder(code::bmill).token(code::left).comma().token(S2).comma().token(C1).comma()
                           .token(code::yl).comma().token(C2).done()));
    // clang-format on
    // The radical line: normal (1, 0), d = 3; the first candidate lies along (b, -a) = (0, -1).
    std::string before;
    EXPECT_EQ(diagnostics(take_console(), &before), " BMILL2:     END2 =    3.00000  -4.00000   0.00000\n"
                                                    " BMILL2:    FORWD =    3.00000   4.00000   0.00000\n"
                                                    " BMILL2: IX,THICK =          2   1.00000\n"
                                                    " BMILL2:     END2 =    3.00000   4.00000   0.00000\n");
    EXPECT_EQ(before.substr(0, 23), "     2     1 BMILL/  52");
    std::vector<BmillRecord> written = bmill_records();
    ASSERT_EQ(written.size(), 5u);
    const Real a_low = std::atan2(-4.0f, 3.0f) + 6.2831855f, a_high = std::atan2(4.0f, 3.0f);
    // C1 from (3, -4) to (3, 4): a2 < a1, q = (sin a1, -cos a1) = (-0.8, -0.6); its cross with
    // (3, -4) has z 3.2 + 1.8 = 5, turned round by the left-side word.
    expect_reals(written[2].reals, {0, 0, 5, a_low, a_high, -1}, "C1");
    // C2 from (3, 4) to (3, -4) about (6, 0): P - M = (-3, 4), E - M = (-3, -4).
    const Real b1 = std::atan2(4.0f, -3.0f), b2 = std::atan2(-4.0f, -3.0f) + 6.2831855f;
    // a2 > a1: q = -(sin b1, -cos b1) = (-0.8, -0.6); its cross with (-3, 4) has z -3.2 - 1.8.
    expect_reals(written[3].reals, {6, 0, 5, b1, b2, 1}, "C2");
}

TEST_F(BallMill, ChooseCornerByAxisAndSign)
{
    const Vec3 k1{1, 5, -2}, k2{3, 4, 2};
    struct Case {
        int axis;
        Real sign;
        const Vec3* chosen;
    };
    const std::vector<Case> cases{{0, 0.0f, &k1},  {1, 1.0f, &k2}, {1, -1.0f, &k1}, {2, 1.0f, &k1},
                                  {2, -1.0f, &k2}, {3, 1.0f, &k2}, {3, -1.0f, &k1}};
    for (const Case& c : cases)
        EXPECT_EQ(&sec2::choose_corner(k1, k2, c.axis, c.sign), c.chosen) << c.axis << " " << c.sign;
    // Equal coordinates keep the first.
    EXPECT_EQ(&sec2::choose_corner(k1, Vec3{1, 0, 0}, 1, 1.0f), &k1);
}

struct SyntaxCase {
    const char* name;
    std::vector<Token> tokens; // after the major word
    std::size_t records;       // written before the error
    int errors;                // lines before "BMILL SYNTAX ERROR"
};

class BallMillSyntax : public BallMill, public ::testing::WithParamInterface<SyntaxCase> {};

TEST_P(BallMillSyntax, ErrorLeavesTheStatementToThePostProcessor)
{
    const SyntaxCase& c = GetParam();
    StatementBuilder s(code::bmill);
    for (Token t : c.tokens)
        s.token(t);
    EXPECT_FALSE(motion(s.done(), 6));
    std::string shown = take_console();
    EXPECT_EQ(run->errors.error_count, c.errors + 1) << shown;
    EXPECT_NE(shown.find(error_line(c.errors + 1, 6, "BMILL SYNTAX ERROR")), std::string::npos) << shown;
    EXPECT_EQ(records().size(), c.records);
}

const Token comma = ',';

INSTANTIATE_TEST_SUITE_P(
    Refusals, BallMillSyntax,
    ::testing::Values(SyntaxCase{"SideWordXL", {code::xl, comma, S1, comma, L1, comma, L2, comma, L3}, 0, 0},
                      SyntaxCase{"NoStartPoint", {code::on, comma, L1, comma, L2, comma, L3}, 2, 0},
                      SyntaxCase{"StartNotInCanon", {code::on, comma, Z9, comma, L1, comma, L2}, 2, 0},
                      SyntaxCase{"AxisWordBeforeFirstElement", {code::on, comma, S1, comma, code::xl, comma, L1}, 2, 0},
                      SyntaxCase{
                          "MinorWordThatIsNoAxis", {code::on, comma, S1, comma, L1, comma, code::tgt, comma, L2}, 2, 0},
                      SyntaxCase{"ElementIsAPoint", {code::on, comma, S1, comma, L1, comma, Q1}, 2, 0},
                      SyntaxCase{"ElementNotInCanon", {code::on, comma, S1, comma, L1, comma, Z9}, 2, 0},
                      SyntaxCase{"NoElement", {code::on, comma, S1}, 2, 0},
                      // L1 and L1 again are parallel: the kernel reports first.
                      SyntaxCase{"ParallelLines", {code::on, comma, S1, comma, L1, comma, L1}, 2, 1},
                      // The closing line L1 from S back to S has no length.
                      SyntaxCase{"OneLine", {code::on, comma, S1, comma, L1}, 2, 0},
                      // The corner of L1 and L2 is found and L1's record written before the reader
                      // misses the comma.
                      SyntaxCase{"MissingComma", {code::on, comma, S1, comma, L1, comma, L2, L3}, 3, 1}),
    [](const ::testing::TestParamInfo<SyntaxCase>& param) { return std::string(param.param.name); });

TEST_F(BallMill, PairWithoutItsSecondValueIsASyntaxError)
{
    Statement s = StatementBuilder(code::bmill).token(code::right).comma().value(2).comma().token(S1).done();
    EXPECT_FALSE(motion(s, 2));
    EXPECT_EQ(take_console(), error_line(1, 2, "BMILL SYNTAX ERROR"));
    EXPECT_TRUE(records().empty()); // nothing before the first pair's record
}

} // namespace
