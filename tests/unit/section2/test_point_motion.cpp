// GTO, FROM and GDL: the motion records they write, the state they leave, and what they refuse.
#include "section2_fixture.h"

#include "vocab_codes.h"

namespace {

using namespace vorl;
using sec2test::entry;
using sec2test::pattern_type;
using sec2test::reals_of;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

// SetUp() defines P1, P2, V1, C1, Q1 and S1. Q2 is left free so that single tests can define it
// with a pattern of their own size.
const Token P1 = token::name_token('P', 1);
const Token P2 = token::name_token('P', 2);
const Token V1 = token::name_token('V', 1);
const Token C1 = token::name_token('C', 1);
const Token Q1 = token::name_token('Q', 1);
const Token Q2 = token::name_token('Q', 2);
const Token S1 = token::name_token('S', 1);
const Token Z9 = token::name_token('Z', 9); // never defined

// The comparison is exact, with no tolerance. Expected values must therefore be exactly
// representable, which is why the tests keep to whole numbers and halves.
void expect_vec(const Vec3& actual, const Vec3& expected)
{
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(actual[k], expected[k]) << "component " << k;
}

// The length n counts words and a real takes two, so three reals give n = 6. This suits records
// made of reals alone; minor words in the data need a word by word comparison.
void expect_record(const cl::ClRecord& record, int type, int subtype, int isn, const std::vector<Real>& reals)
{
    EXPECT_EQ(record.type, type);
    EXPECT_EQ(record.subtype, subtype);
    EXPECT_EQ(record.isn, isn);
    EXPECT_EQ(record.n, 2 * static_cast<int>(reals.size()));
    EXPECT_EQ(reals_of(record), reals);
}

class PointMotion : public Section2Test {
protected:
    // GoogleTest calls the most derived SetUp() only, so the base version has to be called by hand
    // before the names are defined.
    void SetUp() override
    {
        Section2Test::SetUp();
        define(entry(P1, canon_type::point, {1, 2, 3}));
        define(entry(P2, canon_type::point, {4, 5, 6}));
        define(entry(V1, canon_type::vector, {1, 0, 0}));
        define(entry(C1, canon_type::circle, {0, 0, 0, 0, 0, 1, 2}));
        define(entry(S1, canon_type::scalar, {7}));
        // Four points, three reals to a point. The last two are (2, 1, 0) and (2, 1, 5), so the
        // final move differs from the last position and a mix-up of the two shows.
        define(entry(Q1, pattern_type(4), {1, 0, 0, 2, 0, 0, 2, 1, 0, 2, 1, 5}));
    }

    Statement go(Token major, Token name) { return StatementBuilder(major).token(name).done(); }
};

// The forward direction is the new position minus the old one. It equals the point here because
// the tool starts at the origin.
TEST_F(PointMotion, GtoToAPointWritesOneMotionRecord)
{
    EXPECT_TRUE(motion(go(code::gto, P1), 4));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 1u);
    expect_record(written[0], 5, 5, 4, {1, 2, 3});
    EXPECT_EQ(written[0].sequence, 1);
    expect_vec(run->motion.tool_position, {1, 2, 3});
    expect_vec(run->motion.forward_direction, {1, 2, 3});
    EXPECT_EQ(run->errors.error_count, 0);
}

// The record differs from that of GTO in its subtype, 3 instead of 5. The second FROM starts where
// the first one ended: (1, 0, 0) - (1, 2, 3) = (0, -2, -3).
TEST_F(PointMotion, FromIsAGtoMarkedAsStart)
{
    EXPECT_TRUE(motion(go(code::from, P1), 2));
    EXPECT_TRUE(motion(go(code::from, V1), 3)); // a vector's components are a position too
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 2u);
    expect_record(written[0], 5, 3, 2, {1, 2, 3});
    expect_record(written[1], 5, 3, 3, {1, 0, 0});
    expect_vec(run->motion.tool_position, {1, 0, 0});
    expect_vec(run->motion.forward_direction, {0, -2, -3}); // FROM moves the tool like GTO
}

// Twelve reals make 24 words. The direction comes from the last two points, (2, 1, 5) - (2, 1, 0),
// and not from the tool position before the statement.
TEST_F(PointMotion, PatternGoesInOneRecord)
{
    EXPECT_TRUE(motion(go(code::gto, Q1)));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 1u);
    expect_record(written[0], 5, 5, 1, {1, 0, 0, 2, 0, 0, 2, 1, 0, 2, 1, 5});
    EXPECT_EQ(written[0].n, 24);
    expect_vec(run->motion.tool_position, {2, 1, 5});
    expect_vec(run->motion.forward_direction, {0, 0, 5}); // the last move
}

// 42 points of three reals are 126 reals, or 252 words in the record. The entry itself is two
// words longer, hence the length of 254.
TEST_F(PointMotion, LargestPatternFillsTwoHundredFiftyTwoWords)
{
    CanonEntry big;
    big.set_header(Q2, pattern_type(42));
    std::vector<Real> expected;
    for (int i = 1; i <= 42; ++i) {
        Real p[3] = {static_cast<Real>(i), static_cast<Real>(-i), 0.5f * static_cast<Real>(i)};
        for (int k = 0; k < 3; ++k) {
            // Values are numbered from 1: point 1 fills 1 to 3 and point 42 fills 124 to 126.
            big.set_value(3 * i - 2 + k, p[k]);
            expected.push_back(p[k]);
        }
    }
    ASSERT_EQ(big.length(), 254);
    define(big);
    EXPECT_TRUE(motion(go(code::from, Q2)));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 1u);
    expect_record(written[0], 5, 3, 1, expected);
    EXPECT_EQ(written[0].n, 252);
}

