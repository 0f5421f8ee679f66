// Pocket loops by Clipper's offsetting of the walls as polygons, the arcs recovered from the
// polygons it returns.
#include "pocket_loops.h"

#include "contour_start.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

// Clipper works in integers: a unit of 0.1 micrometre.
constexpr double clipper_scale = 1.0e4;
// The walls' arcs and splines are taken as chords no farther than this from the curve, and
// Clipper rounds the corners it makes as closely.
constexpr double chord_tolerance = 1.0e-3;
// A polygon corner this close to an offset circle lies on it: the chords' error both ways and
// Clipper's rounding.
constexpr double on_circle = 2.5 * chord_tolerance + 2.0 / clipper_scale;
// A spline's chords: its points at this many equal steps of its parameter.
constexpr int spline_chords = 200;
// Chords longer than this turn too far to be one arc with their neighbours: an arc's chords at
// the chord tolerance turn by far less.
constexpr double most_chord_turn = pi / 8.0;
// Tangents at a join closer than this (the sine) make no corner.
constexpr double smooth_join = 1.0e-6;
// More loops than this in one pocket are a stepover mistaken for a much smaller one.
constexpr std::size_t most_loops = 2000;

ClipperLib::IntPoint to_int(Vec2 p)
{
    return {static_cast<ClipperLib::cInt>(std::llround(p.x * clipper_scale)),
            static_cast<ClipperLib::cInt>(std::llround(p.y * clipper_scale))};
}

Vec2 to_vec(const ClipperLib::IntPoint& p)
{
    return {static_cast<double>(p.X) / clipper_scale, static_cast<double>(p.Y) / clipper_scale};
}

ClipperLib::Path polygon_of(const std::vector<Element>& elements)
{
    ClipperLib::Path path;
    for (const Element& e : elements) {
        int chords = 1;
        if (e.round()) {
            const double angle = 2.0 * std::acos(std::max(-1.0, 1.0 - chord_tolerance / e.radius));
            chords = std::max(1, static_cast<int>(std::ceil(std::fabs(e.sweep) / angle)));
        } else if (e.shape == Shape::spline) {
            chords = spline_chords;
        }
        for (int k = 0; k < chords; ++k)
            path.push_back(to_int(e.point(static_cast<double>(k) / chords)));
    }
    return path;
}

struct Circle {
    Vec2 centre;
    double radius = 0.0;
};

// The circles an offset loop at `d` may run on: the arcs' own, farther or nearer by d, and the
// ones round the corners.
std::vector<Circle> circles_at(const std::vector<const std::vector<Element>*>& chains, double d)
{
    std::vector<Circle> out;
    for (const auto* chain : chains)
        for (std::size_t i = 0; i < chain->size(); ++i) {
            const Element& e = (*chain)[i];
            // A join where the wall turns is a corner; where it runs on smoothly, none.
            const Element& before = (*chain)[(i + chain->size() - 1) % chain->size()];
            const Vec2 in = unit(before.tangent(1.0)), on = unit(e.tangent(0.0));
            if (e.shape != Shape::circle && !(std::fabs(cross(in, on)) < smooth_join && dot(in, on) > 0.0))
                out.push_back({e.a, d});
            if (!e.round())
                continue;
            out.push_back({e.centre, e.radius + d});
            if (e.radius > d)
                out.push_back({e.centre, e.radius - d});
        }
    return out;
}

// The circle the point lies nearest, if on one.
int circle_of(Vec2 p, const std::vector<Circle>& circles)
{
    int best = -1;
    double nearest = on_circle;
    for (std::size_t i = 0; i < circles.size(); ++i)
        if (const double off = std::fabs(length(p - circles[i].centre) - circles[i].radius); off <= nearest) {
            nearest = off;
            best = static_cast<int>(i);
        }
    return best;
}

