// Tests of the arc and helix recognition: full circles, arcs over 180 degrees, both senses,
// helices, the planes by the axis, tilted axes, points off the circle.
#include "arc_fit.h"
#include "gcode_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace vorl::post;

constexpr double pi = 3.141592653589793;

// Points on a circle of the plane (u, v) with axis w: n + 1 points from angle a0 turning by
// `sweep`, the axis coordinate going from h0 by `rise`.
std::vector<Point> circle_points(const Point& c, double r, PlaneAxes ax, double a0, double sweep, int n,
                                 double h0 = 0.0, double rise = 0.0)
{
    std::vector<Point> points;
    for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double a = a0 + sweep * t;
        Point p{};
        p[static_cast<std::size_t>(ax.u)] = c[static_cast<std::size_t>(ax.u)] + r * std::cos(a);
        p[static_cast<std::size_t>(ax.v)] = c[static_cast<std::size_t>(ax.v)] + r * std::sin(a);
        p[static_cast<std::size_t>(ax.w)] = h0 + rise * t;
        points.push_back(p);
    }
    return points;
}

GridPoint grid(const NumberFormat& f, const Point& p) { return {f.quantize(p[0]), f.quantize(p[1]), f.quantize(p[2])}; }

std::optional<ArcSpan> fit(const std::vector<Point>& points, const Circle& circle, ArcPlane plane,
                           std::size_t first = 0, std::size_t max_steps = 100000)
{
    NumberFormat f;
    return fit_arc(points, first, grid(f, points[first]), circle, plane, f, 0.001, max_steps);
}

Circle circle_of(const Point& c, const Point& axis, double r) { return {c, axis, r}; }

struct SweepCase {
    const char* name;
    double start_degrees, sweep_degrees;
    int steps;
    std::size_t last; // the run one block covers
    bool counter_clockwise;
    double block_sweep_degrees;
};

// One block takes at most one turn; the expected ends and sweeps follow from the angles given.
const SweepCase sweep_cases[] = {
    {"quarter, counter-clockwise", 0, 90, 9, 9, true, 90},
    {"quarter, clockwise", 90, -90, 9, 9, false, 90},
    {"over 180 degrees, counter-clockwise", 30, 270, 27, 27, true, 270},
    {"over 180 degrees, clockwise", 30, -270, 27, 27, false, 270},
    {"full circle, counter-clockwise", 45, 360, 36, 36, true, 360},
    {"full circle, clockwise", 45, -360, 36, 36, false, 360},
    {"a turn and a half: one turn a block", 0, 540, 54, 36, true, 360},
};

TEST(PostArcFit, SweepsSensesAndFullCircles)
{
    const Point c{5, -3, -2};
    const Circle circle = circle_of(c, {0, 0, 1}, 20.0);
    for (const SweepCase& s : sweep_cases) {
        const auto points = circle_points(c, 20.0, axes_of(ArcPlane::xy), s.start_degrees * pi / 180,
                                          s.sweep_degrees * pi / 180, s.steps, -2.0);
        const auto span = fit(points, circle, ArcPlane::xy);
        ASSERT_TRUE(span) << s.name;
        EXPECT_EQ(span->last, s.last) << s.name;
        EXPECT_EQ(span->counter_clockwise, s.counter_clockwise) << s.name;
        EXPECT_NEAR(span->sweep, s.block_sweep_degrees * pi / 180, 1e-4) << s.name;
        EXPECT_NEAR(span->radius, 20.0, 0.001) << s.name;
        NumberFormat f;
        EXPECT_EQ(span->centre[0], f.quantize(5.0)) << s.name;
        EXPECT_EQ(span->centre[1], f.quantize(-3.0)) << s.name;
    }
}

TEST(PostArcFit, AxisDownwardsKeepsTheSenseAsSeenFromPlusZ)
{
    // The sense of G2/G3 is seen from +Z whichever way the circle's axis points.
    const auto points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi / 2, 10);
    const auto span = fit(points, circle_of({0, 0, 0}, {0, 0, -1}, 10.0), ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_TRUE(span->counter_clockwise);
    EXPECT_EQ(span->last, 10u);
}

