// The arc generator and ARC: chords within the tolerance, records of 85 points, the circle record,
// the start and end forms of ARC and what the statement refuses.
#include "section2_fixture.h"

#include "arc_motion.h"
#include "vocab_codes.h"

#include <cmath>

namespace {

using namespace vorl;
using sec2::Circle;
using sec2test::entry;
using sec2test::reals_of;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token C1 = token::name_token('C', 1);
const Token C2 = token::name_token('C', 2);
const Token L1 = token::name_token('L', 1);
const Token E1 = token::name_token('E', 1);
const Token E2 = token::name_token('E', 2);
const Token P1 = token::name_token('P', 1);
const Token P2 = token::name_token('P', 2);
const Token Z9 = token::name_token('Z', 9); // never defined

const double pi = 3.14159265358979;

Vec3 point_at(const cl::ClRecord& record, int point)
{
    return {record.real(3 * point - 2), record.real(3 * point - 1), record.real(3 * point)};
}

int points_of(const cl::ClRecord& record) { return record.n / cl::words_per_point; }

double radius_of(const Vec3& p, double cx, double cy) { return std::hypot(p[0] - cx, p[1] - cy); }

// The height of the chord between two points of a circle above its middle: r - |midpoint - C|.
double chord_height(const Vec3& a, const Vec3& b, double cx, double cy, double r)
{
    return r - std::hypot((a[0] + b[0]) / 2 - cx, (a[1] + b[1]) / 2 - cy);
}

Circle circle(Real x, Real y, Real r)
{
    Circle c;
    c.centre = {x, y, 0.0f};
    c.radius = r;
    return c;
}

using ArcGenerator = Section2Test;

TEST_F(ArcGenerator, PolarAnglesRunFromZeroUpToTwoPi)
{
    struct Case {
        Real x, y;
        double angle;
    };
    const Case cases[] = {
        // clang-format off
        {0, 0, 0.0},      {1, 0, 0.0},           {0, 1, pi / 2},          {-1, 0, pi},
        {0, -1, 1.5 * pi}, {1, -1, 1.75 * pi},   {-3, 4, pi - std::atan(4.0 / 3.0)},
        // clang-format on
        {1, -1e-7f, 2 * pi}, // just below the +X axis: nearly a full turn, never negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Real a = sec2::polar_angle(c.x, c.y);
        EXPECT_NEAR(a, c.angle, 1e-6);
        EXPECT_GE(a, 0.0f);
        EXPECT_LE(a, 6.2831855f);
    }
}

TEST_F(ArcGenerator, QuarterCircleOfRadiusTenIsFiftySevenPointsInOneRecord)
{
    // Step angle 2 atan2(sqrt(r^2 - (r - tol)^2), r) = 0.02828: 90 degrees are 55.5 steps, so 56.
    Real tol = 0.001f, start = 0.0f, end = 1.5707963f;
    Circle c = circle(0, 0, 10);
    ASSERT_TRUE(sec2::arc_generate(*run, tol, start, end, 0.0f, c, code::ccw));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].type, 3);
    EXPECT_EQ(written[0].subtype, 0);
    EXPECT_EQ(reals_of(written[0]), (std::vector<Real>{0, 0, 0, 0, 0, 1, 10}));
    const cl::ClRecord& arc = written[1];
    EXPECT_EQ(arc.type, 5);
    EXPECT_EQ(arc.subtype, 5);
    ASSERT_EQ(points_of(arc), 57);
    EXPECT_NEAR(point_at(arc, 1)[0], 10.0, 1e-6);
    EXPECT_NEAR(point_at(arc, 1)[1], 0.0, 1e-6);
    EXPECT_NEAR(point_at(arc, 57)[0], 0.0, 1e-4);
    EXPECT_NEAR(point_at(arc, 57)[1], 10.0, 1e-4);
    for (int i = 1; i <= 57; ++i) {
        EXPECT_NEAR(radius_of(point_at(arc, i), 0, 0), 10.0, 2e-5) << "point " << i;
        EXPECT_EQ(point_at(arc, i)[2], 0.0f); // on the initial part surface z = 0
        if (i > 1) {
            EXPECT_LE(chord_height(point_at(arc, i - 1), point_at(arc, i), 0, 0, 10), 0.001) << "chord " << i;
        }
    }
    EXPECT_EQ(tol, 0.001f);
    // The start angle is left one step past the end; the direction is the last chord's.
    EXPECT_NEAR(start, 1.5707963 * 57 / 56, 1e-5);
    const Vec3& fd = run->motion.forward_direction;
    EXPECT_NEAR(std::hypot(fd[0], fd[1]), 1.0, 1e-6);
    EXPECT_LT(fd[0], -0.99);
    EXPECT_EQ(run->motion.tool_position, point_at(arc, 57));
}