// The steps build on each other, so their order matters. The tool axis is +Z here: 3 - 2.5 = 0.5.
// The named deltas then add (1, 0, 0) and (4, 5, 6), and the last one becomes the forward
// direction.
TEST_F(PointMotion, GdlMovesAlongTheToolAxisOrByANamedDelta)
{
    ASSERT_TRUE(motion(go(code::gto, P1)));
    EXPECT_TRUE(motion(StatementBuilder(code::gdl).value(-2.5f).done(), 2));
    expect_vec(run->motion.tool_position, {1, 2, 0.5f});
    EXPECT_TRUE(motion(StatementBuilder(code::gdl).token(V1).done(), 3));
    expect_vec(run->motion.tool_position, {2, 2, 0.5f});
    EXPECT_TRUE(motion(StatementBuilder(code::gdl).token(P2).done(), 4)); // no type check: a point's values
    expect_vec(run->motion.tool_position, {6, 7, 6.5f});
    expect_vec(run->motion.forward_direction, {4, 5, 6});

    // The records hold the absolute position reached, not the delta, and carry the same type and
    // subtype as a GTO.
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 4u);
    expect_record(written[1], 5, 5, 2, {1, 2, 0.5f});
    expect_record(written[2], 5, 5, 3, {2, 2, 0.5f});
    expect_record(written[3], 5, 5, 4, {6, 7, 6.5f});
}

// The first argument of error_line() is a running error number over the whole table. A case that
// prints two lines uses up two numbers, so inserting, removing or moving a case means renumbering
// those after it.
TEST_F(PointMotion, RefusedTargetsWriteNothingAndKeepTheState)
{
    const std::string gto_error = "FROM/GTO ERROR";
    const std::string gdl_error = "GDL/ FAILED ";
    const std::string eol = "EOL EXPECTED; NOT FOUND ";
    struct Case {
        const char* what;
        Statement statement;
        std::string lines;
    };
    const Case cases[] = {
        {"GTO to a circle", go(code::gto, C1), error_line(1, 8, gto_error)},
        {"FROM a scalar", go(code::from, S1), error_line(2, 8, gto_error)},
        {"GTO to an unknown name", go(code::gto, Z9), error_line(3, 8, gto_error)},
        {"GTO with two points", StatementBuilder(code::gto).token(P1).comma().token(P2).done(),
         error_line(4, 8, eol) + error_line(5, 8, gto_error)},
        {"GTO to numbers", StatementBuilder(code::gto).values({1, 2, 3}).done(), error_line(6, 8, gto_error)},
        {"GTO without an argument", StatementBuilder(code::gto).done(), error_line(7, 8, gto_error)},
        {"GDL with two arguments", StatementBuilder(code::gdl).values({1, 2}).done(),
         error_line(8, 8, eol) + error_line(9, 8, gdl_error)},
        {"GDL by an unknown name", StatementBuilder(code::gdl).token(Z9).done(), error_line(10, 8, gdl_error)},
        {"GDL by a word", StatementBuilder(code::gdl).token(code::on).done(), error_line(11, 8, gdl_error)},
        {"GDL by a scalar: too few values", StatementBuilder(code::gdl).token(S1).done(), error_line(12, 8, gdl_error)},
    };
    // Values that none of the targets would produce, so a refused statement that still touched the
    // state would be noticed.
    run->motion.tool_position = {9, 8, 7};
    run->motion.forward_direction = {0, 1, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // motion() returns true for a refused statement as well; the refusal shows in the console
        // text and in the unchanged state.
        EXPECT_TRUE(motion(c.statement, 8));
        EXPECT_EQ(take_console(), c.lines);
        expect_vec(run->motion.tool_position, {9, 8, 7});
        expect_vec(run->motion.forward_direction, {0, 1, 0});
    }
    EXPECT_TRUE(records().empty());
}

// An empty pattern has the right type but no last point to move to, so it gets the same message as
// a target of the wrong type.
TEST_F(PointMotion, PatternWithoutPointsIsRefused)
{
    define(entry(Q2, pattern_type(0), {}));
    EXPECT_TRUE(motion(go(code::gto, Q2), 5));
    EXPECT_EQ(take_console(), error_line(1, 5, "FROM/GTO ERROR"));
    EXPECT_TRUE(records().empty());
}

TEST_F(PointMotion, OutputTransformationShowsOnlyInTheRecord)
{
    // Rows of four: a quarter turn about Z and a shift by (10, 20, 30).
    run->motion.transform.rotation = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // The turn takes (1, 2, 3) to (-2, 1, 3), and the shift then gives (8, 21, 33). The GDL by 1
    // raises Z to 34 in the record.
    run->motion.transform.translation = {10, 20, 30};
    run->motion.transform_active = true;
    EXPECT_TRUE(motion(go(code::gto, P1)));
    EXPECT_TRUE(motion(StatementBuilder(code::gdl).value(1).done()));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 2u);
    expect_record(written[0], 5, 5, 1, {8, 21, 33});
    expect_record(written[1], 5, 5, 1, {8, 21, 34});
    // The tool position stays in untransformed coordinates. If the transformed point were stored
    // there, the next GDL would start from it and be transformed a second time.
    expect_vec(run->motion.tool_position, {1, 2, 4});
    expect_vec(run->motion.last_output_point, {8, 21, 34});
}

} // namespace