TEST(PostArcFit, HelixDescendsEvenlyOneTurnABlock)
{
    const Point c{60, 50, 1};
    // Two turns down by 5 each: the first block ends after one turn, 5 lower.
    const auto points = circle_points(c, 15.3, axes_of(ArcPlane::xy), 0, 4 * pi, 200, 1.0, -10.0);
    const auto span = fit(points, circle_of(c, {0, 0, 1}, 15.3), ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->last, 100u);
    EXPECT_NEAR(span->sweep, 2 * pi, 1e-4);
    EXPECT_NEAR(points[span->last][2], -4.0, 1e-9);
    // From there the next block takes the second turn.
    const auto second = fit(points, circle_of(c, {0, 0, 1}, 15.3), ArcPlane::xy, 100);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->last, 200u);
}

TEST(PostArcFit, UnevenDescentIsNoHelix)
{
    // The axis coordinate falls for half the points and then stays: one block cannot hold it.
    auto points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi, 20);
    for (std::size_t k = 0; k < points.size(); ++k)
        points[k][2] = -0.5 * static_cast<double>(std::min<std::size_t>(k, 10));
    const auto span = fit(points, circle_of({0, 0, 0}, {0, 0, 1}, 10.0), ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_LE(span->last, 11u);
    EXPECT_GE(span->last, 10u);
}

TEST(PostArcFit, PlanesByTheAxis)
{
    struct PlaneCase {
        Point axis;
        std::optional<ArcPlane> plane;
    };
    const PlaneCase cases[] = {
        // clang-format off
        {{0, 0, 1}, ArcPlane::xy},  {{0, 0, -1}, ArcPlane::xy}, {{0, 1, 0}, ArcPlane::zx},
        {{0, -1, 0}, ArcPlane::zx}, {{1, 0, 0}, ArcPlane::yz},  {{-2, 0, 0}, ArcPlane::yz},
        // clang-format on
        // 0.05 degrees off Z still counts as Z; 1 degree or a 45-degree tilt does not.
        {{0, std::sin(0.05 * pi / 180), std::cos(0.05 * pi / 180)}, ArcPlane::xy},
        {{0, std::sin(pi / 180), std::cos(pi / 180)}, std::nullopt},
        {{0, 0.7071, 0.7071}, std::nullopt},
        {{0, 0, 0}, std::nullopt},
    };
    for (const PlaneCase& c : cases)
        EXPECT_EQ(arc_plane_of(circle_of({0, 0, 0}, c.axis, 5.0)), c.plane)
            << c.axis[0] << " " << c.axis[1] << " " << c.axis[2];
}

TEST(PostArcFit, ArcsInTheOtherPlanes)
{
    // G18: the plane Z, X seen from +Y; G19: Y, Z seen from +X. Counter-clockwise there is the
    // angle growing from the first axis toward the second.
    for (ArcPlane plane : {ArcPlane::zx, ArcPlane::yz}) {
        const PlaneAxes ax = axes_of(plane);
        Point axis{};
        axis[static_cast<std::size_t>(ax.w)] = 1.0;
        const Point c{1, 2, 3};
        for (double sense : {1.0, -1.0}) {
            const auto points = circle_points(c, 8.0, ax, 0.3, sense * 2.0, 20, c[static_cast<std::size_t>(ax.w)]);
            const auto span = fit(points, circle_of(c, axis, 8.0), plane);
            ASSERT_TRUE(span);
            EXPECT_EQ(span->last, 20u);
            EXPECT_EQ(span->counter_clockwise, sense > 0);
        }
    }
    // In G18 the points of the XZ plane: from +X (angle 90 degrees from Z toward X) to +Z is
    // clockwise seen from +Y.
    const std::vector<Point> quarter = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::zx), pi / 2, -pi / 2, 9);
    ASSERT_NEAR(quarter.front()[0], 10.0, 1e-9);
    ASSERT_NEAR(quarter.back()[2], 10.0, 1e-9);
    const auto span = fit(quarter, circle_of({0, 0, 0}, {0, 1, 0}, 10.0), ArcPlane::zx);
    ASSERT_TRUE(span);
    EXPECT_FALSE(span->counter_clockwise);
}

TEST(PostArcFit, PointsOffTheCircleEndTheArc)
{
    const Circle circle = circle_of({0, 0, 0}, {0, 0, 1}, 10.0);
    auto points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi, 20);
    // 0.002 out at point 6: the arc stops at point 5; from point 6 no arc starts.
    points[6][0] *= 1.0002;
    points[6][1] *= 1.0002;
    auto span = fit(points, circle, ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->last, 5u);
    EXPECT_FALSE(fit(points, circle, ArcPlane::xy, 6));
    // 0.0005 out stays within the tolerance.
    points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi, 20);
    points[6][0] *= 1.00005;
    points[6][1] *= 1.00005;
    span = fit(points, circle, ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->last, 20u);
    // A point lifted off the plane of a flat arc ends it too.
    points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi, 20);
    points[8][2] = 0.003;
    span = fit(points, circle, ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_LT(span->last, 8u);
}

