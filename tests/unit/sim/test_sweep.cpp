// The swept cutter against results worked out here from the geometry alone: a flat slot's volume,
// a ball's groove, a ramp's floor, a circle and a helix, a bull nose's corner, and the ramps and
// helices of rounded cutters against a dense walk of the tip.
#include "simulate.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vorl::sim;

constexpr double pi = 3.141592653589793;

HeightField field_over(double x0, double y0, double x1, double y1, double step, double top = 0.0,
                       double bottom = -50.0)
{
    HeightField f;
    EXPECT_TRUE(make_field(f, {x0, y0, bottom, x1, y1, top}, step, {}));
    return f;
}

Move line(Point a, Point b, Cutter c, bool rapid = false)
{
    Move m;
    m.from = a;
    m.to = b;
    m.cutter = c;
    m.rapid = rapid;
    m.feed = 100.0;
    return m;
}

// Arcs of the circle about (cx, cy) in steps of `step` radians, the height falling linearly by `drop`.
std::vector<Move> circle_moves(double cx, double cy, double r, double z, double turn, double drop, Cutter c)
{
    std::vector<Move> moves;
    const int steps = static_cast<int>(std::lround(std::abs(turn) / (pi / 90.0)));
    for (int k = 0; k < steps; ++k) {
        const double a0 = turn * k / steps, a1 = turn * (k + 1) / steps;
        Move m = line({cx + r * std::cos(a0), cy + r * std::sin(a0), z - drop * k / steps},
                      {cx + r * std::cos(a1), cy + r * std::sin(a1), z - drop * (k + 1) / steps}, c);
        m.arc = true;
        m.cx = cx, m.cy = cy, m.radius = r, m.start = a0, m.sweep = a1 - a0;
        moves.push_back(m);
    }
    return moves;
}

double cut(HeightField& f, const std::vector<Move>& moves, int threads = 3)
{
    SimulationSettings s;
    s.threads = threads;
    Simulation sim(f, s);
    sim.run(moves);
    return removed_volume(f);
}

TEST(Sweep, FlatSlotRemovesItsVolume)
{
    // D h L + pi D^2 h / 4, within a grid step all round the slot's outline.
    const double D = 6.0, h = 2.0, L = 30.0, step = 0.05;
    HeightField f = field_over(0, 0, 50, 30, step);
    const double volume = cut(f, {line({10, 15, -h}, {10 + L, 15, -h}, {D / 2, 0})});
    const double expected = D * h * L + pi * D * D * h / 4.0;
    EXPECT_NEAR(volume, expected, (2 * L + pi * D) * h * step);
}

TEST(Sweep, SectionsAcrossLevelMoves)
{
    // Across a level line the cut is the cutter's own profile: the ball's circle, the bull nose's
    // flat then its corner's quarter circles, the flat end's rectangle.
    struct Case {
        Cutter cutter;
        double depth;
    } cases[] = {{{4.0, 4.0}, 2.0}, {{5.0, 2.0}, 3.0}, {{3.0, 0.0}, 1.5}};
    for (const Case& c : cases) {
        const double step = 0.1;
        HeightField f = field_over(0, 0, 40, 20, step);
        cut(f, {line({5, 10, -c.depth}, {35, 10, -c.depth}, c.cutter)});
        const int i = f.nx / 2;
        const double flat = c.cutter.radius - c.cutter.corner;
        for (int j = 0; j < f.ny; ++j) {
            const double y = std::abs(f.y_of(j) - 10.0);
            double expected = 0.0;
            if (y <= flat)
                expected = -c.depth;
            else if (y <= c.cutter.radius)
                expected = std::min(0.0, -c.depth + c.cutter.corner -
                                             std::sqrt(c.cutter.corner * c.cutter.corner - (y - flat) * (y - flat)));
            EXPECT_NEAR(f.at(i, j), expected, 1e-5) << "radius " << c.cutter.radius << " y " << y;
        }
    }
}

