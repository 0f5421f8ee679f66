// The curves of a drawing in chords, their ends made one point where they meet, walked from
// point to point round each closed chain.
#include "outline_chains.h"

#include "spline_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <numeric>
#include <utility>

namespace vorl::drawing {

namespace {

// A spline's chord is halved until its middle lies this close to the curve's, at most this
// often: 2^16 chords a segment.
constexpr int deepest_halving = 16;

std::string where(Vec2 p)
{
    char text[80];
    std::snprintf(text, sizeof text, "(%.4f, %.4f)", p.x, p.y);
    return text;
}

// The chords of an arc about c from angle a0 turning by sweep (radians), first point included.
void add_arc(Polygon& out, Vec2 c, double r, double a0, double sweep, double tolerance)
{
    const double step = r > tolerance ? 2.0 * std::acos(1.0 - tolerance / r) : std::numbers::pi / 2.0;
    const double pieces = std::ceil(std::fabs(sweep) / step);
    const int n = pieces < 1.0 ? 1 : static_cast<int>(std::min(pieces, 1.0e6));
    for (int k = 0; k <= n; ++k)
        out.push_back(c + r * at_angle(a0 + sweep * k / n));
}

// The chords of segment k of a spline from s0 to s1, the first point left out.
void add_spline_part(Polygon& out, const SplineCurve& s, std::size_t k, double s0, double s1, Vec2 p0, Vec2 p1,
                     double tolerance, int depth)
{
    const double mid = 0.5 * (s0 + s1);
    const Vec2 pm = s.at(k, mid);
    const Vec2 chord = p1 - p0;
    const double off = length(chord) > 0.0 ? std::fabs(cross(chord, pm - p0)) / length(chord) : length(pm - p0);
    // Both halves are looked at once at least: a chord can cross the curve at its middle.
    if (depth >= deepest_halving || (depth >= 2 && off <= tolerance)) {
        out.push_back(p1);
        return;
    }
    add_spline_part(out, s, k, s0, mid, p0, pm, tolerance, depth + 1);
    add_spline_part(out, s, k, mid, s1, pm, p1, tolerance, depth + 1);
}

Polygon spline_chords(const SplineCurve& s, double tolerance)
{
    Polygon out{s.points.front()};
    for (std::size_t k = 0; k + 1 < s.points.size(); ++k)
        add_spline_part(out, s, k, 0.0, 1.0, s.points[k], s.points[k + 1], tolerance, 0);
    return out;
}

int find_root(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i)
        i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    return i;
}

// The ends of the pieces as shared points: one within the tolerance of an end already met is it.
class EndPoints {
public:
    int at(Vec2 p)
    {
        const long long cx = cell(p.x), cy = cell(p.y);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto found = grid_.find({cx + dx, cy + dy});
                if (found == grid_.end())
                    continue;
                for (int i : found->second)
                    if (length(points[static_cast<std::size_t>(i)] - p) <= shared_point_tolerance)
                        return i;
            }
        points.push_back(p);
        grid_[{cx, cy}].push_back(static_cast<int>(points.size() - 1));
        return static_cast<int>(points.size() - 1);
    }
    std::vector<Vec2> points;

private:
    static long long cell(double v) { return static_cast<long long>(std::floor(v / shared_point_tolerance)); }
    std::map<std::pair<long long, long long>, std::vector<int>> grid_;
};

} // namespace