TEST(PostArcFit, TurningBackOrStandingStillEndsTheArc)
{
    const Circle circle = circle_of({0, 0, 0}, {0, 0, 1}, 10.0);
    auto points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi / 2, 10);
    auto back = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), pi / 2, -pi / 4, 5);
    points.insert(points.end(), back.begin() + 1, back.end());
    auto span = fit(points, circle, ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->last, 10u);
    points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi / 2, 10);
    points.insert(points.begin() + 4, points[4]);
    span = fit(points, circle, ArcPlane::xy);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->last, 4u);
}

TEST(PostArcFit, MaxStepsLimitsTheRun)
{
    const auto points = circle_points({0, 0, 0}, 10.0, axes_of(ArcPlane::xy), 0, pi, 20);
    const auto span = fit(points, circle_of({0, 0, 0}, {0, 0, 1}, 10.0), ArcPlane::xy, 3, 1);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->last, 4u);
}

TEST(PostArcFit, NoPostedArcLeavesACLPoint)
{
    // Circles of every size and place, their points as a chord generator lays them: every
    // point of every block found lies within the tolerance of the arc as posted (its centre and
    // radius from the grid values), measured here on its own.
    std::mt19937 random(16);
    std::uniform_real_distribution<double> place(-500.0, 500.0), size(0.05, 300.0), angle(0.0, 2 * pi);
    NumberFormat f;
    for (int trial = 0; trial < 300; ++trial) {
        const Point c{place(random), place(random), place(random) / 10};
        const double r = size(random);
        const double tol = 0.001 * (1 + trial % 5);
        const double step = 2 * std::atan2(std::sqrt(r * r - (r - tol) * (r - tol)), r);
        const double sweep = (trial % 2 ? 1 : -1) * angle(random) * 1.5;
        const int n = std::max(1, static_cast<int>(std::abs(sweep) / step + 0.5));
        std::vector<Point> points = circle_points(c, r, axes_of(ArcPlane::xy), angle(random), sweep, n, c[2]);
        // The CL data holds REALs.
        for (Point& p : points)
            for (double& v : p)
                v = static_cast<float>(v);
        const Circle circle = circle_of(c, {0, 0, 1}, r);
        std::size_t first = 0;
        while (first + 1 < points.size()) {
            const auto span = fit_arc(points, first, grid(f, points[first]), circle, ArcPlane::xy, f, 0.001, 100000);
            if (!span) {
                ++first;
                continue;
            }
            const double cx = f.value_of(span->centre[0]), cy = f.value_of(span->centre[1]);
            const GridPoint s = grid(f, points[first]), e = grid(f, points[span->last]);
            const double r1 = std::hypot(f.value_of(s[0]) - cx, f.value_of(s[1]) - cy);
            const double r2 = std::hypot(f.value_of(e[0]) - cx, f.value_of(e[1]) - cy);
            for (std::size_t m = first; m <= span->last; ++m) {
                const double rho = std::hypot(points[m][0] - cx, points[m][1] - cy);
                EXPECT_LE(std::abs(rho - r1), 0.001 + std::abs(r2 - r1) + 1e-9) << "trial " << trial << " point " << m;
                EXPECT_LE(std::abs(points[m][2] - f.value_of(s[2])), 0.001) << "trial " << trial;
            }
            EXPECT_LE(std::abs(r1 - r), 0.001 + 1e-9) << "trial " << trial;
            first = span->last;
        }
    }
}

} // namespace

namespace {

struct RoundingCase {
    int decimals; // 3: mm, 4: inch; the tolerance is one step of the last decimal
    double radius, start_degrees, sweep_degrees;
};

// Clean circles about the origin whose ends, rounded to the grid, move along the circle in
// opposite ways, so that the posted sweep differs from the CL points' by more than the
// tolerance along the circle (checked below), while every posted point stays within it.
const RoundingCase rounding_cases[] = {
    {3, 3.0, 46.62, 200.0},  {3, 25.4, 341.5, 60.0}, {3, 10.0, 152.28, 60.0},
    {4, 5.0, 208.69, 200.0}, {4, 1.0, 216.26, 135.0}, {4, 2.54, 35.61, 200.0},
};

} // namespace

