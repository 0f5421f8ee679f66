// GO and the contouring statements along lines, circles and points: the surface offsets, the
// choice between two candidates, the drives and their failures.
#include "section2_fixture.h"

#include "contouring.h"
#include "vocab_codes.h"

#include <cmath>

namespace {

using namespace vorl;
using sec2test::entry;
using sec2test::reals_of;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token L1 = token::name_token('L', 1); // y = 2
const Token L2 = token::name_token('L', 2); // x = 10
const Token L3 = token::name_token('L', 3); // y = -20, behind a tool moving +Y from y = 2
const Token L4 = token::name_token('L', 4); // y = 5, parallel to L1
const Token L5 = token::name_token('L', 5); // x = 4
const Token L6 = token::name_token('L', 6); // x = 30
const Token C1 = token::name_token('C', 1); // radius 5 about the origin
const Token C2 = token::name_token('C', 2); // radius 0.3 about (20, 0)
const Token P1 = token::name_token('P', 1); // (30, 0, 0)
const Token E1 = token::name_token('E', 1); // z = -1
const Token E2 = token::name_token('E', 2); // a tilted plane
const Token V1 = token::name_token('V', 1);
const Token Z9 = token::name_token('Z', 9); // never defined

// Messages are shown with an even number of characters. This one has 19 and gets a blank, as do
// the other odd ones below, while "SYNTAX ERROR" has 12 and gets none.
const std::string impossible = "IMPOSSIBLE GEOMETRY ";

// Points and reals are both counted from 1: point 2 is made of reals 4, 5 and 6.
Vec3 point_at(const cl::ClRecord& record, int point)
{
    return {record.real(3 * point - 2), record.real(3 * point - 1), record.real(3 * point)};
}

// A record's n counts words, not reals; a point has three reals of two words each, so n = 6 is one
// point.
int points_of(const cl::ClRecord& record) { return record.n / cl::words_per_point; }

void expect_near(const Vec3& actual, const Vec3& expected, double tolerance = 1e-5)
{
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}

class Contouring : public Section2Test {
protected:
    void SetUp() override
    {
        // The base class has to set up first, because define() and run below depend on what it
        // prepares.
        Section2Test::SetUp();
        // Lines and planes are stored as a normal and a distance: (0, -1, 0, -2) means -y = -2,
        // which is y = 2 with the normal pointing to -Y. The reversed normal lets the offset tests
        // tell the tool's side from the normal's direction.
        define(entry(L1, canon_type::line, {0, -1, 0, -2}));
        define(entry(L2, canon_type::line, {1, 0, 0, 10}));
        define(entry(L3, canon_type::line, {0, 1, 0, -20}));
        define(entry(L4, canon_type::line, {0, 1, 0, 5}));
        define(entry(L5, canon_type::line, {1, 0, 0, 4}));
        define(entry(L6, canon_type::line, {1, 0, 0, 30}));
        define(entry(C1, canon_type::circle, {0, 0, 0, 0, 0, 1, 5}));
        define(entry(C2, canon_type::circle, {20, 0, 0, 0, 0, 1, 0.3f}));
        define(entry(P1, canon_type::point, {30, 0, 0}));
        define(entry(E1, canon_type::line, {0, 0, 1, -1}));
        // The normal has unit length, 0.36 + 0.64 = 1, but a z component, so this is not a
        // vertical plane and cannot serve as a line to drive along.
        define(entry(E2, canon_type::line, {0, 0.6f, 0.8f, 0}));
        define(entry(V1, canon_type::vector, {1, 0, 0}));
        // A diameter of 1 gives the cutter radius 0.5, the distance behind the offsets expected
        // throughout these tests.
        run->motion.cutter.diameter = 1.0f;
    }

    void mode(Token word) { ASSERT_TRUE(motion(StatementBuilder(word).done())); }

    // GFW, GLF, GRT or GBK/drive, [modifier,] check
    static Statement drive(Token major, Token ds, Token cs, Token modifier = 0)
    {
        StatementBuilder b(major);
        b.token(ds).comma();
        if (modifier != 0)
            b.token(modifier).comma();
        return b.token(cs).done();
    }

