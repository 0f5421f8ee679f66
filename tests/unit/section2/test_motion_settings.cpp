// CUTR, PS, IDV, IDP and THK through the motion dispatcher: what each accepts, rejects and keeps.
#include "section2_fixture.h"

#include "motion_dispatch.h"
#include "vocab_codes.h"

#include <cmath>
#include <set>

namespace {

using namespace vorl;
using sec2test::entry;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

// Sends single statements through the motion dispatcher and checks what they leave in run->motion
// and what they print. A test builds a statement, hands it to motion() and then compares the
// stored fields with the expected ones and the text from take_console() with the expected error
// lines. Errors are numbered on through a whole test, so the tables of refused statements depend
// on the order of their rows. State also carries over from one statement to the next, and several
// cases rely on what an earlier one stored.
const Token P1 = token::name_token('P', 1);
const Token L1 = token::name_token('L', 1);
const Token L2 = token::name_token('L', 2);
const Token V1 = token::name_token('V', 1);
const Token C1 = token::name_token('C', 1);
const Token S1 = token::name_token('S', 1);
const Token Q9 = token::name_token('Q', 9); // never defined

// The console text is compared for equality, so the blank that ends the next two messages counts.
const std::string improper = "IMPROPER CUTTER DEFINITION";
const std::string eol = "EOL EXPECTED; NOT FOUND ";
const std::string comma = "COMMA EXPECTED; NOT FOUND ";

// The default tolerance absorbs single-precision rounding in normalised directions, such as (3, 0,
// 4) / 5 giving (0.6, 0, 0.8).
void expect_vec(const Vec3& actual, const Vec3& expected, Real tolerance = 1e-6f)
{
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}

using MotionSettings = Section2Test;

TEST_F(MotionSettings, DispatcherTakesOnlyItsOwnMajorWords)
{
    // insert() reports false in its second member when the word is already there, which is how a
    // major word listed twice is caught.
    std::set<Token> seen;
    for (const auto& row : sec2::motion_handlers()) {
        EXPECT_TRUE(seen.insert(row.major).second) << "major word " << row.major << " twice";
        EXPECT_NE(row.handler, nullptr);
    }
    // This asks only that these words are present; a further word in the table does not fail the
    // test.
    for (Token major : {code::gto, code::from, code::gdl, code::cutr, code::ps, code::idv, code::idp, code::thk})
        EXPECT_EQ(seen.count(major), 1u) << major;
    // Post-processor words have no handler: the driver makes their records.
    EXPECT_FALSE(motion(StatementBuilder(518).values({1200}).done())); // SPN
    // A false result means the dispatcher left the statement alone, and it must do so without
    // printing an error.
    EXPECT_FALSE(motion(StatementBuilder(code::feed).values({10}).done()));
    EXPECT_EQ(take_console(), "");
}

TEST_F(MotionSettings, CutterAcceptsDiameterRadiusAndHeight)
{
    struct Case {
        std::initializer_list<Real> values;
        sec2::Cutter expected;
    };
    // The radius defaults to 0 and the height to 1 when they are left out: a lone 0.5 gives {0.5,
    // 0, 1}.
    const Case cases[] = {
        {{0.5f}, {0.5f, 0.0f, 1.0f}},       {{0.5f, 0.1f}, {0.5f, 0.1f, 1.0f}},
        {{0.5f, 0.0f}, {0.5f, 0.0f, 1.0f}}, {{0.5f, 0.1f, 2.0f}, {0.5f, 0.1f, 2.0f}},
        {{0.5f, 3.0f}, {0.5f, 3.0f, 1.0f}}, // a radius larger than the diameter is not checked
    };
    for (const Case& c : cases) {
        // The nines differ from all expected values, so a default that was not written would show
        // up as 9.
        run->motion.cutter = {9, 9, 9};
        EXPECT_TRUE(motion(StatementBuilder(code::cutr).values(c.values).done()));
        EXPECT_EQ(run->motion.cutter.diameter, c.expected.diameter);
        EXPECT_EQ(run->motion.cutter.corner_radius, c.expected.corner_radius);
        EXPECT_EQ(run->motion.cutter.height, c.expected.height);
    }
    EXPECT_EQ(take_console(), "");
}

TEST_F(MotionSettings, CutterRejectionsLeaveTheCutterAlone)
{
    struct Case {
        const char* what;
        Statement statement;
        std::string lines;
    };
    // The first argument of error_line is the running error number and the second the statement
    // number given to motion(). A syntax error prints its own line before the general one and so
    // uses two numbers: the fourth value takes 6 and 7, which makes the missing comma start at 8.
    // A row inserted here shifts the numbers of the rows after it.
    const Case cases[] = {
        {"zero diameter", StatementBuilder(code::cutr).values({0, 0.1f}).done(), error_line(1, 7, improper)},
        {"negative radius", StatementBuilder(code::cutr).values({0.5f, -0.1f}).done(), error_line(2, 7, improper)},
        {"zero height", StatementBuilder(code::cutr).values({0.5f, 0.1f, 0}).done(), error_line(3, 7, improper)},
        {"a word for the diameter", StatementBuilder(code::cutr).token(code::on).done(), error_line(4, 7, improper)},
        {"a word for the radius", StatementBuilder(code::cutr).value(0.5f).comma().token(code::on).done(),
         error_line(5, 7, improper)},
        {"a fourth value", StatementBuilder(code::cutr).values({0.5f, 0.1f, 2, 3}).done(),
         error_line(6, 7, eol) + error_line(7, 7, improper)},
        {"no comma", StatementBuilder(code::cutr).value(0.5f).value(0.1f).done(),
         error_line(8, 7, comma) + error_line(9, 7, improper)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A valid cutter unlike the numbers in the table: had a refused statement stored its 0.5
        // or 0.1 before failing, the comparisons below would see it.
        run->motion.cutter = {1, 0.2f, 3};
        // True means that the word was handled, not that the statement was accepted.
        EXPECT_TRUE(motion(c.statement, 7));
        EXPECT_EQ(take_console(), c.lines);
        EXPECT_EQ(run->motion.cutter.diameter, 1.0f);
        EXPECT_EQ(run->motion.cutter.corner_radius, 0.2f);
        EXPECT_EQ(run->motion.cutter.height, 3.0f);
    }
}

TEST_F(MotionSettings, PartSurfaceTakesPlanesThatTheToolCanStandOn)
{
    // The limit applies to the z component of the plane's unit normal. L2 has exactly this value
    // and L3 one that is 0.0000001 smaller.
    const Real limit = 0.0218524f;
    const Real below = 0.0218523f;
    define(entry(L1, canon_type::line, {0, 0, 1, 2}));
    // The x component sqrt(1 - z * z) keeps the normal at unit length, so the tilt is what decides
    // and not a wrong length. The fourth value is the plane's distance.
    define(entry(L2, canon_type::line, {std::sqrt(1 - limit * limit), 0, limit, 4}));
    define(entry(token::name_token('L', 3), canon_type::line, {std::sqrt(1 - below * below), 0, below, 4}));
    define(entry(token::name_token('L', 4), canon_type::line, {1, 0, 0, 5}));
    // A normal pointing straight down has z = -1, far below the limit as a signed number, yet it
    // is accepted: the size of z counts, not its sign.
    define(entry(token::name_token('L', 5), canon_type::line, {0, 0, -1, 6}));
    define(entry(P1, canon_type::point, {1, 2, 3}));
    run->motion.ps_modifier = code::on;

    EXPECT_TRUE(motion(StatementBuilder(code::ps).token(L1).done()));
    expect_vec(run->motion.ps_normal, {0, 0, 1});
    EXPECT_EQ(run->motion.ps_distance, 2.0f);
    EXPECT_EQ(run->motion.ps_modifier, code::on) << "only GO and ARC set the modifier";

    EXPECT_TRUE(motion(StatementBuilder(code::ps).token(L2).done()));
    // Compared without tolerance, so the normal has to be stored as it was defined; scaling it
    // again could change the last digit.
    EXPECT_EQ(run->motion.ps_normal[2], limit) << "a plane exactly at the limit is accepted";
    EXPECT_EQ(run->motion.ps_distance, 4.0f);

    // This has to be the last accepted plane, because the refused statements below are checked
    // against its normal and its distance of 6.
    EXPECT_TRUE(motion(StatementBuilder(code::ps).token(token::name_token('L', 5)).done()));
    expect_vec(run->motion.ps_normal, {0, 0, -1});
    EXPECT_EQ(take_console(), "");

    const std::string error = "PART SURFACE ERROR";
    struct Case {
        const char* what;
        Statement statement;
        std::string lines;
    };
    // "two planes" fails although L1 alone was accepted above, and "numbers" fails although 0, 0,
    // 1, 2 are the very values of L1: PS wants one name and nothing after it.
    const Case cases[] = {
        {"just inside the limit", StatementBuilder(code::ps).token(token::name_token('L', 3)).done(),
         error_line(1, 3, error)},
        {"normal across the tool axis", StatementBuilder(code::ps).token(token::name_token('L', 4)).done(),
         error_line(2, 3, error)},
        {"a point", StatementBuilder(code::ps).token(P1).done(), error_line(3, 3, error)},
        {"an unknown name", StatementBuilder(code::ps).token(Q9).done(), error_line(4, 3, error)},
        {"two planes", StatementBuilder(code::ps).token(L1).comma().token(L2).done(),
         error_line(5, 3, eol) + error_line(6, 3, error)},
        {"numbers", StatementBuilder(code::ps).values({0, 0, 1, 2}).done(), error_line(7, 3, error)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(motion(c.statement, 3));
        EXPECT_EQ(take_console(), c.lines);
        expect_vec(run->motion.ps_normal, {0, 0, -1});
        EXPECT_EQ(run->motion.ps_distance, 6.0f);
    }
}

TEST_F(MotionSettings, DirectionOfTravelFromVectorsAndPoints)
{
    // Length 5, so the unit vector is (0.6, 0, 0.8).
    define(entry(V1, canon_type::vector, {3, 0, 4}));
    define(entry(P1, canon_type::point, {1, 3, 0}));
    define(entry(C1, canon_type::circle, {0, -2, 0, 0, 0, 1, 5}));
    define(entry(S1, canon_type::scalar, {2}));

    EXPECT_TRUE(motion(StatementBuilder(code::idv).values({0, 2, 0}).done()));
    expect_vec(run->motion.forward_direction, {0, 1, 0});
    EXPECT_TRUE(motion(StatementBuilder(code::idv).token(V1).done()));
    expect_vec(run->motion.forward_direction, {0.6f, 0, 0.8f});
    EXPECT_TRUE(motion(StatementBuilder(code::idv).token(C1).done())); // any kind: its first three values
    expect_vec(run->motion.forward_direction, {0, -1, 0});

    // IDP takes the direction from the tool position to the given point. From (1, 1, 0) to P1 the
    // difference is (0, 2, 0), which becomes (0, 1, 0); to (4, 5, 0) it is (3, 4, 0), which
    // becomes (0.6, 0.8, 0).
    run->motion.tool_position = {1, 1, 0};
    EXPECT_TRUE(motion(StatementBuilder(code::idp).token(P1).done()));
    expect_vec(run->motion.forward_direction, {0, 1, 0});
    EXPECT_TRUE(motion(StatementBuilder(code::idp).values({4, 5, 0}).done()));
    // The refused and ignored statements below must leave this direction standing.
    expect_vec(run->motion.forward_direction, {0.6f, 0.8f, 0});
    EXPECT_EQ(take_console(), "");

    struct Case {
        const char* what;
        Statement statement;
        std::string lines;
    };
    // Two kinds of statement change nothing. A direction of no length or a name without three
    // values passes silently, while a syntax error prints a line. Silent rows use no error number,
    // so the first message, in the fifth row, is still number 1.
    const Case unchanged[] = {
        {"IDP to the tool position", StatementBuilder(code::idp).values({1, 1, 0}).done(), ""},
        {"IDV of a zero vector", StatementBuilder(code::idv).values({0, 0, 0}).done(), ""},
        {"IDV of an unknown name", StatementBuilder(code::idv).token(Q9).done(), ""},
        {"IDV of a scalar: no three values", StatementBuilder(code::idv).token(S1).done(), ""},
        {"two numbers", StatementBuilder(code::idv).values({1, 2}).done(), error_line(1, 4, comma)},
        {"two names", StatementBuilder(code::idv).token(V1).comma().token(P1).done(), error_line(2, 4, eol)},
        {"four numbers", StatementBuilder(code::idp).values({1, 2, 3, 4}).done(), error_line(3, 4, eol)},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(motion(c.statement, 4));
        EXPECT_EQ(take_console(), c.lines);
        expect_vec(run->motion.forward_direction, {0.6f, 0.8f, 0});
    }
}

TEST_F(MotionSettings, ThicknessesStoreStepByStep)
{
    struct Case {
        const char* what;
        Statement statement;
        // The expected values stand in the order in which THK reads them: part surface, drive
        // surface, check surface.
        Real part, drive, check;
        std::string lines;
    };
    const std::string error = "THK/ SYNTAX ERROR ";
    // The result is as if a value filled its own thickness and those after it: 0.1 goes to all
    // three, then 0.2 replaces drive and check, then 0.3 replaces check. Values read before an
    // error stay stored, unlike with CUTR. The thicknesses are not reset between rows, so the 0.8
    // expected in the last row comes from the row before it.
    const Case cases[] = {
        {"one value for all three", StatementBuilder(code::thk).values({0.1f}).done(), 0.1f, 0.1f, 0.1f, ""},
        {"part, then drive and check", StatementBuilder(code::thk).values({0.1f, 0.2f}).done(), 0.1f, 0.2f, 0.2f, ""},
        {"all three", StatementBuilder(code::thk).values({0.1f, 0.2f, 0.3f}).done(), 0.1f, 0.2f, 0.3f, ""},
        {"negative stock", StatementBuilder(code::thk).values({-0.1f}).done(), -0.1f, -0.1f, -0.1f, ""},
        {"a fourth value keeps the three", StatementBuilder(code::thk).values({0.4f, 0.5f, 0.6f, 0.7f}).done(), 0.4f,
         0.5f, 0.6f, error_line(1, 9, eol) + error_line(2, 9, error)},
        {"a word after the first keeps the first",
         StatementBuilder(code::thk).value(0.8f).comma().token(code::on).done(), 0.8f, 0.8f, 0.8f,
         error_line(3, 9, error)},
        {"a word first changes nothing", StatementBuilder(code::thk).token(code::on).done(), 0.8f, 0.8f, 0.8f,
         error_line(4, 9, error)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(motion(c.statement, 9));
        // A fourth value gives two lines, one for the missing end of line and one for THK itself,
        // whereas a word in place of a number gives just the second.
        EXPECT_EQ(take_console(), c.lines);
        EXPECT_EQ(run->motion.ps_thick, c.part);
        EXPECT_EQ(run->motion.ds_thick, c.drive);
        EXPECT_EQ(run->motion.cs_thick, c.check);
    }
}

} // namespace