TEST_F(ArcGenerator, FullCircleOfRadiusHundredSplitsAtEightyFivePoints)
{
    // In REAL, r - tol = 99.9999 keeps few of its digits in r^2 - h^2: the step angle is 0.0027951
    // rather than 0.0028284, 2248 steps, 2249 points: 26 records of 85 and one of 39.
    Real tol = 0.0001f, start = 0.0f, end = 6.283185f;
    Circle c = circle(5, -5, 100);
    ASSERT_TRUE(sec2::arc_generate(*run, tol, start, end, 0.0f, c, code::ccw));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 28u);
    EXPECT_EQ(written[0].type, 3);
    int total = 0;
    for (std::size_t k = 1; k < written.size(); ++k) {
        SCOPED_TRACE("record " + std::to_string(k));
        EXPECT_EQ(written[k].type, 5);
        EXPECT_EQ(written[k].subtype, k == 1 ? 5 : 6);
        EXPECT_EQ(points_of(written[k]), k + 1 < written.size() ? 85 : 39);
        EXPECT_EQ(written[k].n % cl::words_per_point, 0);
        total += points_of(written[k]);
    }
    EXPECT_EQ(total, 2249);
    // The continuation goes on where the record before it stopped: one chord further.
    const Vec3 last_of_first = point_at(written[1], 85);
    const Vec3 first_of_second = point_at(written[2], 1);
    EXPECT_NEAR(std::hypot(first_of_second[0] - last_of_first[0], first_of_second[1] - last_of_first[1]),
                100 * 6.283185 / 2248, 1e-3);
    const Vec3 last = point_at(written.back(), 39);
    // Each angle is the one before plus the step, in REAL: after 2248 steps the circle closes
    // to within 1.5E-4 of a radian.
    EXPECT_NEAR(last[0], 105.0, 1e-3);
    EXPECT_NEAR(last[1], -5.0, 0.02);
}

TEST_F(ArcGenerator, RadiusBelowTheToleranceLowersItInTheCallersStorage)
{
    Real tol = 0.001f, start = 0.0f, end = 3.14159f;
    Circle c = circle(0, 0, 0.0005f);
    ASSERT_TRUE(sec2::arc_generate(*run, tol, start, end, 0.0f, c, code::ccw));
    EXPECT_EQ(tol, 0.0005f);
    // A chord as high as the radius spans a right angle: half a turn in two steps.
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(points_of(written[1]), 3);
}

TEST_F(ArcGenerator, CutterSideFactorOffsetsTheRadius)
{
    run->motion.cutter.diameter = 2.0f;
    for (Real k : {-1.0f, 0.0f, 1.0f}) {
        Real tol = 0.01f, start = 0.0f, end = 1.0f;
        Circle c = circle(0, 0, 10);
        ASSERT_TRUE(sec2::arc_generate(*run, tol, start, end, k, c, code::ccw));
        EXPECT_EQ(c.radius, 10.0f + k);
    }
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 6u);
    EXPECT_EQ(written[0].real(7), 9.0f);
    EXPECT_EQ(written[2].real(7), 10.0f);
    EXPECT_EQ(written[4].real(7), 11.0f);
    EXPECT_NEAR(point_at(written[5], 1)[0], 11.0, 1e-6);
}

