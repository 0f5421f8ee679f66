// The elements of the outline in the sense of travel, and the distance and side of a point
// against them.
#include "contour_outline.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

// Points of a curved element in the polygon of the side test and the area: the winding of a
// point at the cutter radius or further does not depend on a finer one.
constexpr int polygon_points_per_curve = 256;
// Chords of each segment of a spline in the polyline that finds the nearest part of it, which
// is then refined on the curve itself.
constexpr int spline_chords_per_segment = 16;
// Each step keeps two thirds of the interval, so 40 of them shrink it to about 9e-8 of its first
// width.
constexpr int refine_steps = 40;

// The projection of p on the line is clamped to the segment, so beyond an end the distance is to
// that end. A segment of no length gives t = 0, the distance to a, instead of a division by zero.
double segment_distance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 d = b - a;
    const double l2 = dot(d, d);
    const double t = l2 > 0.0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * d));
}

} // namespace

// Lines and arcs run on past their ends for t outside 0..1, which lets a circle be driven from t
// to t + 1; a spline stops at its ends, because segment_at clamps t.
Vec2 Element::point(double t) const
{
    switch (shape) {
    case Shape::line:
        return a + t * (b - a);
    case Shape::arc:
    case Shape::circle:
        return centre + radius * at_angle(start_angle + sigma * sweep * t);
    default:
        break;
    }
    const auto [k, s] = segment_at(t);
    return fit.at(k, s);
}

Vec2 Element::tangent(double t) const
{
    switch (shape) {
    case Shape::line:
        return unit(b - a);
    case Shape::arc:
    case Shape::circle:
        // left_of turns the radius direction to the counter-clockwise tangent, and sigma = -1
        // flips it for clockwise travel.
        return sigma * left_of(at_angle(start_angle + sigma * sweep * t));
    default:
        break;
    }
    const auto [k, s] = segment_at(t);
    return fit.direction(k, s);
}

double Element::length() const
{
    if (round())
        return radius * sweep;
    // The member of the same name hides the free function, hence the qualified call.
    if (shape == Shape::line)
        return dxf::length(b - a);
    double l = 0.0;
    for (double c : fit.chords)
        l += c;
    return l;
}

// The fit must have at least two points, or the segment count is not usable. At t = 1 with 4
// segments u is 4, and the min keeps k = 3 with s = 1, the end of the last segment, rather than a
// fifth one.
std::pair<std::size_t, double> Element::segment_at(double t) const
{
    const std::size_t segments = fit.points.size() - 1;
    const double u = std::clamp(t, 0.0, 1.0) * static_cast<double>(segments);
    const std::size_t k = std::min(segments - 1, static_cast<std::size_t>(u));
    return {k, u - static_cast<double>(k)};
}

void Element::reverse()
{
    std::swap(a, b);
    if (round()) {
        // The start moves to the old end before sigma flips, since it needs the old sense: start
        // 0, sweep 90 degrees, sigma +1 becomes start 90, sigma -1. The sweep stays positive.
        start_angle += sigma * sweep;
        sigma = -sigma;
    } else if (shape == Shape::spline) {
        fit = fit.reversed();
    }
}

