// Splines in contouring: the tool's side of a spline, the drive along the offset spline in steps
// from its radius of curvature, its records and its failures.
#include "section2_fixture.h"

#include "contouring.h"
#include "spline_drive.h"
#include "spline_geometry.h"
#include "vocab_codes.h"

#include <cmath>

namespace {

using namespace vorl;
using sec2test::entry;
using sec2test::reals_of;
using sec2test::Section2Test;
using sec2test::SplineCurve;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token S1 = token::name_token('S', 1); // straight, (0, 0) to (20, 0)
const Token S2 = token::name_token('S', 2); // an arch from (0, 0) up and over to (10, 0)
const Token R1 = token::name_token('R', 1); // a reference to a line: no spline at its end
const Token R2 = token::name_token('R', 2); // S2 moved 3 to its right, past its tightest bend
const Token L1 = token::name_token('L', 1); // x = 15
const Token L2 = token::name_token('L', 2); // x = 3
const Token L3 = token::name_token('L', 3); // x = 9
const Token C1 = token::name_token('C', 1); // radius 2 about (12, 0)

Vec3 point_at(const cl::ClRecord& record, int point)
{
    return {record.real(3 * point - 2), record.real(3 * point - 1), record.real(3 * point)};
}

int points_of(const cl::ClRecord& record) { return record.n / cl::words_per_point; }

Word spline_type(int points) { return canon_type::make(canon_type::spline_code, 10 * points + 2); }

// A spline reference to the entry at index with an offset.
CanonEntry reference(Token name, Token base, int index, Real offset)
{
    CanonEntry r;
    r.set_header(name, canon_type::spline_reference);
    r.words[2] = static_cast<Word>(base);
    r.words[3] = static_cast<Word>(index);
    r.set_value(2, offset);
    return r;
}

class SplineDrive : public Section2Test {
protected:
    void SetUp() override
    {
        Section2Test::SetUp();
        define(entry(S1, spline_type(2), {0, 0, 1, 0, 20, 20, 0, 1, 0, 0}));
        // Tangents (0, 1) and (0, -1) over a chord of 10: y = 10 w (1 - w), x = 30 w^2 - 20 w^3;
        // radius of curvature 1.67 at the ends, 11.25 at the top (5, 2.5).
        define(entry(S2, spline_type(2), {0, 0, 0, 1, 10, 10, 0, 0, -1, 0}));
        define(entry(L1, canon_type::line, {1, 0, 0, 15}));
        define(entry(L2, canon_type::line, {1, 0, 0, 3}));
        define(entry(L3, canon_type::line, {1, 0, 0, 9}));
        define(entry(C1, canon_type::circle, {12, 0, 0, 0, 0, 1, 2}));
        define(reference(R1, L1, run->canon.lookup(L1), 0));
        define(reference(R2, S2, run->canon.lookup(S2), -3));
        run->motion.cutter.diameter = 1.0f;
    }

    void mode(Token word) { ASSERT_TRUE(motion(StatementBuilder(word).done())); }

    static Statement gfw(Token ds, Token cs) { return StatementBuilder(code::gfw).token(ds).comma().token(cs).done(); }

    CanonEntry slot(Token name)
    {
        CanonEntry e;
        EXPECT_TRUE(run->canon.fetch(name, e));
        return e;
    }

