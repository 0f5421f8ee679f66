// A chain that crosses, overlaps or touches itself has no one side to cut on: its elements are
// cut into straight and circular pieces (a spline into short chords) and every two pieces whose
// boxes meet are intersected in closed form.
#include "chain_crossing.h"

#include "spline_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorl::dxf {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
// Two elements nearer than the drawing's own join tolerance touch.
constexpr double touching = shared_point_tolerance;
// A meeting this near an end point two neighbours share is that join, found through rounding.
constexpr double join_reach = 10.0 * shared_point_tolerance;
// Chords per Hermite segment of a spline: at most 25 points, so a few thousand chords at most.
constexpr int spline_chords = 32;
// Below this a cross product of unit directions counts as parallel.
constexpr double parallel = 1.0e-12;

struct Piece {
    std::size_t element = 0;
    int index = 0; // the chord's place along a spline
    bool arc = false;
    Vec2 a, b;           // a segment; an arc's end points
    Vec2 centre;         // an arc
    double radius = 0.0, from = 0.0, sweep = 0.0; // counter-clockwise from the angle `from`
    Vec2 low, high;      // the box, widened by the touching distance
};

double segment_distance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 d = b - a;
    const double l2 = dot(d, d);
    const double t = l2 > 0.0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * d));
}

bool on_arc(const Piece& arc, Vec2 p)
{
    const Vec2 v = p - arc.centre;
    double delta = std::fmod(std::atan2(v.y, v.x) - arc.from, two_pi);
    if (delta < 0.0)
        delta += two_pi;
    const double slack = touching / arc.radius;
    return delta <= arc.sweep + slack || delta >= two_pi - slack;
}

double arc_distance(Vec2 p, const Piece& arc)
{
    if (on_arc(arc, p))
        return std::fabs(length(p - arc.centre) - arc.radius);
    return std::min(length(p - arc.a), length(p - arc.b));
}

double distance(Vec2 p, const Piece& piece)
{
    return piece.arc ? arc_distance(p, piece) : segment_distance(p, piece.a, piece.b);
}

// Where the two pieces meet: an end of either on or next to the other (touching or overlapping),
// then their crossings.
std::vector<Vec2> meetings(const Piece& p, const Piece& q)
{
    std::vector<Vec2> out;
    for (const auto& [end_of, other] : {std::pair{&p, &q}, std::pair{&q, &p}})
        for (Vec2 end : {end_of->a, end_of->b})
            if (distance(end, *other) <= touching)
                out.push_back(end);
    if (!p.arc && !q.arc) {
        const Vec2 d = p.b - p.a, e = q.b - q.a;
        const double denom = cross(d, e);
        if (std::fabs(denom) > parallel * length(d) * length(e)) {
            const double t = cross(q.a - p.a, e) / denom, u = cross(q.a - p.a, d) / denom;
            if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
                out.push_back(p.a + t * d);
        }
    } else if (p.arc != q.arc) {
        const Piece& s = p.arc ? q : p;
        const Piece& c = p.arc ? p : q;
        const Vec2 d = s.b - s.a;
        const double l2 = dot(d, d);
        if (l2 > 0.0) {
            const double t0 = dot(c.centre - s.a, d) / l2;
            const double e = length(s.a + t0 * d - c.centre);
            const double half = e < c.radius ? std::sqrt(c.radius * c.radius - e * e) / std::sqrt(l2) : 0.0;
            for (double t : {t0 - half, t0 + half})
                if (t >= 0.0 && t <= 1.0 && e <= c.radius + touching && on_arc(c, s.a + t * d))
                    out.push_back(s.a + t * d);
        }
    } else {
        const Vec2 between = q.centre - p.centre;
        const double apart = length(between);
        if (apart > 0.0 && apart <= p.radius + q.radius + touching &&
            apart >= std::fabs(p.radius - q.radius) - touching) {
            const Vec2 u = unit(between);
            const double along = (p.radius * p.radius - q.radius * q.radius + apart * apart) / (2.0 * apart);
            const double h = std::sqrt(std::max(0.0, p.radius * p.radius - along * along));
            for (double side : {-1.0, 1.0}) {
                const Vec2 at = p.centre + along * u + (side * h) * left_of(u);
                if (on_arc(p, at) && on_arc(q, at))
                    out.push_back(at);
            }
        }
    }
    return out;
}