    // Returns a copy of the canon's entry, so a test can offset it and still find the stored
    // surface unchanged.
    CanonEntry slot(Token name)
    {
        CanonEntry e;
        EXPECT_TRUE(run->canon.fetch(name, e));
        return e;
    }
};

TEST_F(Contouring, LinesAreOffsetToTheSideTheToolIsOnOrThePastSide)
{
    struct Case {
        const char* what;
        Vec3 tool;
        Token modifier;
        Real thickness;
        // Moving the line towards its normal adds to the distance. From (0, 0, 0) the tool is on
        // the normal's side, since 0 > -2, so TO gives -2 + 0.5 = -1.5, which is y = 1.5. From y =
        // 5 it gives -2.5, and PAST swaps the two results.
        Real d; // of y = 2 stored as (0, -1, 0, -2)
    };
    const Case cases[] = {
        {"TO from below", {0, 0, 0}, code::to, 0, -1.5f},
        {"TO from above", {0, 5, 0}, code::to, 0, -2.5f},
        {"TGT as TO", {0, 0, 0}, code::tgt, 0, -1.5f},
        {"PAST from below", {0, 0, 0}, code::past, 0, -2.5f},
        {"PAST from above", {0, 5, 0}, code::past, 0, -1.5f},
        {"ON stays", {0, 0, 0}, code::on, 0.2f, -2},
        {"tool on the line takes the normal's side", {3, 2, 0}, code::to, 0, -1.5f},
        {"thickness adds to the cutter radius", {0, 0, 0}, code::to, 0.25f, -1.25f},
        {"the tool's height plays no part", {0, 0, -50}, code::to, 0, -1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->motion.tool_position = c.tool;
        CanonEntry line = slot(L1);
        EXPECT_TRUE(sec2::offset_surface(*run, c.modifier, line, c.thickness));
        EXPECT_EQ(line.value(4), c.d);
        // Only the distance may change. The normal keeps its direction whichever side the tool is
        // on.
        EXPECT_EQ(line.value(2), -1.0f);
    }
    // The canon keeps its own line.
    EXPECT_EQ(slot(L1).value(4), -2.0f);
    EXPECT_EQ(take_console(), "");
}

TEST_F(Contouring, CirclesGrowUnlessTheToolIsInsideWithToOrOutsideWithPast)
{
    struct Case {
        const char* what;
        Token circle;
        Vec3 tool;
        Token modifier;
        Real radius;
    };
    // The radius grows or shrinks by 0.5. Shrinking C2 would give 0.3 - 0.5 = -0.2, so it grows to
    // 0.8 even where TO from inside or PAST from outside would normally shrink it. TGT grows the
    // circle even from inside, although for a line it works like TO.
    const Case cases[] = {
        {"TO from outside", C1, {8, 0, 0}, code::to, 5.5f},
        {"TO from inside", C1, {1, 1, 3}, code::to, 4.5f},
        {"PAST from outside", C1, {8, 0, 0}, code::past, 4.5f},
        {"PAST from inside", C1, {1, 1, 0}, code::past, 5.5f},
        {"TGT grows", C1, {1, 1, 0}, code::tgt, 5.5f},
        {"ON stays", C1, {1, 1, 0}, code::on, 5.0f},
        {"radius below the offset, inside", C2, {20, 0.1f, 0}, code::to, 0.8f},
        {"radius below the offset, outside", C2, {25, 0, 0}, code::past, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->motion.tool_position = c.tool;
        CanonEntry circle = slot(c.circle);
        EXPECT_TRUE(sec2::offset_surface(*run, c.modifier, circle, 0));
        EXPECT_EQ(circle.value(7), c.radius);
    }
    EXPECT_EQ(take_console(), "");
}

TEST_F(Contouring, SurfacesThatCannotBeOffset)
{
    run->errors.isn = 3;
    CanonEntry line = slot(L1);
    // A sense word is no modifier for a line. The entry must come back with its distance
    // untouched.
    EXPECT_FALSE(sec2::offset_surface(*run, code::clw, line, 0));
    EXPECT_EQ(take_console(), error_line(1, 3, impossible));
    EXPECT_EQ(line.value(4), -2.0f);
    CanonEntry tilted = slot(E2); // not vertical: refused without a message
    EXPECT_FALSE(sec2::offset_surface(*run, code::to, tilted, 0));
    EXPECT_EQ(take_console(), "");
    CanonEntry vector = slot(V1);
    // This message has error number 2, which confirms that the tilted plane before it neither
    // printed nor counted an error.
    EXPECT_FALSE(sec2::offset_surface(*run, code::to, vector, 0));
    EXPECT_EQ(take_console(), error_line(2, 3, impossible));
}

TEST_F(Contouring, CandidateChoiceByTheDirectionOfTravel)
{
    // The line x = 0 crosses circles about the origin at (0, r) and (0, -r); circles about (0, c)
    // put both candidates on the line of travel +Y from the tool.
    struct Case {
        const char* what;
        Vec3 tool, direction;
        Vec3 centre;
        Real radius;
        double expected_y;
    };
    // Centre 3.5 with radius 1.5 gives the candidates y = 2 and y = 5; centre -0.5 with radius 2.5
    // gives 2 and -3. A candidate at the tool is dropped before direction is looked at. So the
    // fourth case picks -3 although it lies behind, and the fifth needs no direction at all.
    const Case cases[] = {
        {"2 and 5 ahead: the nearer", {0, 0, 0}, {0, 1, 0}, {0, 3.5f, 0}, 1.5f, 2},
        {"2 ahead, 3 behind: the one ahead", {0, 0, 0}, {0, 1, 0}, {0, -0.5f, 0}, 2.5f, 2},
        {"3 behind, 2 ahead, the other way", {0, 0, 0}, {0, -1, 0}, {0, -0.5f, 0}, 2.5f, -3},
        {"one at the tool gives way", {0, 2, 0}, {0, 1, 0}, {0, -0.5f, 0}, 2.5f, -3},
        {"one at the tool, with no direction", {0, -3, 0}, {0, 0, 0}, {0, -0.5f, 0}, 2.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->motion.tool_position = c.tool;
        run->motion.forward_direction = c.direction;
        // Built on the spot with name 0 and passed in directly; these surfaces never enter the
        // canon.
        CanonEntry line = entry(0, canon_type::line, {1, 0, 0, 0});
        CanonEntry circle = entry(0, canon_type::circle, {c.centre[0], c.centre[1], 0, 0, 0, 1, c.radius});
        Vec3 q{};
        ASSERT_TRUE(sec2::pick_intersection(*run, line, circle, q));
        EXPECT_NEAR(q[1], c.expected_y, 1e-5);
        ASSERT_TRUE(sec2::pick_intersection(*run, circle, line, q)); // either order
        EXPECT_NEAR(q[1], c.expected_y, 1e-5);
    }
    EXPECT_EQ(take_console(), "");
}

TEST_F(Contouring, CandidatesNeedADirectionOfTravel)
{
    run->errors.isn = 2;
    // With no direction of travel neither (0, 2) nor (0, -2) can be preferred, so the choice fails
    // instead of falling back on one of them.
    run->motion.forward_direction = {0, 0, 0};
    CanonEntry line = entry(0, canon_type::line, {1, 0, 0, 0});
    CanonEntry circle = entry(0, canon_type::circle, {0, 0, 0, 0, 0, 1, 2});
    Vec3 q{};
    EXPECT_FALSE(sec2::pick_intersection(*run, line, circle, q));
    EXPECT_EQ(take_console(), error_line(1, 2, "UNABLE TO COMPUTE TOOL POSTITION"));
    // Two vectors are no pair the contouring drive can intersect: no message of its own.
    CanonEntry vector = slot(V1);
    EXPECT_FALSE(sec2::pick_intersection(*run, vector, line, q));
    EXPECT_EQ(take_console(), "");
}

TEST_F(Contouring, ForwardAlongALineToTheCheckLineInEachMode)
{
    struct Case {
        Token mode;
        Real y;
    };
    // The side comes from where the tool stands, not from TLF or TRG: both put the path at y =
    // 1.5. TON uses the line itself, but its check surface is still offset, so the end stays at x
    // = 9.5 in all three modes.
    for (const Case& c : {Case{code::tlf, 1.5f}, Case{code::trg, 1.5f}, Case{code::ton, 2.0f}}) {
        SCOPED_TRACE(c.mode);
        run->motion.tool_position = {0, 0, 0};
        run->motion.forward_direction = {1, 0, 0};
        // Records pile up over the cases of one test, so each case compares against the count
        // before it.
        std::size_t before = records().size();
        mode(c.mode);
        EXPECT_TRUE(motion(drive(code::gfw, L1, L2), 4));
        std::vector<cl::ClRecord> w = records();
        ASSERT_EQ(w.size(), before + 1);
        EXPECT_EQ(w.back().subtype, 5);
        EXPECT_EQ(reals_of(w.back()), (std::vector<Real>{0, c.y, 0, 9.5f, c.y, 0}));
    }
    // After a completed drive the direction is the end point minus the start point, (9.5, 0, 0)
    // here, and is not scaled to unit length.
    EXPECT_EQ(run->motion.forward_direction, (Vec3{9.5f, 0, 0}));
    // The console also carries the listing of the records written, so only the absence of an error
    // line is checked.
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
}

TEST_F(Contouring, PointsTakeTheirHeightFromThePartSurface)
{
    // The height is the part surface distance plus its thickness: -1 + 0.25 = -0.75, for the start
    // point as well as the end point.
    run->motion.ps_distance = -1.0f;
    run->motion.ps_thick = 0.25f;
    mode(code::tlf);
    EXPECT_TRUE(motion(drive(code::gfw, L1, L2)));
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(reals_of(w[0]), (std::vector<Real>{0, 1.5f, -0.75f, 9.5f, 1.5f, -0.75f}));
}

TEST_F(Contouring, StartPointAtTheToolIsNotRecordedAgain)
{
    mode(code::tlf);
    // The nearest point on the offset line is (3, 1.5), 0.0005 away. That is within the tolerance,
    // so the record holds only the end point.
    run->motion.tool_position = {3, 1.5005f, 0}; // within 0.001 of the offset line
    EXPECT_TRUE(motion(drive(code::gfw, L1, L2)));
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].n, 6);
    EXPECT_EQ(reals_of(w[0]), (std::vector<Real>{9.5f, 1.5f, 0}));
}

TEST_F(Contouring, TurnsComeBeforeTheCheckSurfaceIsSought)
{
    // From (0, 2) moving +X, GRT turns to -Y: the check line y = -20 lies ahead, x = 10 nowhere.
    mode(code::ton);
    run->motion.tool_position = {5, 2, 0};
    EXPECT_TRUE(motion(drive(code::grt, L5, L3), 6));
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(reals_of(w[0]), (std::vector<Real>{4, 2, 0, 4, -19.5f, 0}));
    // GLF then turns to +X and GBK back to -X; the check x = 30 lies behind a tool at x = 4.
    EXPECT_TRUE(motion(drive(code::glf, L3, L2), 7));
    EXPECT_TRUE(motion(drive(code::gbk, L3, L6), 8));
    const std::string console_text = take_console();
    // The two successful drives have put listing lines on the console before the error. Cutting at
    // the first " ****" leaves the error alone.
    EXPECT_EQ(console_text.substr(console_text.find(" ****")),
              error_line(1, 8, "CANNOT FIND CS IN SPECIFIED DIRECTION "));
    // The turn is made before the check surface is looked for and is not undone when that fails,
    // so the next statement starts from the reversed direction. It has unit length here, unlike
    // the direction a completed drive leaves.
    EXPECT_EQ(run->motion.forward_direction, (Vec3{-1, 0, 0})); // stays turned
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(Contouring, CheckLineBehindTheToolWritesNothing)
{
    mode(code::ton);
    run->motion.tool_position = {0, 2, 0};
    run->motion.forward_direction = {0, 1, 0};
    // GFW makes no turn, so travel stays +Y and y = -20 is behind. The start point on the drive
    // line is not written either: a failed drive leaves no partial record.
    EXPECT_TRUE(motion(drive(code::gfw, L5, L3), 2));
    EXPECT_EQ(take_console(), error_line(1, 2, "CANNOT FIND CS IN SPECIFIED DIRECTION "));
    EXPECT_TRUE(records().empty());
}

TEST_F(Contouring, CircleDriveRunsInTheSenseOfTravel)
{
    // From (5.5, 0) on the offset circle of C1 to the offset check line x = 4.5, which it meets at
    // (4.5, +-3.1623): counter-clockwise with travel +Y, clockwise with travel -Y.
    struct Case {
        Vec3 direction;
        double end_y;
    };
    mode(code::tlf);
    // The height of the end follows from the two offset surfaces: 5.5 * 5.5 - 4.5 * 4.5 = 30.25 -
    // 20.25 = 10, so y is plus or minus the square root of 10.
    for (const Case& c : {Case{{0, 1, 0}, std::sqrt(10.0)}, Case{{0, -1, 0}, -std::sqrt(10.0)}}) {
        SCOPED_TRACE(c.direction[1]);
        run->motion.tool_position = {5.5f, 0, 0};
        run->motion.forward_direction = c.direction;
        std::size_t before = records().size();
        EXPECT_TRUE(motion(drive(code::gfw, C1, L5)));
        std::vector<cl::ClRecord> w = records();
        // A circle drive writes two records here: the circle with its seven reals, then the points
        // along the arc.
        ASSERT_EQ(w.size(), before + 2);
        EXPECT_EQ(reals_of(w[before]), (std::vector<Real>{0, 0, 0, 0, 0, 1, 5.5f}));
        const cl::ClRecord& arc = w[before + 1];
        expect_near(point_at(arc, 1), {5.5f, 0, 0}); // the arc begins at S
        // Both senses reach the line x = 4.5, so the sign of the second point's y is what shows
        // that the arc set off in the direction of travel.
        EXPECT_EQ(point_at(arc, 2)[1] > 0, c.end_y > 0);
        expect_near(point_at(arc, points_of(arc)), {4.5f, static_cast<Real>(c.end_y), 0}, 1e-4);
        // Every output point has to lie on the offset circle; the tolerance allows for
        // single-precision rounding.
        for (int i = 1; i <= points_of(arc); ++i)
            EXPECT_NEAR(std::hypot(point_at(arc, i)[0], point_at(arc, i)[1]), 5.5, 2e-5);
    }
}

TEST_F(Contouring, CircleOffsetsFromOutsideAndInside)
{
    mode(code::tlf);
    struct Case {
        const char* what;
        Vec3 tool;
        Real radius;
    };
    // The drive modifier is TO in this mode; the check line x = 4 only stops the arc.
    const Case cases[] = {
        {"outside", {8, 0, 0}, 5.5f},
        {"inside", {2, 0.5f, 0}, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->motion.tool_position = c.tool;
        run->motion.forward_direction = {0, 1, 0};
        std::size_t before = records().size();
        EXPECT_TRUE(motion(drive(code::gfw, C1, L5)));
        std::vector<cl::ClRecord> w = records();
        // At least two, since the arc's points may take more than one record; only the circle
        // record before them is examined.
        ASSERT_GE(w.size(), before + 2);
        EXPECT_EQ(w[before].real(7), c.radius);
    }
}

TEST_F(Contouring, PointDriveRunsAtTheCutterRadiusExceptWithTon)
{
    mode(code::tlf);
    // The tool stands at the leftmost point of a circle of radius 0.5 about P1. The check x = 30
    // with PAST is moved away from the tool to x = 30.5, where it just touches the circle on the
    // far side.
    run->motion.tool_position = {29.5f, 0, 0};
    run->motion.forward_direction = {0, 1, 0};
    EXPECT_TRUE(motion(drive(code::gfw, P1, L6, code::past)));
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(reals_of(w[0]), (std::vector<Real>{30, 0, 0, 0, 0, 1, 0.5f}));
    // Clockwise over the top from (29.5, 0) to (30.5, 0).
    EXPECT_GT(point_at(w[1], 2)[1], 0.0f);
    expect_near(point_at(w[1], points_of(w[1])), {30.5f, 0, 0}, 1e-4);
    mode(code::ton);
    EXPECT_TRUE(motion(drive(code::gfw, P1, L6), 3));
    const std::string console_text = take_console();
    EXPECT_EQ(console_text.substr(console_text.find(" ****")),
              error_line(1, 3, "CANNOT DRIVE A POINT WITH TON ")); // odd length: shown with a blank
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(Contouring, SmallOffsetCircleLowersThePointToleranceForGood)
{
    mode(code::tlf);
    // The offset radius 0.0004 is smaller than the usual point tolerance of 0.001. With that
    // tolerance, points of so small a circle would count as the same point, so the drive brings it
    // down to the radius.
    run->motion.cutter.diameter = 0.0008f; // a point driven at radius 0.0004
    run->motion.tool_position = {29.9996f, 0, 0};
    run->motion.forward_direction = {0, 1, 0};
    EXPECT_TRUE(motion(drive(code::gfw, P1, L6, code::past)));
    EXPECT_EQ(run->tolerances.point_tolerance, 0.0004f);
    // It stays: a start point 0.0005 from the tool is now recorded.
    mode(code::ton);
    // The start point (0, 2) is 0.0005 away, a distance that dropped the start point in the
    // earlier test. Under the lowered tolerance of 0.0004 it counts as a separate point, so the
    // record has two.
    run->motion.tool_position = {0, 2.0005f, 0};
    run->motion.forward_direction = {1, 0, 0};
    std::size_t before = records().size();
    EXPECT_TRUE(motion(drive(code::gfw, L1, L2)));
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), before + 1);
    EXPECT_EQ(points_of(w.back()), 2);
    EXPECT_EQ(run->tolerances.point_tolerance, 0.0004f);
}

TEST_F(Contouring, GoPlacesTheToolAgainstBothSurfacesOnANewPartSurface)
{
    // clang-format off
    EXPECT_TRUE(motion(StatementBuilder(code::go).token(code::to).comma().token(L1).comma().token(code::to).comma()
                           .token(L2).comma().token(code::on).comma().token(E1).done()));
    // clang-format on
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 1u);
    // TO from the origin stops 0.5 short of both lines, at x = 9.5 and y = 1.5. The height is that
    // of the plane z = -1 with ON, so the cutter radius does not enter into it.
    EXPECT_EQ(reals_of(w[0]), (std::vector<Real>{9.5f, 1.5f, -1}));
    EXPECT_EQ(run->motion.ps_modifier, code::on);
    EXPECT_EQ(run->motion.ps_distance, -1.0f);
    // Defaults: TO for both surfaces, the part surface as it is.
    run->motion.tool_position = {20, 0, 0};
    EXPECT_TRUE(motion(StatementBuilder(code::go).token(L1).comma().token(code::past).comma().token(L2).done()));
    w = records();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(reals_of(w[1]), (std::vector<Real>{9.5f, 1.5f, -1}));
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
}

TEST_F(Contouring, GoRefusals)
{
    const std::string syntax = "SYNTAX ERROR";
    struct Case {
        const char* what;
        Statement statement;
        std::string lines;
    };
    // All cases share one error reporter, so their numbers run on and a case added in the middle
    // shifts those after it. The unknown name prints nothing and uses no number. A vector gets
    // past the syntax check and is refused only as geometry.
    const Case cases[] = {
        {"a sense word for the drive",
         StatementBuilder(code::go).token(code::clw).comma().token(L1).comma().token(L2).done(),
         error_line(1, 5, syntax)},
        {"TGT for the check", StatementBuilder(code::go).token(L1).comma().token(code::tgt).comma().token(L2).done(),
         error_line(2, 5, syntax)},
        {"a circle for the part surface",
         StatementBuilder(code::go).token(L1).comma().token(L2).comma().token(C1).done(), error_line(3, 5, syntax)},
        {"TGT for the part surface",
         StatementBuilder(code::go).token(L1).comma().token(L2).comma().token(code::tgt).comma().token(E1).done(),
         error_line(4, 5, syntax)},
        {"a number for the drive", StatementBuilder(code::go).value(3).comma().token(L2).done(),
         error_line(5, 5, syntax)},
        {"a vector for the check", StatementBuilder(code::go).token(L1).comma().token(V1).done(),
         error_line(6, 5, impossible)},
        {"parallel drive and check", StatementBuilder(code::go).token(L1).comma().token(L4).done(),
         error_line(7, 5, impossible)},
        {"unknown check", StatementBuilder(code::go).token(L1).comma().token(Z9).done(), ""},
        {"missing comma", StatementBuilder(code::go).token(L1).token(L2).done(),
         error_line(8, 5, "COMMA EXPECTED; NOT FOUND ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is true for refused statements too, so the failure shows only in the console
        // text and in the missing records.
        EXPECT_TRUE(motion(c.statement, 5));
        EXPECT_EQ(take_console(), c.lines);
    }
    EXPECT_TRUE(records().empty());
    // One refused statement names E1 as part surface, yet the distance is still 0: a GO that fails
    // must not leave a new part surface behind.
    EXPECT_EQ(run->motion.ps_distance, 0.0f);
}

TEST_F(Contouring, ContouringRefusals)
{
    struct Case {
        const char* what;
        Statement statement;
        std::string lines;
    };
    // Unknown names and the tilted plane are refused without a message and without using an error
    // number, so the last case is number 4. That case reads L2 as the check surface, since it is
    // no modifier word, and so finds L5 where the statement should end.
    const Case cases[] = {
        {"parallel check line", drive(code::gfw, L1, L4), error_line(1, 4, impossible)},
        {"a word that no line takes", drive(code::gfw, L1, L2, code::clw), error_line(2, 4, impossible)},
        {"a vector to drive", drive(code::gfw, V1, L2), error_line(3, 4, impossible)},
        {"unknown drive", drive(code::gfw, Z9, L2), ""},
        {"unknown check", drive(code::gfw, L1, Z9), ""},
        {"a tilted drive plane", drive(code::gfw, E2, L2), ""},
        {"something after the check", StatementBuilder(code::gfw).token(L1).comma().token(L2).comma().token(L5).done(),
         error_line(4, 4, "EOL EXPECTED; NOT FOUND ")},
    };
    // Set once before the loop; the refused statements leave the mode as it is, and they must not
    // write records either.
    mode(code::tlf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(motion(c.statement, 4));
        EXPECT_EQ(take_console(), c.lines);
    }
    EXPECT_TRUE(records().empty());
}

TEST_F(Contouring, ModeStatementsTakeNoArguments)
{
    // TON is the mode in force before any mode statement has been given.
    EXPECT_EQ(run->contouring_mode, code::ton);
    mode(code::tlf);
    EXPECT_EQ(run->contouring_mode, code::tlf);
    // The end of the statement is checked before the mode changes, so a TON with an argument is
    // reported and TLF stays in force.
    EXPECT_TRUE(motion(StatementBuilder(code::ton).value(1).done(), 2));
    EXPECT_EQ(take_console(), error_line(1, 2, "EOL EXPECTED; NOT FOUND "));
    EXPECT_EQ(run->contouring_mode, code::tlf);
}

} // namespace