    std::vector<Vec3> motion_points()
    {
        std::vector<Vec3> points;
        for (const cl::ClRecord& r : records())
            if (r.type == 5)
                for (int i = 1; i <= points_of(r); ++i)
                    points.push_back(point_at(r, i));
        return points;
    }
};

TEST_F(SplineDrive, OffsetGoesToTheSideTheToolStandsOn)
{
    struct Case {
        const char* what;
        Vec3 tool;
        Token modifier;
        Real thickness;
        Real offset; // positive: to the left of the spline's direction
    };
    const Case cases[] = {
        {"left with TO", {5, 3, 0}, code::to, 0, 0.5f},
        {"right with TO", {5, -3, 0}, code::to, 0, -0.5f},
        {"left with PAST: the other side", {5, 3, 0}, code::past, 0, -0.5f},
        {"right with PAST", {5, -3, 0}, code::past, 0, 0.5f},
        {"the height plays no part", {5, 3, -5}, code::to, 0, 0.5f},
        {"on the spline: the left", {5, 0, 0}, code::to, 0, 0.5f},
        {"thickness adds to the radius", {5, -3, 0}, code::to, 0.25f, -0.75f},
        {"ON leaves it", {5, -3, 0}, code::on, 0.25f, 0},
        // No foot point at all: the side of the nearer end's normal, which the tool is on.
        {"beyond the end, to the left", {25, 3, 0}, code::to, 0, 0.5f},
        {"before the start, to the right", {-4, -3, 0}, code::to, 0, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run->motion.tool_position = c.tool;
        CanonEntry spline = slot(S1);
        EXPECT_TRUE(sec2::offset_surface(*run, c.modifier, spline, c.thickness));
        EXPECT_EQ(spline.value(2), c.offset);
        EXPECT_EQ(spline.words[3], run->canon.lookup(S1)); // the slot keeps its own reference
    }
    EXPECT_EQ(take_console(), "");
}

TEST_F(SplineDrive, ChainedOffsetsCountForTheSideButTheSlotKeepsItsOwn)
{
    // R2 lies 3 to the right of S2; a tool standing right of R2 is offset further right.
    define(reference(token::name_token('R', 3), S2, run->canon.lookup(S2), 1));
    run->motion.tool_position = {5, 4, 0}; // above the arch, 0.5 above R3's curve at 3.5
    CanonEntry r3 = slot(token::name_token('R', 3));
    EXPECT_TRUE(sec2::offset_surface(*run, code::to, r3, 0));
    EXPECT_EQ(r3.value(2), 1.5f);
}

TEST_F(SplineDrive, StepFromTheRadiusOfCurvature)
{
    struct Case {
        const char* what;
        Real rho, tol;
        double step, within;
    };
    const Case cases[] = {
        // A chord of height s on radius rho is 2 sqrt(2 rho s - s^2): 8 and 0.08 for s = 0.0008.
        {"straight", 10000, 0.001f, 8.0, 1e-3},
        {"radius 1", 1, 0.001f, 0.0799, 2e-4},
        // h = 0.0012, half chord 0.0016: rho sin(2 atan2(0.0016, 0.002)) = 0.0019512, above tol.
        {"tol up to 2 tol is used as computed", 0.002f, 0.001f, 0.0019512, 1e-6},
        {"shorter than tol: 2 tol", 0.0005f, 0.001f, 0.002, 1e-9},
        {"radius below 0.4 tol: 2 tol", 0.0003f, 0.001f, 0.002, 1e-9},
        {"no curvature at all: 2 tol", 0, 0.001f, 0.002, 1e-9},
        // s = 0.00032 is below half a unit in the last place of 10000: h rounds to rho, and the
        // step comes from the height alone, 2 sqrt(2 * 10000 * 0.00032) = 5.0596, not 2 tol.
        {"straight after a lowered tolerance", 10000, 0.0004f, 5.0596, 2e-4},
        {"long radius, small tolerance", 5000, 0.0001f, 1.7889, 2e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(sec2::spline_drive_step(c.rho, c.tol), c.step, c.within);
    }
}

TEST_F(SplineDrive, StraightSplineIsDrivenInStepsOfEight)
{
    mode(code::tlf);
    run->motion.tool_position = {0, -1, 0};
    run->motion.forward_direction = {1, 0, 0};
    EXPECT_TRUE(motion(gfw(S1, L1)));
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
    std::vector<cl::ClRecord> w = records();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].type, 5);
    EXPECT_EQ(w[0].subtype, 5);
    ASSERT_EQ(points_of(w[0]), 3);
    // Radius of curvature 10000: steps of 8 from S on y = -0.5, then the check point at 14.5.
    const double xs[] = {0, 8, 14.5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(point_at(w[0], i + 1)[0], xs[i], 1e-3);
        EXPECT_NEAR(point_at(w[0], i + 1)[1], -0.5, 1e-5);
        EXPECT_EQ(point_at(w[0], i + 1)[2], 0.0f);
    }
}

TEST_F(SplineDrive, EndBeforeTheStartDrivesBackward)
{
    mode(code::tlf);
    run->motion.tool_position = {18, -1, -2};
    run->motion.forward_direction = {-1, 0, 0};
    run->motion.ps_distance = -2.0f;
    EXPECT_TRUE(motion(gfw(S1, L2)));
    std::vector<Vec3> points = motion_points();
    ASSERT_GE(points.size(), 3u);
    EXPECT_NEAR(points.front()[0], 18, 1e-3);
    EXPECT_NEAR(points[1][0], 10, 1e-3);
    EXPECT_NEAR(points.back()[0], 3.5, 1e-3);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i][1], -0.5, 1e-5);
        EXPECT_EQ(points[i][2], -2.0f);
        if (i > 0) {
            EXPECT_LT(points[i][0], points[i - 1][0]);
        }
    }
}