TEST_F(ArcGenerator, ClockwiseAndCounterClockwiseCoverComplementaryParts)
{
    Real tol = 0.001f;
    Real start = 0.0f, end = 1.5707963f;
    Circle c = circle(0, 0, 10);
    ASSERT_TRUE(sec2::arc_generate(*run, tol, start, end, 0.0f, c, code::ccw));
    start = 0.0f;
    end = 1.5707963f;
    c = circle(0, 0, 10);
    ASSERT_TRUE(sec2::arc_generate(*run, tol, start, end, 0.0f, c, code::clw));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 5u); // circle, 57 points; circle, 85 and 83 points
    const cl::ClRecord& ccw = written[1];
    for (int i = 1; i <= points_of(ccw); ++i) {
        const Vec3 p = point_at(ccw, i);
        EXPECT_TRUE(p[0] >= -1e-4f && p[1] >= -1e-4f) << "counter-clockwise point " << i;
    }
    // Clockwise from 0 down to -270 degrees: through the lower half, never inside the first quadrant.
    std::vector<Vec3> clw;
    for (std::size_t k = 3; k < 5; ++k)
        for (int i = 1; i <= points_of(written[k]); ++i)
            clw.push_back(point_at(written[k], i));
    EXPECT_EQ(written[3].subtype, 5);
    EXPECT_EQ(written[4].subtype, 6);
    ASSERT_EQ(clw.size(), 168u); // 270 degrees in 167 steps
    EXPECT_LT(clw[1][1], 0.0f);
    for (std::size_t i = 1; i + 1 < clw.size(); ++i)
        EXPECT_FALSE(clw[i][0] > 1e-4f && clw[i][1] > 1e-4f) << "clockwise point " << i;
    EXPECT_NEAR(clw.back()[0], 0.0, 1e-3);
    EXPECT_NEAR(clw.back()[1], 10.0, 1e-3);
    // Together the two sweeps are one turn: 56 + 167 steps against 222 for the full circle.
    EXPECT_EQ(points_of(ccw) - 1 + static_cast<int>(clw.size()) - 1, 223);
}

TEST_F(ArcGenerator, CircleRecordFollowsTheOutputTransformation)
{
    run->motion.transform.rotation = {0, -1, 0, 1, 0, 0, 0, 0, 1}; // a quarter turn about Z
    run->motion.transform.translation = {10, 20, 30};
    run->motion.transform_active = true;
    Circle c = circle(1, 2, 5);
    c.centre[2] = 3.0f;
    c.axis = {1, 0, 0};
    sec2::write_circle_record(*run, c);
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].n, 14);
    EXPECT_EQ(reals_of(written[0]), (std::vector<Real>{8, 21, 33, 0, 1, 0, 5}));
}

TEST_F(ArcGenerator, FailuresReportAndKeepWhatWasWritten)
{
    const std::string failed = "ARC GENERATION FAILED ";
    struct Case {
        const char* what;
        Vec3 ps_normal;
        Vec3 axis;
        Real diameter, k, tol;
        std::string lines;
        std::size_t records; // the circle record stays when the points fail
    };
    const Case cases[] = {
        {"part surface at right angles to the circle", {1, 0, 0}, {0, 0, 1}, 0, 0, 0.001f, error_line(1, 4, failed), 0},
        {"circle tilted 80 degrees", {0, 0, 1}, {0.9848078f, 0, 0.1736481f}, 0, 0, 0.001f, error_line(2, 4, failed), 0},
        {"offset radius below 0", {0, 0, 1}, {0, 0, 1}, 30, -1, 0.001f, error_line(3, 4, failed), 0},
        {"offset radius 0", {0, 0, 1}, {0, 0, 1}, 20, -1, 0.001f, error_line(4, 4, failed), 0},
        {"no tolerance", {0, 0, 1}, {0, 0, 1}, 0, 0, 0.0f, error_line(5, 4, failed), 0},
        // clang-format off
        {"part surface not solvable", {1, 0, 0}, {1, 0, 0}, 0, 0, 0.001f,
         error_line(6, 4, "PART SURFACE CALCULATION FAILED ") + error_line(7, 4, failed), 1},
        // clang-format on
    };
    std::size_t expected_records = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->errors.isn = 4;
        run->motion.ps_normal = c.ps_normal;
        run->motion.cutter.diameter = c.diameter;
        Real tol = c.tol, start = 0.0f, end = 1.0f;
        Circle arc = circle(0, 0, 10);
        arc.axis = c.axis;
        EXPECT_FALSE(sec2::arc_generate(*run, tol, start, end, c.k, arc, code::ccw));
        // The circle record written before the points failed is listed before the messages.
        const std::string console_text = take_console();
        ASSERT_GE(console_text.size(), c.lines.size());
        EXPECT_EQ(console_text.substr(console_text.size() - c.lines.size()), c.lines);
        EXPECT_EQ(console_text.size() > c.lines.size(), c.records > 0);
        expected_records += c.records;
        EXPECT_EQ(records().size(), expected_records);
        EXPECT_EQ(tol, c.tol);
    }
}