TEST(PostArcFit, RoundedEndsThatDriftAlongTheCircleStillMakeOneBlock)
{
    for (const RoundingCase& c : rounding_cases) {
        NumberFormat f;
        f.decimals = c.decimals;
        const double tol = f.resolution();
        const double a0 = c.start_degrees * pi / 180, sweep = c.sweep_degrees * pi / 180;
        const int n = static_cast<int>(c.sweep_degrees / 5.0) + 1;
        const auto points = circle_points({0, 0, 0}, c.radius, axes_of(ArcPlane::xy), a0, sweep, n);
        const GridPoint s = grid(f, points.front()), e = grid(f, points.back());
        const double posted_sweep =
            std::remainder(std::atan2(f.value_of(e[1]), f.value_of(e[0])) - std::atan2(f.value_of(s[1]), f.value_of(s[0])) -
                               sweep,
                           2 * pi) +
            sweep;
        ASSERT_GT(std::abs(posted_sweep - sweep) * c.radius, tol) << c.radius << " does not drift";
        const auto span = fit_arc(points, 0, s, circle_of({0, 0, 0}, {0, 0, 1}, c.radius), ArcPlane::xy, f, tol, 100000);
        ASSERT_TRUE(span) << c.radius;
        EXPECT_EQ(span->last, points.size() - 1) << c.radius << " at " << c.decimals << " decimals";
        EXPECT_NEAR(span->sweep, posted_sweep, 1e-9) << c.radius;
    }
}

// Runs of CL points that no circle record covers: one arc where it keeps to every point and
// every chord, none where the points lie on a line, leave the plane, or their chords cut deeper
// than the tolerance.
TEST(PostChordFit, ArcsOnlyWhereEveryPointAndChordFits)
{
    NumberFormat f;
    const double tol = 0.001;
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::optional<std::size_t> last; // the run of the first arc from point 0
        std::optional<ArcPlane> plane;
    };
    // Radius 30 with chords of 0.2: a sagitta of 0.00017. With chords of 2: 0.017, too deep.
    const auto fine = circle_points({0, 0, -5}, 30.0, axes_of(ArcPlane::xy), 0.1, 60 * 0.2 / 30.0, 60, -5.0);
    const auto coarse = circle_points({0, 0, -5}, 30.0, axes_of(ArcPlane::xy), 0.1, 10 * 2.0 / 30.0, 10, -5.0);
    const auto side = circle_points({0, 4, 0}, 25.0, axes_of(ArcPlane::zx), 0.0, 50 * 0.2 / 25.0, 50, 4.0);
    auto tilted = fine;
    for (std::size_t k = 0; k < tilted.size(); ++k)
        tilted[k][2] = -5.0 + 0.01 * static_cast<double>(k); // a ramp: no arc of G17
    std::vector<Point> line;
    for (int k = 0; k <= 20; ++k)
        line.push_back({0.5 * k, 0.25 * k, 0.0});
    // Half on the circle, then straight on along its tangent: the arc ends where the line starts.
    auto bend = circle_points({0, 0, 0}, 30.0, axes_of(ArcPlane::xy), 0.0, 20 * 0.2 / 30.0, 20);
    const double a = 20 * 0.2 / 30.0;
    for (int k = 1; k <= 10; ++k)
        bend.push_back({30 * std::cos(a) - 0.2 * k * std::sin(a), 30 * std::sin(a) + 0.2 * k * std::cos(a), 0.0});
    const Case cases[] = {
        {"fine chords of a circle", fine, fine.size() - 1, ArcPlane::xy},
        {"in the ZX plane", side, side.size() - 1, ArcPlane::zx},
        {"chords too deep", coarse, std::nullopt, std::nullopt},
        {"a ramp", tilted, std::nullopt, std::nullopt},
        {"a line", line, std::nullopt, std::nullopt},
        {"an arc, then its tangent", bend, 20, ArcPlane::xy},
    };
    for (const Case& c : cases) {
        const auto fitted = fit_chords(c.points, 0, grid(f, c.points[0]), f, tol);
        ASSERT_EQ(fitted.has_value(), c.last.has_value()) << c.name;
        if (!fitted)
            continue;
        EXPECT_GE(fitted->span.last, *c.last) << c.name;
        EXPECT_LE(fitted->span.last, *c.last + 1) << c.name;
        EXPECT_EQ(fitted->plane, *c.plane) << c.name;
    }
}

