// Pocket loops by Clipper's offsetting of the walls as polygons, the arcs recovered from the
// polygons it returns; the roomiest spots by offsetting until nothing is left.
#include "pocket_loops.h"

#include "contour_start.h"
#include "real_text.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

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
// The roomiest spot is found to within this: a hundredth of the cutter sizes a helix is made for.
constexpr double spot_precision = 0.01;
// Parts of a pocket with room for a helix: more than this are a stepover far too small.
constexpr std::size_t most_spots = 100;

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

// The wall round counter-clockwise and the islands clockwise, so that one inward offset
// shrinks the one and grows the others.
ClipperLib::Paths region_of(const std::vector<Element>& wall, const std::vector<std::vector<Element>>& islands)
{
    ClipperLib::Paths region;
    region.push_back(polygon_of(wall));
    if (!ClipperLib::Orientation(region.back()))
        ClipperLib::ReversePath(region.back());
    for (const auto& island : islands) {
        region.push_back(polygon_of(island));
        if (ClipperLib::Orientation(region.back()))
            ClipperLib::ReversePath(region.back());
    }
    return region;
}

template <typename Result>
void offset_inward(const ClipperLib::Paths& region, double d, Result& result)
{
    ClipperLib::ClipperOffset offset;
    offset.ArcTolerance = chord_tolerance * clipper_scale;
    offset.AddPaths(region, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    offset.Execute(result, -d * clipper_scale);
}

// A point inside what is left of a region: the middle of its first outer polygon's corners
// where that lies in it, else a corner.
Vec2 point_in(const ClipperLib::Paths& left)
{
    for (const ClipperLib::Path& path : left) {
        if (!ClipperLib::Orientation(path))
            continue;
        double x = 0.0, y = 0.0;
        for (const ClipperLib::IntPoint& p : path) {
            x += static_cast<double>(p.X);
            y += static_cast<double>(p.Y);
        }
        const double n = static_cast<double>(path.size());
        const ClipperLib::IntPoint middle{static_cast<ClipperLib::cInt>(std::llround(x / n)),
                                          static_cast<ClipperLib::cInt>(std::llround(y / n))};
        return ClipperLib::PointInPolygon(middle, path) == 1 ? to_vec(middle) : to_vec(path.front());
    }
    return to_vec(left.front().front());
}

// v to three decimals as Section 1 reads them, so that the program writes it as a person would;
// it moves by well within the hundredth the roomy spots are found to.
double on_grid(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.3f", std::fabs(v));
    const double a = section1_value(text);
    return v < 0.0 ? -a : a;
}

// What is left of the region offset inward by d, part by part: each outer polygon with its
// holes.
std::vector<ClipperLib::Paths> parts_of(const ClipperLib::Paths& region, double d)
{
    ClipperLib::PolyTree tree;
    offset_inward(region, d, tree);
    std::vector<ClipperLib::Paths> out;
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
        if (node->IsHole())
            continue;
        ClipperLib::Paths part{node->Contour};
        for (const ClipperLib::PolyNode* hole : node->Childs)
            part.push_back(hole->Contour);
        out.push_back(std::move(part));
    }
    return out;
}

} // namespace

PocketLoop starting_near(const PocketLoop& loop, Vec2 p)
{
    std::size_t best = loop.moves.size();
    double nearest = length(loop.start - p);
    for (std::size_t k = 0; k + 1 < loop.moves.size(); ++k)
        if (const double d = length(loop.moves[k].to - p); d < nearest) {
            nearest = d;
            best = k;
        }
    if (best == loop.moves.size())
        return loop;
    PocketLoop out = loop;
    out.start = loop.moves[best].to;
    out.moves.assign(loop.moves.begin() + static_cast<std::ptrdiff_t>(best) + 1, loop.moves.end());
    out.moves.insert(out.moves.end(), loop.moves.begin(), loop.moves.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    return out;
}

std::vector<RoomySpot> roomy_spots(const std::vector<Element>& wall, const std::vector<std::vector<Element>>& islands,
                                   double least, double step)
{
    std::vector<Outline> around{Outline(wall)};
    for (const auto& island : islands)
        around.emplace_back(island);
    // Offset on by `step` while anything is left, following each part as it splits; where a
    // part is gone at the next step, what is left of it last lies farthest in.
    std::vector<ClipperLib::Paths> parts = parts_of(region_of(wall, islands), least);
    std::vector<RoomySpot> out;
    while (!parts.empty() && out.size() < most_spots) {
        const ClipperLib::Paths part = std::move(parts.back());
        parts.pop_back();
        std::vector<ClipperLib::Paths> inner = parts_of(part, step);
        if (!inner.empty()) {
            parts.insert(parts.end(), inner.begin(), inner.end());
            continue;
        }
        double low = 0.0, high = step;
        ClipperLib::Paths deepest = part;
        while (high - low > spot_precision) {
            const double middle = 0.5 * (low + high);
            ClipperLib::Paths left;
            offset_inward(part, middle, left);
            if (left.empty()) {
                high = middle;
            } else {
                low = middle;
                deepest = std::move(left);
            }
        }
        const Vec2 deep = point_in(deepest);
        const Vec2 centre{on_grid(deep.x), on_grid(deep.y)};
        double room = around.front().inside(centre) ? around.front().distance(centre) : 0.0;
        for (std::size_t k = 1; k < around.size(); ++k)
            room = around[k].inside(centre) ? 0.0 : std::min(room, around[k].distance(centre));
        out.push_back({centre, room});
    }
    return out;
}

std::vector<PocketLoop> pocket_loops(const std::vector<Element>& wall,
                                     const std::vector<std::vector<Element>>& islands, double first,
                                     double stepover, bool clockwise, std::string& fault)
{
    const ClipperLib::Paths region = region_of(wall, islands);
    std::vector<const std::vector<Element>*> chains{&wall};
    for (const auto& island : islands)
        chains.push_back(&island);
    std::vector<PocketLoop> loops;
    for (double d = first;; d += stepover) {
        ClipperLib::Paths result;
        offset_inward(region, d, result);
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
