// The pocket's loops on hand-made walls: every loop inside the region by its offset (along arcs,
// lines and a spline), the arcs found again on the circles an offset wall runs on, and a region
// too narrow for the cutter; the roomy spots against a search of a fine grid, and a loop run
// from another corner.
#include "pocket_loops.h"
#include "ramp.h"
#include "real_text.h"
#include "spline_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace vorl::dxf {
namespace {

Element line(Vec2 a, Vec2 b)
{
    Element e;
    e.shape = Shape::line;
    e.a = a;
    e.b = b;
    return e;
}

// Counter-clockwise from `from` degrees through `sweep` degrees, or the other way with sigma -1.
Element arc(Vec2 centre, double radius, double from, double sweep, double sigma = 1.0)
{
    Element e;
    e.shape = std::fabs(sweep) >= 360.0 ? Shape::circle : Shape::arc;
    e.centre = centre;
    e.radius = radius;
    e.start_angle = from * pi / 180.0;
    e.sweep = sweep * pi / 180.0;
    e.sigma = sigma;
    e.a = e.point(0.0);
    e.b = e.point(1.0);
    return e;
}

std::vector<Element> polygon(const std::vector<Vec2>& corners)
{
    std::vector<Element> out;
    for (std::size_t i = 0; i < corners.size(); ++i)
        out.push_back(line(corners[i], corners[(i + 1) % corners.size()]));
    return out;
}

// The distance from p to the nearest point of the elements, by fine sampling.
double distance_to(const std::vector<Element>& chain, Vec2 p)
{
    double best = 1e300;
    for (const Element& e : chain)
        for (int k = 0; k <= 2000; ++k)
            best = std::min(best, length(e.point(k / 2000.0) - p));
    return best;
}

TEST(PocketLoops, SquareRoundAnIsland)
{
    const std::vector<Element> wall = polygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    const std::vector<std::vector<Element>> islands = {{arc({20, 20}, 5, 0, 360)}};
    std::string fault;
    const std::vector<PocketLoop> loops = pocket_loops(wall, islands, 3.0, 2.0, false, fault);
    ASSERT_TRUE(fault.empty()) << fault;
    ASSERT_FALSE(loops.empty());
    EXPECT_DOUBLE_EQ(loops.back().offset, 3.0) << "the loop at the wall last";
    for (std::size_t k = 1; k < loops.size(); ++k)
        EXPECT_GE(loops[k - 1].offset, loops[k].offset) << "innermost first";
    int whole_circles = 0;
    for (const PocketLoop& l : loops) {
        ASSERT_FALSE(l.moves.empty());
        EXPECT_LT(length(l.moves.back().to - l.start), 1e-6) << "each loop closes";
        for (const PocketMove& m : l.moves) {
            // Every corner of every loop at its offset from the walls and the island (within
            // the chords' error), never nearer.
            const double d = std::min(distance_to(wall, m.to), distance_to(islands[0], m.to));
            EXPECT_NEAR(d, l.offset, 0.01) << "at " << m.to.x << "," << m.to.y;
            if (m.arc) {
                EXPECT_NEAR(length(m.to - m.centre), m.radius, 0.003);
                if (length(m.centre - Vec2{20, 20}) < 1e-9 && length(m.to - l.start) < 1e-6) {
                    EXPECT_NEAR(m.radius, 5.0 + l.offset, 1e-9) << "the island's loop is one circle";
                    ++whole_circles;
                }
            }
        }
    }
    // Round the island whole circles while the ring, 5 + d from the centre, stays inside the
    // square's loop at 20 - d: at 3, 5 and 7; from 9 on the square's corners are left alone.
    EXPECT_EQ(whole_circles, 3);
}

TEST(PocketLoops, AnArcWallKeptAsArcsTheWayAsked)
{
    // An L whose inner corner is a quarter circle of 10 about (45, 20), run counter-clockwise.
    const std::vector<Element> wall = {line({15, -10}, {55, -10}), line({55, -10}, {55, 10}),
                                       line({55, 10}, {45, 10}),   arc({45, 20}, 10, 270, 90, -1.0),
                                       line({35, 20}, {35, 30}),   line({35, 30}, {15, 30}),
                                       line({15, 30}, {15, -10})};
    for (const bool clockwise : {false, true}) {
        std::string fault;
        const std::vector<PocketLoop> loops = pocket_loops(wall, {}, 3.0, 2.4, clockwise, fault);
        ASSERT_TRUE(fault.empty()) << fault;
        const PocketLoop& outer = loops.back();
        int arcs = 0;
        double turn = 0.0;
        Vec2 from = outer.start;
        for (const PocketMove& m : outer.moves) {
            turn += cross(from - Vec2{35, 10}, m.to - Vec2{35, 10});
            from = m.to;
            if (m.arc && length(m.centre - Vec2{45, 20}) < 1e-9) {
                EXPECT_NEAR(m.radius, 13.0, 1e-9);
                EXPECT_EQ(m.ccw, clockwise) << "the inner corner turns against the loop";
                ++arcs;
            }
        }
        EXPECT_EQ(arcs, 1) << "the wall's arc is one arc at the offset";
        EXPECT_EQ(turn > 0.0, !clockwise);
    }
}

TEST(PocketLoops, ASplineWallOffsetAlongItsCurve)
{
    Element curve;
    curve.shape = Shape::spline;
    curve.fit = fit_spline({{40, 0}, {44, 15}, {20, 32}, {2, 18}, {0, 0}}, std::nullopt, std::nullopt);
    ASSERT_FALSE(curve.fit.points.empty());
    curve.a = {40, 0};
    curve.b = {0, 0};
    const std::vector<Element> wall = {line({0, 0}, {40, 0}), curve};
    std::string fault;
    const std::vector<PocketLoop> loops = pocket_loops(wall, {}, 2.5, 2.0, false, fault);
    ASSERT_TRUE(fault.empty()) << fault;
    ASSERT_GE(loops.size(), 4u);
    for (const PocketLoop& l : loops)
        for (const PocketMove& m : l.moves) {
            EXPECT_NEAR(distance_to(wall, m.to), l.offset, 0.01) << "at " << m.to.x << "," << m.to.y;
            EXPECT_GT(m.to.y, 0.0) << "inside the wall";
        }
}

TEST(PocketLoops, TooNarrowForTheCutter)
{
    std::string fault;
    const std::vector<PocketLoop> loops = pocket_loops(polygon({{0, 0}, {5, 0}, {5, 5}, {0, 5}}), {}, 3.0, 2.0, false, fault);
    EXPECT_TRUE(loops.empty());
    EXPECT_EQ(fault, "no cutter of diameter 6 fits in the pocket");
}

// The distance to the nearest wall or island of a rectangle round a circle, in closed form.
double room_in(Vec2 p, double half_x, double half_y, Vec2 island, double radius)
{
    return std::min({half_x - std::fabs(p.x), half_y - std::fabs(p.y), length(p - island) - radius});
}

TEST(RoomySpots, OneInEachPartFarthestFromTheWalls)
{
    // A pocket 60 x 40 round an island of 6 at (-4, 0): parts where a helix of a cutter of 6
    // fits on both sides of the island (each side's farthest points lie above and below its
    // middle), each spot as far in as a grid of 0.02 finds on its side.
    const Vec2 island{-4, 0};
    const std::vector<Element> wall = polygon({{-30, -20}, {30, -20}, {30, 20}, {-30, 20}});
    const std::vector<Element> hole{arc(island, 6, 0, 360)};
    const std::vector<RoomySpot> spots = roomy_spots(wall, {hole}, 3.75, 2.4);
    ASSERT_GE(spots.size(), 2u);
    ASSERT_LE(spots.size(), 4u);
    std::vector<double> found;
    for (double side : {-1.0, 1.0}) {
        double best = 0.0;
        for (double x = 0.0; x <= 30.0; x += 0.02)
            for (double y = -20.0; y <= 20.0; y += 0.02)
                if (side * (x * side - island.x) > 0.0)
                    best = std::max(best, room_in({x * side, y}, 30, 20, island, 6));
        found.push_back(best);
    }
    for (const RoomySpot& s : spots) {
        const double side = s.centre.x < island.x ? 0 : 1;
        EXPECT_NEAR(s.room, room_in(s.centre, 30, 20, island, 6), 1e-6);
        EXPECT_GT(s.room, found[static_cast<std::size_t>(side)] - 0.03) << s.centre.x << "," << s.centre.y;
        // Three decimals at most, as the program writes them.
        for (double v : {s.centre.x, s.centre.y}) {
            const std::string text = plain_text(v);
            EXPECT_LE(text.size() - std::min(text.size(), text.find('.') + 1), 3u) << text;
        }
    }
    EXPECT_TRUE(std::any_of(spots.begin(), spots.end(), [&](const RoomySpot& s) { return s.centre.x < island.x; }));
    EXPECT_TRUE(std::any_of(spots.begin(), spots.end(), [&](const RoomySpot& s) { return s.centre.x > island.x; }));

    // A slot 7.4 wide has no room for the least helix of a cutter of 6.
    EXPECT_TRUE(roomy_spots(polygon({{0, 0}, {40, 0}, {40, 7.4}, {0, 7.4}}), {}, 3.75, 2.4).empty());
}

TEST(StartingNear, TheSameLoopFromTheCornerNearest)
{
    PocketLoop loop;
    loop.start = {0, 0};
    for (Vec2 p : {Vec2{10, 0}, Vec2{10, 10}, Vec2{0, 10}, Vec2{0, 0}}) {
        PocketMove m;
        m.to = p;
        loop.moves.push_back(m);
    }
    loop.moves[1].arc = true;
    loop.moves[1].centre = {10, 5};
    loop.moves[1].radius = 5;
    const PocketLoop near = starting_near(loop, {9, 11});
    EXPECT_EQ(near.start.x, 10);
    EXPECT_EQ(near.start.y, 10);
    ASSERT_EQ(near.moves.size(), 4u);
    // On round: the arc that ended at the new start comes last, still an arc.
    const std::vector<Vec2> want = {{0, 10}, {0, 0}, {10, 0}, {10, 10}};
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(near.moves[k].to.x, want[k].x);
        EXPECT_EQ(near.moves[k].to.y, want[k].y);
    }
    EXPECT_TRUE(near.moves[3].arc);
    EXPECT_EQ(starting_near(loop, {-1, -1}).moves.size(), 4u);
    EXPECT_EQ(starting_near(loop, {-1, -1}).moves[0].to.x, 10);
}