TEST(Sweep, RampFloorIsTheRamp)
{
    // A flat end mill going down a ramp: on its centre line each place is cut by the tip's
    // position furthest down the ramp that still covers it, one radius on.
    const double R = 3.0, step = 0.05;
    HeightField f = field_over(0, 0, 60, 20, step, 5.0);
    const Point a{10, 10, 0}, b{50, 10, -8};
    cut(f, {line(a, b, {R, 0})});
    const int j = static_cast<int>((10.0 - 0.0) / step); // the row whose centre is at y = 10.025
    for (int i = 0; i < f.nx; ++i) {
        const double x = f.x_of(i);
        const double e = f.y_of(j) - 10.0;
        const double reach = std::sqrt(R * R - e * e);
        if (x < a[0] - reach || x > b[0] + reach)
            continue;
        const double t = std::clamp(x + reach, a[0], b[0]);
        EXPECT_NEAR(f.at(i, j), a[2] + (b[2] - a[2]) * (t - a[0]) / (b[0] - a[0]), 1e-5) << "x " << x;
    }
}

TEST(Sweep, FullCircleAndHelix)
{
    const double Rc = 10.0, R = 2.0, h = 3.0, step = 0.05;
    // A full circle removes the ring 4 pi Rc R h.
    HeightField ring = field_over(-15, -15, 15, 15, step);
    const double volume = cut(ring, circle_moves(0, 0, Rc, -h, 2 * pi, 0.0, {R, 0}));
    EXPECT_NEAR(volume, 4 * pi * Rc * R * h, 2 * (2 * pi * Rc) * h * step);

    // A helix one turn down by h: on the circle the flat cutter leaves the depth reached where it
    // last covers the place, psi = acos(1 - R^2 / (2 Rc^2)) further on.
    HeightField helix = field_over(-15, -15, 15, 15, step);
    cut(helix, circle_moves(0, 0, Rc, 0.0, 2 * pi, h, {R, 0}));
    const double psi = std::acos(1.0 - R * R / (2 * Rc * Rc));
    int checked = 0;
    for (int j = 0; j < helix.ny; ++j)
        for (int i = 0; i < helix.nx; ++i) {
            const double x = helix.x_of(i), y = helix.y_of(j);
            if (std::abs(std::hypot(x, y) - Rc) > 0.5 * step)
                continue;
            double theta = std::atan2(y, x);
            if (theta < 0)
                theta += 2 * pi;
            // Away from the start and the end of the turn, where the ends' disks overlap.
            if (theta < 2 * psi || theta > 2 * pi - 2 * psi)
                continue;
            const double rho = std::hypot(x, y);
            const double window = std::acos((rho * rho + Rc * Rc - R * R) / (2 * rho * Rc));
            EXPECT_NEAR(helix.at(i, j), -h * (theta + window) / (2 * pi), 1e-4) << theta;
            ++checked;
        }
    EXPECT_GT(checked, 500);
    // Then the bottom circle clears the ring to the depth.
    const double bottom = cut(helix, circle_moves(0, 0, Rc, -h, 2 * pi, 0.0, {R, 0}));
    EXPECT_NEAR(bottom, 4 * pi * Rc * R * h, 2 * (2 * pi * Rc) * h * step);
}

