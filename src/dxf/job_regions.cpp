// The regions file of a job: each chain's corners with its arcs in chords, one line a region.
#include "job_regions.h"

#include "contour_outline.h"
#include "contour_start.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

// An arc's chords stay this close to it: well within the finest grid the simulation judges at.
constexpr double chord_error = 0.005;
// The chords of one arc: a circle in more than this many is no rounder to the simulation.
constexpr int most_chords = 720;

void arc_corners(Vec2 centre, double radius, double from, double sweep, std::vector<Vec2>& out)
{
    const double step = radius > chord_error ? 2.0 * std::acos(1.0 - chord_error / radius) : pi;
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, most_chords);
    // The arc's end is the next curve's start: only the corners before it.
    for (int k = 0; k < n; ++k) {
        const double a = from + sweep * k / n;
        out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

} // namespace

std::vector<Vec2> chain_corners(const Geometry& g, const Chain& chain)
{
    std::vector<Vec2> out;
    for (const ChainElement& e : chain.elements) {
        const Curve& c = *e.curve;
        if (c.shape == Shape::circle) {
            arc_corners(c.centre, c.radius, 0.0, 2.0 * pi, out);
            continue;
        }
        const Vec2 from = g.points[static_cast<std::size_t>(e.reversed ? c.to : c.from)].at;
        const Vec2 to = g.points[static_cast<std::size_t>(e.reversed ? c.from : c.to)].at;
        if (c.shape == Shape::arc) {
            const double a0 = std::atan2(from.y - c.centre.y, from.x - c.centre.x);
            const double a1 = std::atan2(to.y - c.centre.y, to.x - c.centre.x);
            const bool ccw = c.ccw != e.reversed;
            double sweep = a1 - a0;
            if (ccw && sweep <= 0.0)
                sweep += 2.0 * pi;
            if (!ccw && sweep >= 0.0)
                sweep -= 2.0 * pi;
            arc_corners(c.centre, c.radius, a0, sweep, out);
        } else if (c.shape == Shape::spline && c.points.size() > 1) {
            std::vector<Vec2> p = c.points;
            if (e.reversed)
                std::reverse(p.begin(), p.end());
            out.insert(out.end(), p.begin(), p.end() - 1);
        } else {
            out.push_back(from);
        }
    }
    return out;
}

std::string regions_text(double top, const std::vector<JobRegion>& regions)
{
    std::string s = "VORL REGIONS 1\nTOP " + number(top) + "\n";
    for (const JobRegion& r : regions) {
        s += std::string(region_kind_word(r.kind)) + " " + r.name + " DEPTH " + number(r.depth);
        if (r.kind == RegionKind::hole) {
            s += " AT " + number(r.centre.x) + " " + number(r.centre.y) + " DIAMETER " + number(r.diameter) + "\n";
        } else if (r.kind == RegionKind::tab) {
            s += " AT " + number(r.centre.x) + " " + number(r.centre.y) + " ALONG " + number(r.along.x) + " " +
                 number(r.along.y) + " WIDTH " + number(r.width) + "\n";
        } else {
            s += " CORNERS " + std::to_string(r.corners.size()) + "\n";
            for (const Vec2& p : r.corners)
                s += number(p.x) + " " + number(p.y) + "\n";
        }
    }
    return s + "END\n";
}

} // namespace vorl::dxf