namespace {

// How far a point lies from the arc as a controller turns it from the posted numbers: the start,
// the end and the centre on the grid, the radius changing evenly with the angle from the start's
// to the end's. Worked out here from the numbers alone.
double off_posted_arc(const NumberFormat& f, const GridPoint& start, const GridPoint& end, const ArcSpan& span,
                      const Point& p)
{
    const double cu = f.value_of(span.centre[0]), cv = f.value_of(span.centre[1]);
    const double su = f.value_of(start[0]) - cu, sv = f.value_of(start[1]) - cv;
    const double eu = f.value_of(end[0]) - cu, ev = f.value_of(end[1]) - cv;
    const double sense = span.counter_clockwise ? 1.0 : -1.0;
    double angle = sense * (std::atan2(p[1] - cv, p[0] - cu) - std::atan2(sv, su));
    angle -= 2 * pi * std::floor(angle / (2 * pi));
    if (angle > span.sweep + 0.5 * (2 * pi - span.sweep))
        angle -= 2 * pi;
    if (angle < 0.0 || angle > span.sweep) // beyond an end: from that end
        return std::hypot(p[0] - cu - (angle < 0.0 ? su : eu), p[1] - cv - (angle < 0.0 ? sv : ev));
    const double r = std::hypot(su, sv) + angle / span.sweep * (std::hypot(eu, ev) - std::hypot(su, sv));
    return std::abs(std::hypot(p[0] - cu, p[1] - cv) - r);
}

} // namespace

// The chords of curves that are no circle (ellipses, as a spline drive's), fitted arc by arc from
// where the last one ended: every CL point and the middle of every chord within the tolerance of
// the arc as posted, and a third of the blocks or fewer, in mm and in inch (their curvature
// changes all along; a fit that pays the rounding of the arcs' ends, up to 0.7 of a step, out of
// the tolerance makes two thirds of the blocks, or more). The arcs run between grid points.
TEST(PostChordFit, CurvesOfChordsAsFewArcsOnTheGrid)
{
    struct Case {
        int decimals;
        double a, b;         // the ellipse's half axes
        double start, sweep; // radians
    };
    const Case cases[] = {
        {3, 60.0, 35.0, 0.1, 1.4},  // a cam's flank, mm
        {3, 40.0, 25.0, 2.0, 2.5},  // round a blunt end
        {3, 25.0, 24.0, -0.5, 3.0}, // nearly a circle
        {4, 2.4, 1.4, 0.1, 1.4},    // the cam in inch
        {4, 1.6, 1.0, 2.0, 2.5},
    };
    for (const Case& c : cases) {
        NumberFormat f;
        f.decimals = c.decimals;
        const double tol = f.resolution();
        // Chords as deep as the tolerance, as a chord tolerance of the part's makes them: an arc
        // between the points and the chords' middles holds them; the rounding of its ends cannot
        // be paid for out of the tolerance as well.
        std::vector<Point> points;
        double t = c.start;
        while (t < c.start + c.sweep) {
            points.push_back({c.a * std::cos(t), c.b * std::sin(t), -2.0});
            const double speed = std::hypot(c.a * std::sin(t), c.b * std::cos(t));
            const double curvature_radius = speed * speed * speed / (c.a * c.b);
            t += std::sqrt(8.0 * curvature_radius * tol) / speed;
        }
        std::size_t i = 0, blocks = 0;
        GridPoint at = grid(f, points[0]);
        while (i + 1 < points.size()) {
            ++blocks;
            const auto fitted = fit_chords(points, i, at, f, tol);
            if (!fitted) {
                at = grid(f, points[++i]);
                continue;
            }
            const std::size_t last = fitted->span.last;
            ASSERT_GT(last, i + 1) << c.a;
            const GridPoint end = grid(f, points[last]);
            for (std::size_t k = i + 1; k <= last; ++k) {
                EXPECT_LE(off_posted_arc(f, at, end, fitted->span, points[k]), tol) << c.a << " point " << k;
                const Point middle{0.5 * (points[k - 1][0] + points[k][0]), 0.5 * (points[k - 1][1] + points[k][1]), -2};
                EXPECT_LE(off_posted_arc(f, at, end, fitted->span, middle), tol) << c.a << " chord " << k;
            }
            i = last;
            at = end;
        }
        EXPECT_LE(3 * blocks, points.size() - 1) << c.a << " at " << c.decimals << " decimals: " << blocks
                                                 << " blocks for " << points.size() - 1 << " chords";
    }
}