// The polygon as lines and arcs: runs of corners on one circle, with chords that turn little,
// become one arc.
PocketLoop loop_of(const ClipperLib::Path& path, const std::vector<Circle>& circles, double offset)
{
    const std::size_t n = path.size();
    std::vector<Vec2> p(n);
    std::vector<int> on(n);
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = to_vec(path[i]);
        on[i] = circle_of(p[i], circles);
    }
    // Start at a corner that no arc runs through: one off its neighbour's circle.
    std::size_t first = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (on[i] < 0 || on[i] != on[(i + n - 1) % n]) {
            first = i;
            break;
        }
    PocketLoop loop;
    loop.offset = offset;
    loop.start = p[first];
    std::size_t k = 0;
    while (k < n) {
        const std::size_t i = (first + k) % n;
        // How far an arc runs from corner i on its circle.
        std::size_t run = 0;
        if (on[i] >= 0) {
            const Circle& c = circles[static_cast<std::size_t>(on[i])];
            double turn_sign = 0.0;
            while (k + run < n) {
                const std::size_t a = (first + k + run) % n, b = (first + k + run + 1) % n;
                if (on[b] != on[i])
                    break;
                const double turn = std::atan2(cross(p[a] - c.centre, p[b] - c.centre), dot(p[a] - c.centre, p[b] - c.centre));
                // The chord's middle lies inside the circle by no more than an arc's chord would.
                const double sagitta = c.radius * (1.0 - std::cos(turn / 2.0));
                const double middle = length(0.5 * (p[a] + p[b]) - c.centre);
                if (std::fabs(turn) > most_chord_turn || turn * turn_sign < 0.0 ||
                    std::fabs(middle + sagitta - c.radius) > on_circle)
                    break;
                turn_sign = turn;
                ++run;
            }
        }
        if (run >= 2) {
            const Circle& c = circles[static_cast<std::size_t>(on[i])];
            const std::size_t end = (first + k + run) % n;
            const Vec2 from = p[i] - c.centre;
            const Vec2 next = p[(i + 1) % n] - c.centre;
            loop.moves.push_back({p[end], true, c.centre, c.radius, cross(from, next) > 0.0});
            k += run;
        } else {
            PocketMove line;
            line.to = p[(i + 1) % n];
            loop.moves.push_back(line);
            ++k;
        }
    }
    return loop;
}

} // namespace

std::vector<PocketLoop> pocket_loops(const std::vector<Element>& wall,
                                     const std::vector<std::vector<Element>>& islands, double first,
                                     double stepover, bool clockwise, std::string& fault)
{
    ClipperLib::Paths region;
    std::vector<const std::vector<Element>*> chains{&wall};
    region.push_back(polygon_of(wall));
    // The wall round counter-clockwise and the islands clockwise, so that one inward offset
    // shrinks the one and grows the others.
    if (!ClipperLib::Orientation(region.back()))
        ClipperLib::ReversePath(region.back());
    for (const auto& island : islands) {
        chains.push_back(&island);
        region.push_back(polygon_of(island));
        if (ClipperLib::Orientation(region.back()))
            ClipperLib::ReversePath(region.back());
    }
    std::vector<PocketLoop> loops;
    for (double d = first;; d += stepover) {
        ClipperLib::ClipperOffset offset;
        offset.ArcTolerance = chord_tolerance * clipper_scale;
        offset.AddPaths(region, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths result;
        offset.Execute(result, -d * clipper_scale);
        if (result.empty())
            break;
        // Clipper gives the loops round the walls counter-clockwise, round the islands clockwise.
        if (clockwise)
            ClipperLib::ReversePaths(result);
        const std::vector<Circle> circles = circles_at(chains, d);
        for (const ClipperLib::Path& path : result)
            if (path.size() >= 3)
                loops.push_back(loop_of(path, circles, d));
        if (loops.size() > most_loops) {
            fault = "the pocket needs more than " + std::to_string(most_loops) + " loops: choose a larger --stepover";
            return {};
        }
    }
    if (loops.empty())
        fault = "no cutter of diameter " + number(2.0 * first) + " fits in the pocket";
    std::stable_sort(loops.begin(), loops.end(), [](const PocketLoop& a, const PocketLoop& b) { return a.offset > b.offset; });
    return loops;
}

} // namespace vorl::dxf
