#include "outline_chains.h"
#include "spline_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace vorl::drawing;

namespace {

Entity line(Vec2 a, Vec2 b)
{
    Entity e;
    e.shape = Shape::line;
    e.a = a;
    e.b = b;
    return e;
}

Entity arc(Vec2 c, double r, double a0, double a1, bool ccw)
{
    Entity e;
    e.shape = Shape::arc;
    e.centre = c;
    e.radius = r;
    e.a = c + r * at_angle(a0);
    e.b = c + r * at_angle(a1);
    e.ccw = ccw;
    return e;
}

double area(const Polygon& p)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i)
        twice += cross(p[i], p[(i + 1) % p.size()]);
    return twice / 2.0;
}

constexpr double pi = std::numbers::pi;

} // namespace

// A slot 20 long, its round ends of radius 5, drawn in pieces that run either way and whose
// ends miss each other by less than the shared point tolerance: one outline of the slot's area.
TEST(OutlineChains, PiecesEitherWayRoundMakeOneOutline)
{
    const double miss = 0.5 * shared_point_tolerance;
    struct Case {
        const char* name;
        std::vector<Entity> entities;
    } cases[] = {
        {"in order", {line({0, -5}, {20, -5}), arc({20, 0}, 5, -pi / 2, pi / 2, true), line({20, 5}, {0, 5}),
                      arc({0, 0}, 5, pi / 2, 3 * pi / 2, true)}},
        {"shuffled and reversed",
         {arc({0, 0}, 5, 3 * pi / 2, pi / 2, false), line({20, -5 + miss}, {0, -5}), line({0, 5}, {20, 5}),
          arc({20, 0}, 5, pi / 2, -pi / 2, false)}},
    };
    const double want = 20 * 10 + pi * 25;
    for (const Case& c : cases) {
        const Outlines o = closed_outlines(c.entities, 0.001);
        ASSERT_EQ(o.fault, "") << c.name;
        ASSERT_EQ(o.polygons.size(), 1u) << c.name;
        // The chords cut off at most their sagitta (0.001) along the round ends' length.
        EXPECT_NEAR(std::fabs(area(o.polygons[0])), want, 0.001 * 2 * pi * 5) << c.name;
        EXPECT_LT(std::fabs(area(o.polygons[0])), want) << c.name;
        for (const Vec2& p : o.polygons[0]) {
            const double from_axis = p.x < 0 ? length(p) : p.x > 20 ? length(p - Vec2{20, 0}) : std::fabs(p.y);
            EXPECT_NEAR(from_axis, 5.0, 1e-4) << c.name << " at " << p.x << ", " << p.y;
        }
    }
}

// A circle inside a square: two outlines, the hole among them; a point is no curve.
TEST(OutlineChains, CirclesAreOutlinesOfTheirOwn)
{
    Entity circle;
    circle.shape = Shape::circle;
    circle.centre = {5, 5};
    circle.radius = 2;
    Entity point;
    point.shape = Shape::point;
    const Outlines o = closed_outlines(
        {line({0, 0}, {10, 0}), circle, line({10, 0}, {10, 10}), point, line({10, 10}, {0, 10}), line({0, 10}, {0, 0})},
        0.001);
    ASSERT_EQ(o.fault, "");
    ASSERT_EQ(o.polygons.size(), 2u);
    EXPECT_NEAR(std::fabs(area(o.polygons[0])), pi * 4, 0.001 * 2 * pi * 2);
    EXPECT_DOUBLE_EQ(std::fabs(area(o.polygons[1])), 100.0);
}

TEST(OutlineChains, OpenEndsAndBranchesAreFaults)
{
    struct Case {
        const char* name;
        std::vector<Entity> entities;
        std::string fault;
    } cases[] = {
        {"a gap", {line({0, 0}, {10, 0}), line({10, 0}, {10, 10}), line({10, 10}, {0, 0.001})},
         "the outline does not close: its end at (0.0000, 0.0000) meets nothing"},
        {"three at a point",
         {line({0, 0}, {10, 0}), line({10, 0}, {0, 10}), line({0, 10}, {0, 0}), line({0, 0}, {10, 10}),
          line({10, 10}, {0, 10})},
         "the outline branches at (0.0000, 0.0000)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closed_outlines(c.entities, 0.001).fault, c.fault) << c.name;
}

// A spline as the part program holds it: through its points, closed when it comes back, and
// its chords within the tolerance of the fitted curve.
TEST(OutlineChains, SplinesFollowTheFittedCurve)
{
    Entity s;
    s.shape = Shape::spline;
    for (int k = 0; k <= 12; ++k)
        s.points.push_back(10.0 * at_angle(2 * pi * k / 12));
    const Outlines o = closed_outlines({s}, 0.001);
    ASSERT_EQ(o.fault, "");
    ASSERT_EQ(o.polygons.size(), 1u);
    std::vector<std::string> warnings;
    const DrawnSpline drawn = drawn_spline(s, warnings);
    ASSERT_FALSE(drawn.curve.points.empty());
    // Every fitted point is a vertex; every chord's middle lies within the tolerance of the curve.
    for (const Vec2& q : drawn.curve.points) {
        double nearest = 1e9;
        for (const Vec2& p : o.polygons[0])
            nearest = std::min(nearest, length(p - q));
        EXPECT_LT(nearest, 1e-9);
    }
    const Polygon& p = o.polygons[0];
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 mid = 0.5 * (p[i] + p[(i + 1) % p.size()]);
        // The nearest of 200 samples a segment, then narrowed down between its neighbours.
        std::size_t seg = 0;
        int at = 0;
        double coarse = 1e9;
        for (std::size_t k = 0; k + 1 < drawn.curve.points.size(); ++k)
            for (int j = 0; j <= 200; ++j)
                if (const double d = length(drawn.curve.at(k, j / 200.0) - mid); d < coarse) {
                    coarse = d;
                    seg = k;
                    at = j;
                }
        const auto off = [&](double t) { return length(drawn.curve.at(seg, t) - mid); };
        double lo = std::max(0.0, (at - 1) / 200.0), hi = std::min(1.0, (at + 1) / 200.0);
        for (int step = 0; step < 60; ++step) {
            const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
            if (off(a) < off(b))
                hi = b;
            else
                lo = a;
        }
        const double nearest = off(lo);
        EXPECT_LT(nearest, 0.001 + 1e-9) << "chord " << i;
    }
}

// Pieces by their point numbers: a triangle 0-1-2 with its middle piece drawn backwards, a piece
// closed on itself at 3, a path 4-5-6 that ends, and a fork at 7.
TEST(OutlineChains, PiecesJoinedByTheirPoints)
{
    const PieceChains c =
        chain_pieces({{0, 1}, {4, 5}, {2, 1}, {3, 3}, {5, 6}, {2, 0}, {7, 8}, {7, 9}, {7, 10}}, 11);
    ASSERT_EQ(c.closed.size(), 2u);
    const std::vector<std::pair<std::size_t, bool>> want{{0, false}, {2, true}, {5, false}};
    std::vector<std::pair<std::size_t, bool>> got;
    for (const ChainStep& s : c.closed[0])
        got.emplace_back(s.piece, s.reversed);
    EXPECT_EQ(got, want);
    ASSERT_EQ(c.closed[1].size(), 1u);
    EXPECT_EQ(c.closed[1][0].piece, 3u);
    std::vector<int> dangling = c.dangling;
    std::sort(dangling.begin(), dangling.end());
    EXPECT_EQ(dangling, (std::vector<int>{4, 6, 8, 9, 10}));
    EXPECT_EQ(c.branches, (std::vector<int>{7, 7, 7}));
}