TEST_F(ArcGenerator, TooManyChordsAreRefused)
{
    Real tol = 1.0e-6f, start = 0.0f, end = 1.0e6f; // tens of thousands of turns
    Circle c = circle(0, 0, 1000);
    run->errors.isn = 2;
    EXPECT_FALSE(sec2::arc_generate(*run, tol, start, end, 0.0f, c, 0));
    EXPECT_EQ(take_console(), error_line(1, 2, "ARC GENERATION FAILED "));
    EXPECT_TRUE(records().empty());
}

class ArcStatement : public Section2Test {
protected:
    void SetUp() override
    {
        Section2Test::SetUp();
        define(entry(C1, canon_type::circle, {0, 0, 0, 0, 0, 1, 10}));
        define(entry(C2, canon_type::circle, {30, 0, 7, 0, 0, 1, 5})); // centre z is dropped
        define(entry(L1, canon_type::line, {0, -1, 0, -10}));          // y = 10, touching C1
        define(entry(E1, canon_type::line, {0, 0, 1, -3}));            // z = -3
        define(entry(E2, canon_type::line, {1, 0, 0, 0}));             // x = 0, vertical
        define(entry(P1, canon_type::point, {20, 0, 0}));
        define(entry(P2, canon_type::point, {0, -10, 4}));
    }

    // ARC/tol, then the arguments after it, each after a comma.
    static StatementBuilder arc(Real tol) { return std::move(StatementBuilder(code::arc).value(tol)); }

    // The points of the statement's motion records, after its circle record.
    std::vector<Vec3> arc_points(std::size_t from)
    {
        std::vector<Vec3> points;
        std::vector<cl::ClRecord> written = records();
        for (std::size_t k = from; k < written.size(); ++k)
            if (written[k].type == 5)
                for (int i = 1; i <= points_of(written[k]); ++i)
                    points.push_back(point_at(written[k], i));
        return points;
    }
};

TEST_F(ArcStatement, StartsAndEndsByAngleAndSense)
{
    EXPECT_TRUE(motion(
        arc(0.1f).comma().token(code::ccw).comma().values({0, 90}).comma().token(code::on).comma().token(C1).done()));
    std::vector<Vec3> quarter = arc_points(0);
    EXPECT_NEAR(quarter.front()[0], 10.0, 1e-5);
    EXPECT_NEAR(quarter.back()[1], 10.0, 1e-4);
    EXPECT_NEAR(quarter.back()[0], 0.0, 1e-3);
    // Without a sense word the sign of end - start decides: from 90 back to 0 runs clockwise.
    std::size_t before = records().size();
    EXPECT_TRUE(motion(arc(0.1f).comma().values({90, 0}).comma().token(code::on).comma().token(C1).done()));
    std::vector<Vec3> back = arc_points(before);
    EXPECT_NEAR(back.front()[1], 10.0, 1e-4);
    EXPECT_NEAR(back.back()[0], 10.0, 1e-4);
    EXPECT_EQ(back.size(), quarter.size());
    for (const Vec3& p : back)
        EXPECT_GE(p[1], -1e-3f);
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
}

TEST_F(ArcStatement, FullCircleWithoutAnEnd)
{
    EXPECT_TRUE(motion(
        arc(0.1f).comma().token(code::ccw).comma().value(90).comma().token(code::outside).comma().token(C2).done()));
    std::vector<cl::ClRecord> written = records();
    ASSERT_GE(written.size(), 2u);
    // The centre is taken at z 0 and the radius grows by the cutter radius (0 here).
    EXPECT_EQ(reals_of(written[0]), (std::vector<Real>{30, 0, 0, 0, 0, 1, 5}));
    std::vector<Vec3> points = arc_points(1);
    EXPECT_NEAR(points.front()[0], 30.0, 1e-4);
    EXPECT_NEAR(points.front()[1], 5.0, 1e-5);
    EXPECT_NEAR(points.back()[0], points.front()[0], 1e-4);
    EXPECT_NEAR(points.back()[1], points.front()[1], 1e-4);
    EXPECT_LT(points[1][0], 30.0f); // counter-clockwise from the top: toward -X
}

TEST_F(ArcStatement, StartAtThePointTheCircleTouchesALine)
{
    run->motion.cutter.diameter = 2.0f;
    // clang-format off
    EXPECT_TRUE(motion(arc(0.1f).comma().token(code::tgt).comma().token(L1).comma().value(180).comma()
                           .token(code::inside).comma().token(C1).done()));
    // clang-format on
    std::vector<cl::ClRecord> written = records();
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0].real(7), 9.0f); // inside: 10 - 1
    std::vector<Vec3> points = arc_points(1);
    EXPECT_NEAR(points.front()[0], 0.0, 1e-5);
    EXPECT_NEAR(points.front()[1], 9.0, 1e-5);
    EXPECT_NEAR(points.back()[0], -9.0, 1e-4);
    EXPECT_NEAR(points.back()[1], 0.0, 1e-3);
}