std::vector<Element> elements_of(const Geometry& g, const Chain& chain)
{
    std::vector<Element> out;
    for (const ChainElement& ce : chain.elements) {
        const Curve& c = *ce.curve;
        Element e;
        // The element points at the chain's curve, which must outlive it.
        e.curve = &c;
        e.shape = c.shape;
        e.name = c.name;
        if (c.shape == Shape::circle) {
            e.centre = c.centre;
            e.radius = c.radius;
            e.sweep = 2.0 * pi;
            out.push_back(std::move(e));
            continue;
        }
        const Vec2 from = g.points[static_cast<std::size_t>(c.from)].at, to = g.points[static_cast<std::size_t>(c.to)].at;
        e.curve_from = from;
        e.curve_to = to;
        e.a = ce.reversed ? to : from;
        e.b = ce.reversed ? from : to;
        if (c.shape == Shape::arc) {
            e.centre = c.centre;
            e.radius = c.radius;
            const double a0 = std::atan2(from.y - c.centre.y, from.x - c.centre.x);
            const double a1 = std::atan2(to.y - c.centre.y, to.x - c.centre.x);
            double sweep = c.ccw ? a1 - a0 : a0 - a1;
            // Brings the sweep into a positive turn: counter-clockwise from 170 to -170 degrees
            // gives -340, then 20. Equal end angles give a full turn, not none.
            while (sweep <= 0.0)
                sweep += 2.0 * pi;
            e.sweep = sweep;
            e.sigma = (c.ccw != ce.reversed) ? 1.0 : -1.0;
            e.start_angle = ce.reversed ? a1 : a0;
        } else if (c.shape == Shape::spline) {
            // Fitted in the curve's own direction, to which the two end tangents belong, and only
            // then turned round for the travel.
            const SplineCurve fit = fit_spline(c.points, c.start_tangent, c.end_tangent);
            e.fit = ce.reversed ? fit.reversed() : fit;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// A ternary search: it needs the distance to have a single minimum between lo and hi, and may
// otherwise settle on the wrong one.
double nearest_between(const Element& e, Vec2 p, double lo, double hi, int steps)
{
    for (int i = 0; i < steps; ++i) {
        const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
        if (length(e.point(m1) - p) < length(e.point(m2) - p))
            hi = m2;
        else
            lo = m1;
    }
    return (lo + hi) / 2.0;
}

Outline::Outline(const std::vector<Element>& elements)
{
    for (const Element& e : elements) {
        // Only start points are added, each element's end being the next one's start; the elements
        // must therefore be in order and closed.
        const int n = e.shape == Shape::line ? 1 : polygon_points_per_curve;
        for (int i = 0; i < n; ++i)
            polygon_.push_back(e.point(static_cast<double>(i) / n));
        Piece piece;
        if (e.shape == Shape::line) {
            piece.a = e.a;
            piece.b = e.b;
            pieces_.push_back(piece);
        } else if (e.round()) {
            piece.arc = true;
            piece.centre = e.centre;
            piece.radius = e.radius;
            piece.sweep = e.sweep;
            // Arcs are kept counter-clockwise whatever the travel, so that distance needs one
            // angle test: start 90, sweep 90, sigma -1 is stored from 0, with a and b exchanged.
            piece.from = e.sigma > 0.0 ? e.start_angle : e.start_angle - e.sweep;
            piece.a = e.point(e.sigma > 0.0 ? 0.0 : 1.0);
            piece.b = e.point(e.sigma > 0.0 ? 1.0 : 0.0);
            pieces_.push_back(piece);
        } else {
            piece.spline = static_cast<int>(splines_.size());
            splines_.push_back(e);
            const int chords = spline_chords_per_segment * static_cast<int>(e.fit.points.size() - 1);
            for (int i = 0; i < chords; ++i) {
                piece.ta = static_cast<double>(i) / chords;
                piece.tb = static_cast<double>(i + 1) / chords;
                piece.a = e.point(piece.ta);
                piece.b = e.point(piece.tb);
                pieces_.push_back(piece);
            }
        }
    }
    for (std::size_t i = 0; i < polygon_.size(); ++i) {
        const Vec2 p = polygon_[i];
        low_ = i == 0 ? p : Vec2{std::min(low_.x, p.x), std::min(low_.y, p.y)};
        high_ = i == 0 ? p : Vec2{std::max(high_.x, p.x), std::max(high_.y, p.y)};
    }
}

// The nearest point of a spline near one of its chords: the chord and its neighbours searched
// on the curve (the distance has one minimum there, the chords being short beside the curve's
// radius).
double Outline::spline_distance(Vec2 p, const Piece& chord) const
{
    const Element& e = splines_[static_cast<std::size_t>(chord.spline)];
    const double span = chord.tb - chord.ta;
    const double t = nearest_between(e, p, std::max(0.0, chord.ta - span), std::min(1.0, chord.tb + span), refine_steps);
    // The search returns the middle of its last interval and so never quite reaches a curve end;
    // the two ends are measured as well.
    return std::min(length(e.point(t) - p), std::min(length(e.a - p), length(e.b - p)));
}

// The distance carries no sign. Only the nearest of all the spline chords is refined on its curve,
// which spares a search for each chord.
double Outline::distance(Vec2 p) const
{
    double best = 1.0e300;
    const Piece* nearest_chord = nullptr;
    double chord_best = 1.0e300;
    for (const Piece& piece : pieces_) {
        if (!piece.arc) {
            const double d = segment_distance(p, piece.a, piece.b);
            if (piece.spline >= 0) {
                if (d < chord_best) {
                    chord_best = d;
                    nearest_chord = &piece;
                }
            } else {
                best = std::min(best, d);
            }
            continue;
        }
        const Vec2 v = p - piece.centre;
        // fmod keeps the sign, so a negative angle gets a turn added: from 350 degrees, a point at
        // 10 gives -340, then 20, to be compared with the sweep.
        double delta = std::fmod(std::atan2(v.y, v.x) - piece.from, 2.0 * pi);
        if (delta < 0.0)
            delta += 2.0 * pi;
        if (delta <= piece.sweep)
            best = std::min(best, std::fabs(length(v) - piece.radius));
        else
            best = std::min(best, std::min(length(p - piece.a), length(p - piece.b)));
    }
    if (nearest_chord != nullptr)
        best = std::min(best, spline_distance(p, *nearest_chord));
    return best;
}

bool Outline::inside(Vec2 p) const
{
    // Beside the polygon's box no edge winds round the point: thousands of holes tested against
    // each other stay quick.
    if (p.x < low_.x || p.x > high_.x || p.y < low_.y || p.y > high_.y)
        return false;
    int winding = 0;
    for (std::size_t i = 0; i < polygon_.size(); ++i) {
        const Vec2 a = polygon_[i], b = polygon_[(i + 1) % polygon_.size()];
        // Each edge counts its lower end but not its upper one, so a vertex level with p is not
        // counted twice and level edges count nothing.
        if (a.y <= p.y) {
            if (b.y > p.y && cross(b - a, p - a) > 0.0)
                ++winding;
        } else if (b.y <= p.y && cross(b - a, p - a) < 0.0)
            --winding;
    }
    // Clockwise outlines wind to -1, so either sense of travel counts as inside.
    return winding != 0;
}

// Positive for counter-clockwise travel; curves count as their inscribed polygon, so a circle
// comes out slightly small.
double Outline::signed_area() const
{
    double area = 0.0;
    for (std::size_t i = 0; i < polygon_.size(); ++i)
        area += cross(polygon_[i], polygon_[(i + 1) % polygon_.size()]);
    return area / 2.0;
}

} // namespace vorl::dxf