TEST(HelixRadius, ThreeQuartersOfTheCutterWhereThereIsRoom)
{
    // Cutter radius 3: up to 2.25, less the room beside the cutter and its 0.005, none below 0.75.
    const struct {
        double room, radius;
    } cases[] = {{12, 2.25}, {5.255, 2.25}, {4.5, 1.495}, {3.756, 0.751}, {3.75, 0.0}, {2, 0.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(helix_radius(3.0, c.room, 5, 10), c.radius, 1e-9) << c.room;
    // A turn of 2.25 takes 47 chords of 0.005; 5 down at 10 degrees 95 more, at a twentieth of a
    // degree 19000, at a hundredth 96000: too many for one entry.
    EXPECT_EQ(helix_radius(3.0, 12, 5, 0.01), 0.0);
    EXPECT_EQ(helix_radius(3.0, 12, 5, 0.05), 2.25);
}

TEST(HelixStatements, ThePointAtTheTopAndTheHelixDown)
{
    NameBook names;
    std::string fault;
    const std::vector<Statement> s = helix_statements({16, -10.5}, 2.25, 1, -3.5, 10, names, fault);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].text, "PNT/P1=16,-10.5,1");
    EXPECT_EQ(s[1].text, "HLX/ON,0,4.5,0.005,0,10,P1,2.25");
    EXPECT_EQ(fault, "");
}

} // namespace
} // namespace vorl::dxf