// The lowest height over every cell, by walking the tip in fine steps: what the closed forms must
// match to the walk's own error.
TEST(Sweep, RoundedCuttersOnRampsAndHelicesMatchAWalkOfTheTip)
{
    const Cutter ball{3.0, 3.0}, bull{3.0, 1.0}, flat{3.0, 0.0};
    struct Case {
        Cutter cutter;
        bool helix;
    } cases[] = {{ball, false}, {bull, false}, {flat, false}, {ball, true}, {bull, true}, {flat, true}};
    for (const Case& c : cases) {
        std::vector<Move> moves;
        if (c.helix)
            moves = circle_moves(0, 0, 6.0, 0.0, 1.5 * pi, 4.0, c.cutter);
        else
            moves = {line({-6, -2, 0}, {5, 3, -4}, c.cutter)};
        HeightField f = field_over(-10, -10, 10, 10, 0.5, 5.0);
        cut(f, moves, 1);
        // The tip's positions along the whole path, 20000 in all.
        std::vector<Point> tips;
        const int walk = 20000 / static_cast<int>(moves.size());
        for (const Move& m : moves)
            for (int k = 0; k <= walk; ++k) {
                const double t = static_cast<double>(k) / walk;
                double px = m.from[0] + t * (m.to[0] - m.from[0]), py = m.from[1] + t * (m.to[1] - m.from[1]);
                if (m.arc) {
                    px = m.cx + m.radius * std::cos(m.start + t * m.sweep);
                    py = m.cy + m.radius * std::sin(m.start + t * m.sweep);
                }
                tips.push_back({px, py, m.from[2] + t * (m.to[2] - m.from[2])});
            }
        const double flat_part = c.cutter.radius - c.cutter.corner;
        int differing = 0;
        for (int j = 0; j < f.ny; ++j)
            for (int i = 0; i < f.nx; ++i) {
                const double x = f.x_of(i), y = f.y_of(j);
                double low = 5.0;
                for (const Point& p : tips) {
                    const double d = std::hypot(x - p[0], y - p[1]);
                    if (d > c.cutter.radius)
                        continue;
                    const double u = std::max(0.0, d - flat_part);
                    low = std::min(low, p[2] + c.cutter.corner -
                                            std::sqrt(std::max(0.0, c.cutter.corner * c.cutter.corner - u * u)));
                }
                // The walk finds a point no lower than the true lowest, and a step of the walk
                // (under 0.01 in height here) higher at most.
                if (f.at(i, j) > low + 1e-5 || f.at(i, j) < low - 0.02)
                    ++differing;
            }
        EXPECT_EQ(differing, 0) << "corner " << c.cutter.corner << (c.helix ? " helix" : " ramp");
    }
}

TEST(Sweep, RapidIntoStockAndAbove)
{
    // One rapid crosses the block at Z -1, the other passes over it.
    for (const bool crossing : {true, false}) {
        HeightField f = field_over(0, 0, 20, 20, 0.1);
        std::vector<Move> moves{line({-5, 10, crossing ? -1.0 : 0.5}, {25, 10, crossing ? -1.0 : 0.5}, {2, 0}, true)};
        moves[0].isn = 7;
        SimulationSettings s;
        s.threads = 4;
        Simulation sim(f, s);
        sim.run(moves);
        if (crossing) {
            EXPECT_EQ(sim.rapid.moves, 1);
            ASSERT_TRUE(sim.rapid.first);
            EXPECT_EQ(sim.rapid.first->isn, 7);
            // It meets the block at its edge, x = 0, the cutter's leading edge first.
            EXPECT_NEAR(sim.rapid.first->at[0], 0.05, 1e-9);
        } else {
            EXPECT_EQ(sim.rapid.moves, 0);
            EXPECT_FALSE(sim.rapid.first);
        }
    }
}

} // namespace

namespace {

TEST(Sweep, ThreadsCutTheSameField)
{
    // Bands of rows cut in any order by any number of threads leave the same heights, and the
    // same first rapid into the stock.
    std::vector<Move> moves;
    for (int k = 0; k < 40; ++k)
        moves.push_back(line({-5.0 + k, -5.0, -0.1 * k}, {25.0 - k, 25.0, -4.0 + 0.05 * k}, {2.0, k % 3 == 0 ? 2.0 : 0.5},
                             k % 7 == 3));
    for (std::size_t k = 0; k < moves.size(); ++k)
        moves[k].isn = static_cast<int>(k) + 1;
    HeightField one = field_over(0, 0, 20, 20, 0.1), many = field_over(0, 0, 20, 20, 0.1);
    SimulationSettings s;
    Simulation a(one, s);
    a.run(moves);
    s.threads = 5;
    Simulation b(many, s);
    b.run(moves);
    EXPECT_EQ(one.z, many.z);
    ASSERT_TRUE(a.rapid.first && b.rapid.first);
    EXPECT_EQ(a.rapid.moves, b.rapid.moves);
    EXPECT_EQ(a.rapid.first->isn, b.rapid.first->isn);
    EXPECT_EQ(a.rapid.first->at, b.rapid.first->at);
}

} // namespace
