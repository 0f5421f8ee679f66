// The start of the contour: the point of the outline nearest the start point, in closed form on
// lines and arcs, or the middle of the longest line; the approach to it checked for room.
#include "contour_start.h"

#include "contour_corners.h"
#include "real_text.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

// The approach may pass this much nearer the outline than the cutter radius: the offset points
// themselves lie at the radius only to within REAL rounding.
constexpr double clear_of_outline = 1.0e-3;
// Points of the approach move whose distance to the outline is checked.
constexpr int approach_probes = 64;
// Samples of a spline for its nearest point, then refined between the neighbours of the best.
constexpr int spline_samples = 400;
constexpr int refine_steps = 60;
// A nearest point this near an element's end (in its parameter) is that end: a join.
constexpr double at_end = 1.0e-9;
// The rooms beside the default start that are tried, in parts of the cutter radius.
constexpr double default_rooms[] = {1.0, 0.5, 0.25, 0.125};
// Below this a value is zero but for rounding.
constexpr double rounding_zero = 1.0e-9;

// The parameter of e's point nearest p.
double nearest_on(const Element& e, Vec2 p)
{
    if (e.shape == Shape::line) {
        const Vec2 d = e.b - e.a;
        const double l2 = dot(d, d);
        return l2 > 0.0 ? std::clamp(dot(p - e.a, d) / l2, 0.0, 1.0) : 0.0;
    }
    if (e.round()) {
        const Vec2 v = p - e.centre;
        double delta = e.sigma * (std::atan2(v.y, v.x) - e.start_angle);
        delta = std::fmod(delta, 2.0 * pi);
        if (delta < 0.0)
            delta += 2.0 * pi;
        if (delta <= e.sweep)
            return delta / e.sweep;
        // Beyond the arc: the nearer end.
        return length(p - e.point(0.0)) <= length(p - e.point(1.0)) ? 0.0 : 1.0;
    }
    double best_t = 0.0, best = 1.0e300;
    for (int i = 0; i <= spline_samples; ++i) {
        const double t = static_cast<double>(i) / spline_samples, d = length(e.point(t) - p);
        if (d < best) {
            best = d;
            best_t = t;
        }
    }
    const double t = nearest_between(e, p, std::max(0.0, best_t - 1.0 / spline_samples),
                                     std::min(1.0, best_t + 1.0 / spline_samples), refine_steps);
    return length(e.point(t) - p) < best ? t : best_t;
}

StartChoice given_start(const std::vector<Element>& elements, const CutterSide& cs, Vec2 given)
{
    StartChoice s;
    double best = 1.0e300;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const double t = nearest_on(elements[k], given);
        const double d = length(elements[k].point(t) - given);
        if (d < best) {
            best = d;
            s.first = k;
            s.t = t;
        }
    }
    s.from = given;
    const std::size_t n = elements.size();
    const Element& e = elements[s.first];
    if (e.shape == Shape::circle) {
        s.start = cs.offset(e, s.t);
        return s;
    }
    // At an end the nearest point is the join: the contour begins on the element after it.
    if (s.t >= 1.0 - at_end) {
        s.first = (s.first + 1) % n;
        s.t = 0.0;
    } else if (s.t <= at_end) {
        s.t = 0.0;
    }
    const Element& f = elements[s.first];
    if (s.t == 0.0) {
        const Element& before = elements[(s.first + n - 1) % n];
        const Vec2 corner = f.point(0.0);
        if (corner_kind(turn_at_corner(before, f, cs.r), cs.side) == Corner::outside && length(given - corner) > 0.0) {
            s.at_corner = true;
            s.start = corner + cs.r * unit(given - corner);
            return s;
        }
    }
    s.start = cs.offset(f, s.t);
    return s;
}

// The middle of the longest line, else of the longest element; a circle from its own start.
StartChoice default_start(const std::vector<Element>& elements, const Outline& outline, const CutterSide& cs,
                          bool inside)
{
    StartChoice s;
    double best = -1.0;
    for (int pass = 0; pass < 2 && best < 0.0; ++pass)
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const Element& e = elements[k];
            if (pass == 0 && e.shape != Shape::line)
                continue;
            const double l = length(e.point(1.0) - e.point(0.0)) + (e.round() ? e.radius * e.sweep : 0.0);
            if (l > best) {
                best = l;
                s.first = k;
            }
        }
    const Element& e = elements[s.first];
    s.t = e.shape == Shape::circle ? 0.0 : 0.5;
    s.start = cs.offset(e, s.t);
    for (double room : default_rooms) {
        s.from = s.start + (room * cs.r) * cs.tool_side(e.tangent(s.t));
        if (approach_clear(outline, cs, inside, s.from, s.start))
            return s;
    }
    s.fault = "no room for the cutter beside the outline: give a start point with --start";
    return s;
}

} // namespace

std::string number(double v) { return plain_text(std::fabs(v) < rounding_zero ? 0.0 : v); }

std::string where(Vec2 p) { return "(" + number(p.x) + ", " + number(p.y) + ")"; }

bool approach_clear(const Outline& outline, const CutterSide& cs, bool inside, Vec2 from, Vec2 to)
{
    if (outline.inside(from) != inside || outline.distance(from) < cs.r - clear_of_outline)
        return false;
    for (int i = 0; i <= approach_probes; ++i)
        if (outline.distance(from + (static_cast<double>(i) / approach_probes) * (to - from)) < cs.r - clear_of_outline)
            return false;
    return true;
}

StartChoice choose_start(const std::vector<Element>& elements, const Outline& outline, const CutterSide& cs,
                         const ContourOptions& o)
{
    if (!o.has_start)
        return default_start(elements, outline, cs, o.inside);
    StartChoice s = given_start(elements, cs, o.start);
    if (!approach_clear(outline, cs, o.inside, s.from, s.start))
        s.fault = "from the start point " + where(s.from) + " the cutter cannot reach the " +
                  std::string(o.inside ? "inside" : "outside") + " of the outline without cutting it";
    return s;
}

} // namespace vorl::dxf