PieceChains chain_pieces(const std::vector<PieceEnds>& pieces, std::size_t point_count)
{
    PieceChains result;
    // Groups of the pieces joined at their end points.
    std::vector<int> parent(point_count);
    std::iota(parent.begin(), parent.end(), 0);
    std::map<int, std::vector<std::size_t>> at_point;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        at_point[pieces[i].from].push_back(i);
        at_point[pieces[i].to].push_back(i);
        parent[static_cast<std::size_t>(find_root(parent, pieces[i].from))] = find_root(parent, pieces[i].to);
    }
    std::map<int, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        groups[find_root(parent, pieces[i].from)].push_back(i);
    for (const auto& [root, members] : groups) {
        bool is_closed = true;
        for (std::size_t i : members)
            for (int p : {pieces[i].from, pieces[i].to}) {
                const std::size_t degree = at_point[p].size();
                if (degree == 1) {
                    result.dangling.push_back(p);
                    is_closed = false;
                } else if (degree > 2) {
                    result.branches.push_back(p);
                    is_closed = false;
                }
            }
        if (!is_closed)
            continue;
        // Walk from the first piece, each next piece the other one at the point reached.
        std::vector<ChainStep> walk{{members.front(), false}};
        int at = pieces[members.front()].to;
        std::size_t last = members.front();
        while (walk.size() < members.size()) {
            const auto& here = at_point[at];
            const std::size_t next = here[0] == last ? here[1] : here[0];
            const bool reversed = pieces[next].to == at && pieces[next].from != at;
            walk.push_back({next, reversed});
            at = reversed ? pieces[next].from : pieces[next].to;
            last = next;
        }
        result.closed.push_back(std::move(walk));
    }
    return result;
}

Outlines closed_outlines(const std::vector<Entity>& entities, double chord_tolerance)
{
    Outlines result;
    // The open curves, each from one end to the other in chords.
    std::vector<Polygon> pieces;
    std::size_t total = 0;
    const auto closed = [&](Polygon p) {
        p.pop_back();
        result.polygons.push_back(std::move(p));
    };
    for (const Entity& e : entities) {
        Polygon p;
        switch (e.shape) {
        case Shape::point:
            continue;
        case Shape::line:
            p = {e.a, e.b};
            break;
        case Shape::arc: {
            const double a0 = std::atan2(e.a.y - e.centre.y, e.a.x - e.centre.x);
            const double a1 = std::atan2(e.b.y - e.centre.y, e.b.x - e.centre.x);
            double sweep = e.ccw ? a1 - a0 : a0 - a1;
            while (sweep <= 0.0)
                sweep += 2.0 * std::numbers::pi;
            add_arc(p, e.centre, e.radius, a0, e.ccw ? sweep : -sweep, chord_tolerance);
            p.front() = e.a;
            p.back() = e.b;
            break;
        }
        case Shape::circle:
            add_arc(p, e.centre, e.radius, 0.0, 2.0 * std::numbers::pi, chord_tolerance);
            break;
        case Shape::spline: {
            const DrawnSpline s = drawn_spline(e, result.warnings);
            if (s.curve.points.empty())
                continue;
            p = spline_chords(s.curve, chord_tolerance);
            break;
        }
        }
        total += p.size();
        if (total > most_outline_points) {
            result.fault = "the outlines take more than " + std::to_string(most_outline_points) + " points";
            return result;
        }
        if (e.shape == Shape::circle || (e.shape == Shape::spline && length(p.front() - p.back()) <= shared_point_tolerance))
            closed(std::move(p));
        else
            pieces.push_back(std::move(p));
    }
    EndPoints ends;
    std::vector<PieceEnds> joined;
    for (const Polygon& piece : pieces) {
        const int from = ends.at(piece.front());
        joined.push_back({from, ends.at(piece.back())});
    }
    const PieceChains chains = chain_pieces(joined, ends.points.size());
    if (!chains.branches.empty()) {
        result.fault = "the outline branches at " + where(ends.points[static_cast<std::size_t>(chains.branches.front())]);
        return result;
    }
    if (!chains.dangling.empty()) {
        result.fault = "the outline does not close: its end at " +
                       where(ends.points[static_cast<std::size_t>(chains.dangling.front())]) + " meets nothing";
        return result;
    }
    for (const std::vector<ChainStep>& walk : chains.closed) {
        Polygon loop;
        for (const ChainStep& step : walk) {
            const Polygon& p = pieces[step.piece];
            if (step.reversed)
                loop.insert(loop.end(), p.rbegin(), p.rend() - 1);
            else
                loop.insert(loop.end(), p.begin(), p.end() - 1);
        }
        result.polygons.push_back(std::move(loop));
    }
    return result;
}

} // namespace vorl::drawing