TEST_F(SplineDrive, LongDriveFillsRecordsOfEightyFourPointsAllOfSubtypeFive)
{
    mode(code::tlf);
    run->tolerances.point_tolerance = 0.0002f;
    run->motion.tool_position = {-1, 0, 0}; // left of the arch's start: outside
    run->motion.forward_direction = {0, 1, 0};
    EXPECT_TRUE(motion(gfw(S2, L3)));
    EXPECT_EQ(take_console().find("ERROR"), std::string::npos);
    std::vector<cl::ClRecord> w = records();
    ASSERT_GE(w.size(), 2u); // an arch of length 15.6 in steps of 0.04 to 0.12
    for (std::size_t k = 0; k < w.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w[k].type, 5);
        EXPECT_EQ(w[k].subtype, 5);
        if (k + 1 < w.size())
            EXPECT_EQ(w[k].n, 504);
        else
            EXPECT_LE(w[k].n, 504);
    }
    // Every point on the curve 0.5 outside the arch; no step shorter than tol, none longer than
    // the chord rule allows at the flattest part (radius 11.25 + 0.5: 0.1226 at height 0.00016).
    const SplineCurve arch(entry(S2, spline_type(2), {0, 0, 0, 1, 10, 10, 0, 0, -1, 0}));
    std::vector<Vec3> points = motion_points();
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(arch.distance(points[i][0], points[i][1]), 0.5, 2e-4);
        if (i > 0 && i + 1 < points.size()) {
            const double step = std::hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
            EXPECT_GE(step, 0.0002 * 0.999);
            EXPECT_LE(step, 0.125);
        }
    }
    EXPECT_NEAR(points.back()[0], 8.5, 1e-4);
}

TEST_F(SplineDrive, StartAtTheToolBeginsWithTheFirstStep)
{
    mode(code::tlf);
    run->motion.tool_position = {2, -0.5f, 0}; // already on the offset spline
    EXPECT_TRUE(motion(gfw(S1, L1)));
    std::vector<Vec3> points = motion_points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0][0], 10, 1e-3);
    EXPECT_NEAR(points[1][0], 14.5, 1e-3);
}

TEST_F(SplineDrive, OnTheSplineItselfInTonModeAndToACheckCircle)
{
    run->motion.tool_position = {0, 0, 0};
    EXPECT_TRUE(motion(gfw(S1, C1))); // circle of radius 2.5 about (12, 0): met first at 9.5
    std::vector<Vec3> points = motion_points();
    ASSERT_FALSE(points.empty());
    for (const Vec3& p : points)
        EXPECT_NEAR(p[1], 0, 1e-5);
    EXPECT_NEAR(points.back()[0], 9.5, 1e-3);
}

TEST_F(SplineDrive, ChainWithoutASplineIsImpossibleGeometry)
{
    mode(code::tlf);
    EXPECT_TRUE(motion(gfw(R1, L1), 4));
    EXPECT_EQ(take_console(), error_line(1, 4, "IMPOSSIBLE GEOMETRY "));
    EXPECT_TRUE(records().empty());
}

TEST_F(SplineDrive, WalksPastTheCentreOfCurvatureFail)
{
    // R2's curve passes the centres of S2's tight ends: the engine refuses to walk it.
    mode(code::tlf);
    run->motion.tool_position = {5, -1, 0};
    EXPECT_TRUE(motion(gfw(R2, L3), 6));
    EXPECT_EQ(take_console(), error_line(1, 6, "UNABLE TO COMPUTE SPLINE OFFSET "));
    // Driven on in TON mode there is no side to find; the drive itself fails.
    mode(code::ton);
    EXPECT_TRUE(motion(gfw(R2, L3), 7));
    EXPECT_EQ(take_console(), error_line(2, 7, "SPLINE DRIVE FAILURE"));
    EXPECT_TRUE(records().empty());
}

} // namespace