void add_box(Piece& piece)
{
    if (piece.arc) {
        piece.low = piece.centre - Vec2{piece.radius, piece.radius};
        piece.high = piece.centre + Vec2{piece.radius, piece.radius};
    } else {
        piece.low = {std::min(piece.a.x, piece.b.x), std::min(piece.a.y, piece.b.y)};
        piece.high = {std::max(piece.a.x, piece.b.x), std::max(piece.a.y, piece.b.y)};
    }
    piece.low = piece.low - Vec2{touching, touching};
    piece.high = piece.high + Vec2{touching, touching};
}

std::vector<Piece> pieces_of(const Geometry& g, const Chain& chain)
{
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k < chain.elements.size(); ++k) {
        const Curve& c = *chain.elements[k].curve;
        const Vec2 from = g.points[static_cast<std::size_t>(c.from)].at;
        const Vec2 to = g.points[static_cast<std::size_t>(c.to)].at;
        Piece piece;
        piece.element = k;
        if (c.shape == Shape::line) {
            piece.a = from;
            piece.b = to;
            pieces.push_back(piece);
        } else if (c.shape == Shape::arc) {
            piece.arc = true;
            piece.centre = c.centre;
            piece.radius = c.radius;
            // Counter-clockwise from its first end to its last.
            piece.a = c.ccw ? from : to;
            piece.b = c.ccw ? to : from;
            const Vec2 va = piece.a - c.centre, vb = piece.b - c.centre;
            piece.from = std::atan2(va.y, va.x);
            piece.sweep = std::fmod(std::atan2(vb.y, vb.x) - piece.from, two_pi);
            if (piece.sweep <= 0.0)
                piece.sweep += two_pi;
            pieces.push_back(piece);
        } else if (c.shape == Shape::spline) {
            const SplineCurve fit = fit_spline(c.points, c.start_tangent, c.end_tangent);
            Vec2 last = from;
            for (std::size_t s = 0; s + 1 < fit.points.size(); ++s)
                for (int i = 1; i <= spline_chords; ++i) {
                    piece.a = last;
                    piece.b = fit.at(s, static_cast<double>(i) / spline_chords);
                    last = piece.b;
                    pieces.push_back(piece);
                    ++piece.index;
                }
            if (!pieces.empty() && pieces.back().element == k)
                pieces.back().b = to;
        }
    }
    for (Piece& piece : pieces)
        add_box(piece);
    return pieces;
}

// The end points that elements i and j share as neighbours in the chain.
std::vector<Vec2> shared_ends(const Geometry& g, const Chain& chain, std::size_t i, std::size_t j)
{
    const std::size_t n = chain.elements.size();
    std::vector<Vec2> out;
    const auto end_of = [&](std::size_t k, bool last) {
        const ChainElement& e = chain.elements[k];
        const bool to = last != e.reversed;
        return g.points[static_cast<std::size_t>(to ? e.curve->to : e.curve->from)].at;
    };
    if ((i + 1) % n == j)
        out.push_back(end_of(i, true));
    if ((j + 1) % n == i)
        out.push_back(end_of(j, true));
    return out;
}

} // namespace

std::optional<ChainCrossing> find_crossing(const Geometry& g, const Chain& chain)
{
    if (chain.elements.size() == 1 && chain.elements.front().curve->shape == Shape::circle)
        return std::nullopt;
    std::vector<Piece> pieces = pieces_of(g, chain);
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.low.x < b.low.x; });
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        for (std::size_t j = i + 1; j < pieces.size() && pieces[j].low.x <= p.high.x; ++j) {
            const Piece& q = pieces[j];
            if (q.low.y > p.high.y || q.high.y < p.low.y)
                continue;
            // Chords of one spline meet their neighbours at their ends.
            if (p.element == q.element && std::abs(p.index - q.index) <= 1)
                continue;
            const std::vector<Vec2> joins = shared_ends(g, chain, p.element, q.element);
            for (Vec2 at : meetings(p, q)) {
                const bool at_join =
                    std::any_of(joins.begin(), joins.end(), [&](Vec2 s) { return length(at - s) <= join_reach; });
                if (!at_join)
                    return ChainCrossing{at, chain.elements[std::min(p.element, q.element)].curve,
                                         chain.elements[std::max(p.element, q.element)].curve};
            }
        }
    }
    return std::nullopt;
}

} // namespace vorl::dxf