TEST_F(ArcStatement, StartAtTheToolAndEndAtAPoint)
{
    run->motion.tool_position = {10, 10, 0}; // seen from C1 at 45 degrees
    // clang-format off
    EXPECT_TRUE(motion(arc(0.1f).comma().token(code::ccw).comma().token(code::present_position).comma().token(P2)
                           .comma().token(code::on).comma().token(C1).done()));
    // clang-format on
    std::vector<Vec3> points = arc_points(1);
    EXPECT_NEAR(points.front()[0], 10 * std::cos(pi / 4), 1e-5);
    EXPECT_NEAR(points.front()[1], 10 * std::sin(pi / 4), 1e-5);
    EXPECT_NEAR(points.back()[0], 0.0, 1e-3); // P2 lies at 270 degrees
    EXPECT_NEAR(points.back()[1], -10.0, 1e-4);
}

TEST_F(ArcStatement, TangentStartsLeaveTheToolAlongTheTangent)
{
    // From P1 (20, 0) to a path circle of radius R the tangent touches at acos(R / 20) either side.
    struct Case {
        const char* what;
        Token side_word, tangent_word, sense, cutter_side;
        Real diameter;
        double radius;
        double angle;
    };
    const Case cases[] = {
        {"left of a circle driven on", code::left, code::left, code::ccw, code::on, 0, 10, std::acos(0.5)},
        {"right of a circle driven on", code::right, code::right, code::clw, code::on, 0, 10, -std::acos(0.5)},
        {"left of the path outside the circle", code::left, code::left, code::ccw, code::outside, 2, 11,
         std::acos(0.55)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->motion.cutter.diameter = c.diameter;
        run->motion.tool_position = {20, 0, 0};
        std::size_t before = records().size();
        // clang-format off
        EXPECT_TRUE(motion(arc(0.1f).comma().token(c.sense).comma().token(c.tangent_word).comma().value(90)
                               .comma().token(c.cutter_side).comma().token(C1).done()));
        // clang-format on
        std::vector<Vec3> points = arc_points(before);
        ASSERT_FALSE(points.empty());
        const Vec3 t = points.front();
        EXPECT_NEAR(t[0], c.radius * std::cos(c.angle), 1e-4);
        EXPECT_NEAR(t[1], c.radius * std::sin(c.angle), 1e-4);
        // The move from the tool to the first point is at right angles to the radius there.
        EXPECT_NEAR((t[0] - 20) * t[0] + t[1] * t[1], 0.0, 1e-3);
    }
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
}

TEST_F(ArcStatement, PartSurfaceGivenInTheStatementStaysForGood)
{
    // clang-format off
    EXPECT_TRUE(motion(arc(0.1f).comma().token(code::ccw).comma().values({0, 90}).comma().token(code::on).comma()
                           .token(E1).comma().token(code::on).comma().token(C1).done()));
    // clang-format on
    EXPECT_EQ(run->motion.ps_modifier, code::on);
    EXPECT_EQ(run->motion.ps_distance, -3.0f);
    EXPECT_EQ(run->motion.ps_normal, (Vec3{0, 0, 1}));
    for (const Vec3& p : arc_points(1))
        EXPECT_EQ(p[2], -3.0f);
    // A later arc without a part surface of its own stands on it too.
    std::size_t before = records().size();
    EXPECT_TRUE(motion(arc(0.1f).comma().values({0, 45}).comma().token(code::on).comma().token(C1).done()));
    for (const Vec3& p : arc_points(before))
        EXPECT_EQ(p[2], -3.0f);
}

TEST_F(ArcStatement, BadInputWritesNothing)
{
    const std::string bad = "BAD INPUT DATA";
    const std::string comma = "COMMA EXPECTED; NOT FOUND ";
    struct Case {
        const char* what;
        Statement statement;
        std::string shown;
    };
    auto on_c1 = [](StatementBuilder b) { return b.comma().token(code::on).comma().token(C1).done(); };
    const Case cases[] = {
        {"tolerance not a number", on_c1(std::move(StatementBuilder(code::arc).token(P1).comma().token(code::ccw))),
         bad},
        {"no end and no sense", on_c1(arc(0.1f).comma().value(0)), bad},
        {"second sense word", on_c1(arc(0.1f).comma().token(code::ccw).comma().token(code::clw).comma().value(0)), bad},
        {"start by an unknown name", on_c1(arc(0.1f).comma().token(Z9)), bad},
        {"start by a line without TGT", on_c1(arc(0.1f).comma().token(L1).comma().value(90)), bad},
        {"start by another word", on_c1(arc(0.1f).comma().token(code::past).comma().value(90)), bad},
        {"TGT with a circle", on_c1(arc(0.1f).comma().token(code::tgt).comma().token(C2).comma().value(90)), bad},
        {"end by a line without TGT", on_c1(arc(0.1f).comma().value(0).comma().token(L1)), bad},
        // clang-format off
        {"side word not a side", arc(0.1f).comma().token(code::ccw).comma().value(0).comma().token(code::past).comma().token(C1).done(), bad},
        {"part surface modifier PAST", arc(0.1f).comma().token(code::ccw).comma().value(0).comma().token(code::past).comma()
             .token(E1).comma().token(code::on).comma().token(C1).done(), bad},
        {"part surface not a plane", arc(0.1f).comma().token(code::ccw).comma().value(0).comma().token(code::on).comma()
             .token(C1).comma().token(code::on).comma().token(C1).done(), bad},
        {"a line for the circle", arc(0.1f).comma().token(code::ccw).comma().value(0).comma().token(code::on).comma().token(L1).done(), bad},
        {"a number for the side", arc(0.1f).comma().token(code::ccw).comma().value(0).comma().value(5).comma().token(C1).done(), bad},
        {"statement ends before the circle", arc(0.1f).comma().token(code::ccw).comma().value(0).comma().token(code::on).done(),
         comma},
        // clang-format on
        {"missing comma", StatementBuilder(code::arc).value(0.1f).token(code::ccw).done(), comma},
        {"nothing after the tolerance", arc(0.1f).done(), comma},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(motion(c.statement, 6));
        EXPECT_EQ(take_console(), error_line(++number, 6, c.shown));
    }
    EXPECT_TRUE(records().empty());
}

TEST_F(ArcStatement, TangentStartFromInsideThePathIsBadInput)
{
    run->motion.tool_position = {3, 4, 0}; // 5 from the centre of a path of radius 10
    // clang-format off
    EXPECT_TRUE(motion(arc(0.1f).comma().token(code::ccw).comma().token(code::left).comma().value(90).comma()
                           .token(code::on).comma().token(C1).done(), 3));
    // clang-format on
    EXPECT_EQ(take_console(), error_line(1, 3, "BAD INPUT DATA"));
    EXPECT_TRUE(records().empty());
}

TEST_F(ArcStatement, GenerationFailureTakesTheStatementWithOneMessage)
{
    // Taken, the statement is not refused again as a post-processor statement naming a circle.
    struct Case {
        const char* what;
        Real diameter;
        Statement statement;
    };
    // clang-format off
    const Case cases[] = {
        // C1 has radius 10: a cutter of 20.5 inside it leaves the path a radius of -0.25.
        {"cutter larger than the circle", 20.5f,
         arc(0.1f).comma().token(code::ccw).comma().values({0, 90}).comma().token(code::inside).comma().token(C1).done()},
        {"tolerance 0", 2.0f,
         arc(0.0f).comma().token(code::ccw).comma().values({0, 90}).comma().token(code::on).comma().token(C1).done()},
    };
    // clang-format on
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->motion.cutter.diameter = c.diameter;
        EXPECT_TRUE(motion(c.statement, 7));
        EXPECT_EQ(take_console(), error_line(++number, 7, "ARC GENERATION FAILED "));
    }
    EXPECT_TRUE(records().empty());
    // The part surface of the statement is set before the arc is laid out; a vertical one fails it.
    // clang-format off
    EXPECT_TRUE(motion(arc(0.1f).comma().token(code::ccw).comma().values({0, 90}).comma().token(code::on).comma()
                           .token(E2).comma().token(code::on).comma().token(C1).done(), 9));
    // clang-format on
    EXPECT_EQ(take_console(), error_line(++number, 9, "ARC GENERATION FAILED "));
    EXPECT_EQ(run->motion.ps_normal, (Vec3{1, 0, 0}));
    EXPECT_TRUE(records().empty());
}

} // namespace
