// The contour is driven element by element. Where two elements meet at an inside corner the
// cutter stops against the next element, or at a check line through the meeting point of their
// offsets where Section 2 would not stop there;
// around an outside corner it rolls about the corner point; at a tangent join it goes straight
// on. Wherever the offsets touch rather than cross (tangent joins, the ends of a roll) the check
// surface is a line through the tool position, taken ON: the touching point of two offsets
// cannot be found reliably in REAL arithmetic. A circle is driven in steps of at most 60
// degrees, each to a check line laid so that Section 2's choice between the two crossings of
// line and circle falls on the one wanted.
#include "contour.h"

#include "real_text.h"
#include "spline_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorl::dxf {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double tangent_join = 0.002;    // radians: a smaller turn is a tangent join
constexpr double largest_step = pi / 3.0; // of a circle drive
constexpr double behind = pi / 4.0;       // where a circle step's check line leaves the circle
constexpr double clear_of_outline = 1.0e-3;

// A computed position: a few digits suffice, and a value that is zero but for rounding is 0.
std::string number(double v) { return plain_text(std::fabs(v) < 1.0e-9 ? 0.0 : v); }

struct Element {
    const Curve* curve = nullptr;
    Shape shape = Shape::line;
    std::string name;
    Vec2 a, b;
    Vec2 centre;
    double radius = 0.0, sigma = 1.0, start_angle = 0.0, sweep = 0.0;
    SplineCurve fit;

    Vec2 point(double t) const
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
    Vec2 tangent(double t) const
    {
        switch (shape) {
        case Shape::line:
            return unit(b - a);
        case Shape::arc:
        case Shape::circle:
            return sigma * left_of(at_angle(start_angle + sigma * sweep * t));
        default:
            break;
        }
        const auto [k, s] = segment_at(t);
        return fit.direction(k, s);
    }
    // A spline's parameter from 0 to 1 over all its segments: the segment and the parameter in it.
    std::pair<std::size_t, double> segment_at(double t) const
    {
        const std::size_t segments = fit.points.size() - 1;
        const double u = std::clamp(t, 0.0, 1.0) * static_cast<double>(segments);
        const std::size_t k = std::min(segments - 1, static_cast<std::size_t>(u));
        return {k, u - static_cast<double>(k)};
    }
};

Element element_of(const Geometry& g, const ChainElement& ce)
{
    const Curve& c = *ce.curve;
    Element e;
    e.curve = &c;
    e.shape = c.shape;
    e.name = c.name;
    if (c.shape == Shape::circle) {
        e.centre = c.centre;
        e.radius = c.radius;
        e.sweep = 2.0 * pi;
        return e;
    }
    Vec2 from = g.points[static_cast<std::size_t>(c.from)].at, to = g.points[static_cast<std::size_t>(c.to)].at;
    e.a = ce.reversed ? to : from;
    e.b = ce.reversed ? from : to;
    if (c.shape == Shape::arc) {
        e.centre = c.centre;
        e.radius = c.radius;
        const double a0 = std::atan2(from.y - c.centre.y, from.x - c.centre.x);
        const double a1 = std::atan2(to.y - c.centre.y, to.x - c.centre.x);
        double sweep = c.ccw ? a1 - a0 : a0 - a1;
        while (sweep <= 0.0)
            sweep += 2.0 * pi;
        e.sweep = sweep;
        e.sigma = (c.ccw != ce.reversed) ? 1.0 : -1.0;
        e.start_angle = ce.reversed ? a1 : a0;
    } else if (c.shape == Shape::spline) {
        const SplineCurve fit = fit_spline(c.points, c.start_tangent, c.end_tangent);
        e.fit = ce.reversed ? fit.reversed() : fit;
    }
    return e;
}

double segment_distance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 d = b - a;
    const double l2 = dot(d, d);
    const double t = l2 > 0.0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
    return length(p - (a + t * d));
}

// An offset as Section 2 holds it: the line n . x = d (n of unit length), or the circle about c
// of radius r.
struct OffsetCurve {
    bool circle = false;
    Vec2 n;
    double d = 0.0;
    Vec2 c;
    double r = 0.0;
};

class Planner {
public:
    Planner(const Geometry& g, const Chain& chain, const ContourOptions& o, NameBook& names)
        : g_(g), o_(o), names_(names), r_(o.cutter / 2.0), side_(o.climb ? 1.0 : -1.0)
    {
        for (const ChainElement& ce : chain.elements)
            elements_.push_back(element_of(g, ce));
    }

    ContourResult run()
    {
        for (const Element& e : elements_)
            if (e.shape == Shape::spline && e.fit.points.size() < 2) {
                result_.fault = "the spline " + e.name + " cannot be fitted through its points";
                return result_;
            }
        orient();
        if (!check_radii())
            return result_;
        choose_start();
        if (!result_.fault.empty())
            return result_;
        walk();
        return result_;
    }

private:
    const Geometry& g_;
    const ContourOptions& o_;
    NameBook& names_;
    double r_, side_;
    std::vector<Element> elements_;
    std::vector<Vec2> outline_;
    ContourResult result_;
    std::vector<Statement> helpers_, motion_;
    Vec2 from_, tool_, forward_;
    double start_t_ = 0.5;

    Vec2 tool_side(Vec2 tangent) const { return side_ * left_of(unit(tangent)); }
    Vec2 offset(const Element& e, double t) const { return e.point(t) + r_ * tool_side(e.tangent(t)); }

    void sample_outline()
    {
        outline_.clear();
        for (const Element& e : elements_) {
            const int n = e.shape == Shape::line ? 1 : 256;
            for (int i = 0; i < n; ++i)
                outline_.push_back(e.point(static_cast<double>(i) / n));
        }
    }
    double signed_area() const
    {
        double area = 0.0;
        for (std::size_t i = 0; i < outline_.size(); ++i)
            area += cross(outline_[i], outline_[(i + 1) % outline_.size()]);
        return area / 2.0;
    }
    // Climbing outside runs clockwise, inside counter-clockwise; conventional milling the other way.
    // The outline sampled here serves the distances and the side tests too: the way round does
    // not change it.
    void orient()
    {
        sample_outline();
        const bool want_ccw = o_.inside == o_.climb;
        if ((signed_area() > 0.0) == want_ccw)
            return;
        std::reverse(elements_.begin(), elements_.end());
        for (Element& e : elements_) {
            std::swap(e.a, e.b);
            if (e.shape == Shape::arc || e.shape == Shape::circle) {
                e.start_angle += e.sigma * e.sweep;
                e.sigma = -e.sigma;
            } else if (e.shape == Shape::spline) {
                e.fit = e.fit.reversed();
            }
        }
    }
    double distance_to_outline(Vec2 p) const
    {
        double best = 1.0e300;
        for (std::size_t i = 0; i < outline_.size(); ++i)
            best = std::min(best, segment_distance(p, outline_[i], outline_[(i + 1) % outline_.size()]));
        return best;
    }
    bool inside_outline(Vec2 p) const
    {
        int winding = 0;
        for (std::size_t i = 0; i < outline_.size(); ++i) {
            const Vec2 a = outline_[i], b = outline_[(i + 1) % outline_.size()];
            if (a.y <= p.y) {
                if (b.y > p.y && cross(b - a, p - a) > 0.0)
                    ++winding;
            } else if (b.y <= p.y && cross(b - a, p - a) < 0.0)
                --winding;
        }
        return winding != 0;
    }
    bool check_radii()
    {
        for (const Element& e : elements_) {
            if ((e.shape == Shape::arc || e.shape == Shape::circle)) {
                const double q = -side_ * e.sigma; // +1: the tool runs outside the circle
                if (q < 0.0 && !(e.radius > r_ + 1.0e-6)) {
                    result_.fault = "the cutter of diameter " + number(o_.cutter) + " does not fit inside " + e.name +
                                    " (radius " + number(e.radius) + ")";
                    return false;
                }
            }
        }
        return true;
    }

    void rotate_to(std::size_t first)
    {
        std::rotate(elements_.begin(), elements_.begin() + static_cast<std::ptrdiff_t>(first), elements_.end());
    }
    void choose_start()
    {
        std::size_t first = 0;
        if (o_.has_start) {
            double best = 1.0e300;
            for (std::size_t k = 0; k < elements_.size(); ++k)
                for (int i = 0; i <= 400; ++i) {
                    const double t = i / 400.0;
                    const double d = length(elements_[k].point(t) - o_.start);
                    if (d < best) {
                        best = d;
                        first = k;
                        start_t_ = t;
                    }
                }
            if (elements_[first].shape != Shape::circle)
                start_t_ = std::clamp(start_t_, 0.05, 0.95);
        } else {
            // The middle of the longest line, else of the longest element.
            double best = -1.0;
            for (int pass = 0; pass < 2 && best < 0.0; ++pass)
                for (std::size_t k = 0; k < elements_.size(); ++k) {
                    const Element& e = elements_[k];
                    if (pass == 0 && e.shape != Shape::line)
                        continue;
                    const double l = length(e.point(1.0) - e.point(0.0)) +
                                     (e.shape == Shape::arc || e.shape == Shape::circle ? e.radius * e.sweep : 0.0);
                    if (l > best) {
                        best = l;
                        first = k;
                    }
                }
            start_t_ = elements_[first].shape == Shape::circle ? 0.0 : 0.5;
        }
        rotate_to(first);
        const Element& e = elements_.front();
        const Vec2 start = offset(e, start_t_);
        if (o_.has_start) {
            from_ = o_.start;
            if (!approach_clear(from_, start)) {
                result_.fault = "from the start point " + where(from_) + " the cutter cannot reach the " +
                                std::string(o_.inside ? "inside" : "outside") + " of the outline without cutting it";
            }
            return;
        }
        for (double a : {r_, r_ / 2.0, r_ / 4.0, r_ / 8.0}) {
            from_ = start + a * tool_side(e.tangent(start_t_));
            if (approach_clear(from_, start))
                return;
        }
        result_.fault = "no room for the cutter beside the outline: give a start point with --start";
    }
    static std::string where(Vec2 p) { return "(" + number(p.x) + ", " + number(p.y) + ")"; }
    bool approach_clear(Vec2 from, Vec2 to) const
    {
        if (inside_outline(from) != o_.inside || distance_to_outline(from) < r_ - clear_of_outline)
            return false;
        for (int i = 0; i <= 64; ++i)
            if (distance_to_outline(from + (i / 64.0) * (to - from)) < r_ - clear_of_outline)
                return false;
        return true;
    }

    std::string helper(Vec2 p, Vec2 q, const std::string& why)
    {
        const std::string name = names_.take(Family::line);
        if (name.empty()) {
            if (result_.fault.empty())
                result_.fault = "more items than names: no line names left for the contour";
            return "L0";
        }
        helpers_.push_back({"REM/ " + name + ": " + why, true});
        helpers_.push_back(
            {"LIN/" + name + "=" + number(p.x) + "," + number(p.y) + "," + number(q.x) + "," + number(q.y)});
        return name;
    }
    // The contouring word whose turn of the direction of travel comes nearest to `wanted`.
    std::string word_for(Vec2 wanted) const
    {
        const Vec2 candidates[4] = {forward_, left_of(forward_), -1.0 * left_of(forward_), -1.0 * forward_};
        static const char* words[4] = {"GFW", "GLF", "GRT", "GBK"};
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (dot(candidates[i], wanted) > dot(candidates[best], wanted))
                best = i;
        return words[best];
    }
    void move(const std::string& text) { motion_.push_back({text}); }

    // Along element e from t0 to t1, to the check given, or to the next element where Section 2
    // is sure to stop at the end, or else to a check line through the end.
    void drive(const Element& e, double t0, double t1, const std::string& check = {}, const Element* next = nullptr)
    {
        if (e.shape == Shape::arc || e.shape == Shape::circle) {
            drive_circle(e.name, e.centre, e.radius, e.sigma, e.start_angle + e.sigma * e.sweep * t0,
                         e.sweep * (t1 - t0), e.tangent(t0), next);
            return;
        }
        if (e.shape == Shape::spline && check.empty()) {
            drive_spline(e, t0, t1);
            return;
        }
        const Vec2 end = offset(e, t1);
        if (length(end - tool_) < 1.0e-6 && e.shape == Shape::line)
            return;
        const std::string word = word_for(e.tangent(t0));
        std::string target = check;
        if (target.empty() && next != nullptr)
            target = stopping_check(line_offset(e), *next, turned(word), end);
        if (target.empty())
            target = "ON," + helper(end, end + 10.0 * left_of(e.tangent(t1)), "where the cutter leaves " + e.name);
        move(word + "/" + e.name + "," + target);
        forward_ = e.tangent(t1);
        tool_ = end;
    }
    // Along a spline from knot to knot: a check line across the curve may cross it again far
    // away, and Section 2 stops at the crossing nearest to the tool, so each step ends near it.
    void drive_spline(const Element& e, double t0, double t1)
    {
        const double segments = static_cast<double>(e.fit.points.size() - 1);
        std::vector<double> stops;
        for (double k = std::floor(t0 * segments + 1.0e-9) + 1.0; k / segments < t1 - 1.0e-9; k += 1.0)
            stops.push_back(k / segments);
        stops.push_back(t1);
        double from = t0;
        for (double t : stops) {
            if (t - from < 1.0e-9)
                continue;
            const Vec2 end = offset(e, t);
            const std::string word = from == t0 ? word_for(e.tangent(t0)) : "GFW";
            move(word + "/" + e.name + ",ON," +
                 helper(end, end + 10.0 * left_of(e.tangent(t)), "a step along " + e.name));
            forward_ = e.tangent(t);
            tool_ = end;
            from = t;
        }
    }
    // Around a circle (radius 0: a corner point) from the angle `from` through `sweep` in the
    // sense sigma, the tool at the cutter radius on its side.
    void drive_circle(const std::string& name, Vec2 centre, double radius, double sigma, double from, double sweep,
                      Vec2 start_tangent, const Element* next = nullptr)
    {
        if (!(sweep > 1.0e-7))
            return;
        const double q = radius > 0.0 ? -side_ * sigma : 1.0;
        const double offset_radius = radius + q * r_;
        const int steps = static_cast<int>(std::ceil(sweep / largest_step - 1.0e-9));
        for (int i = 1; i <= steps; ++i) {
            const double a0 = from + sigma * sweep * (i - 1) / steps, a1 = from + sigma * sweep * i / steps;
            const Vec2 end = centre + offset_radius * at_angle(a1);
            const Vec2 back = centre + offset_radius * at_angle(a0 - sigma * behind);
            const std::string word = i == 1 ? word_for(start_tangent) : "GFW";
            std::string target;
            if (i == steps && next != nullptr)
                target = stopping_check(OffsetCurve{true, {}, 0.0, centre, offset_radius}, *next, turned(word), end);
            if (target.empty())
                target = "ON," + helper(end, back, "a step round " + name);
            move(word + "/" + name + "," + target);
            forward_ = sigma * left_of(at_angle(a1));
            tool_ = end;
        }
    }

    // Where the offsets of e (near its end) and f (near its start) cross: Newton from the corner,
    // its steps held short so that it stays with the crossing nearest the corner (the offset of
    // an arc goes round its whole circle, and a long step lands on the far crossing), and again
    // from further along both elements when that fails.
    bool offsets_cross(const Element& e, const Element& f, double& te, double& tf) const
    {
        for (const double back : {0.0, 0.1, 0.25, 0.5}) {
            te = 1.0 - back;
            tf = back;
            for (int i = 0; i < 200; ++i) {
                const Vec2 d = offset(e, te) - offset(f, tf);
                if (length(d) < 1.0e-12)
                    break;
                const double h = 1.0e-7;
                const Vec2 de = (1.0 / h) * (offset(e, te + h) - offset(e, te));
                const Vec2 df = (1.0 / h) * (offset(f, tf + h) - offset(f, tf));
                // d + de dte - df dtf = 0
                const double det = cross(de, -1.0 * df);
                if (std::fabs(det) < 1.0e-18)
                    break;
                const double step_e = cross(-1.0 * d, -1.0 * df) / det, step_f = cross(de, -1.0 * d) / det;
                const double longest = std::max(std::fabs(step_e), std::fabs(step_f));
                const double damping = longest > 0.1 ? 0.1 / longest : 1.0;
                te += damping * step_e;
                tf += damping * step_f;
            }
            if (length(offset(e, te) - offset(f, tf)) < 1.0e-7 && te >= -1.0e-9 && te <= 1.0 + 1.0e-9 &&
                tf >= -1.0e-9 && tf <= 1.0 + 1.0e-9)
                return true;
        }
        return false;
    }
    double length_of(const Element& e) const
    {
        if (e.shape == Shape::arc || e.shape == Shape::circle)
            return e.radius * e.sweep;
        if (e.shape == Shape::line)
            return length(e.b - e.a);
        double l = 0.0;
        for (double c : e.fit.chords)
            l += c;
        return l;
    }
    // The turn from e into f at their corner, positive to the left. Where the path turns nearly
    // back on itself the tangents alone cannot tell left from right (a bulge of either element
    // may carry the turn past half a circle): the side is then told by where the two elements
    // run a little way off the corner.
    double turn_at_corner(const Element& e, const Element& f) const
    {
        const Vec2 tin = e.tangent(1.0), tout = f.tangent(0.0);
        const double turn = std::atan2(cross(tin, tout), dot(tin, tout));
        if (std::fabs(turn) < 2.5)
            return turn;
        const double le = length_of(e), lf = length_of(f);
        const double reach = std::min(r_, 0.1 * std::min(le, lf));
        const Vec2 corner = e.point(1.0);
        const Vec2 back = unit(e.point(1.0 - reach / le) - corner), ahead = unit(f.point(reach / lf) - corner);
        // The wedge on the left of the path, from the way out round to the way back.
        double left_wedge = std::atan2(cross(ahead, back), dot(ahead, back));
        if (left_wedge < 0.0)
            left_wedge += 2.0 * pi;
        return left_wedge < pi ? std::fabs(turn) : -std::fabs(turn);
    }
    // The direction of travel after a contouring word's turn.
    Vec2 turned(const std::string& word) const
    {
        if (word == "GLF")
            return left_of(forward_);
        if (word == "GRT")
            return -1.0 * left_of(forward_);
        if (word == "GBK")
            return -1.0 * forward_;
        return forward_;
    }
    OffsetCurve line_offset(const Element& e) const
    {
        const Vec2 n = left_of(e.tangent(0.0));
        return {false, n, dot(n, offset(e, 0.0)), {}, 0.0};
    }
    // "TO,name" or "PAST,name" of the next element, when Section 2, offsetting it as the tool's
    // place now tells and choosing between the crossings of the two offsets as it does, stops
    // the tool at `end`; empty when it would not, or when it is a close call.
    std::string stopping_check(const OffsetCurve& drive, const Element& next, Vec2 direction, Vec2 end) const
    {
        OffsetCurve check;
        std::string modifier;
        const Vec2 wanted = offset(next, 0.0);
        if (next.shape == Shape::line) {
            const Curve& c = *next.curve;
            const Vec2 p = g_.points[static_cast<std::size_t>(c.from)].at;
            const Vec2 q = g_.points[static_cast<std::size_t>(c.to)].at;
            const Vec2 n = unit(Vec2{q.y - p.y, p.x - q.x});
            const double s = dot(tool_, n) - dot(p, n);
            if (std::fabs(s) < 1.0e-3)
                return {};
            const bool wanted_positive = dot(wanted, n) - dot(p, n) > 0.0;
            modifier = (s >= 0.0) == wanted_positive ? "TO," : "PAST,";
            check = {false, n, dot(n, wanted), {}, 0.0};
        } else if (next.shape == Shape::arc && !drive.circle) {
            // Two circles are left to a check line: Section 2 meets them through their radical
            // line, whose REAL rounding moves the meeting point by up to 0.001 on large radii.
            const double rho = length(tool_ - next.centre), r = next.radius;
            const double want = length(wanted - next.centre);
            if (std::fabs(r - rho) < 1.0e-3)
                return {};
            const double by_to = r >= r_ && r > rho ? r - r_ : r + r_;
            const double by_past = r >= r_ && r < rho ? r - r_ : r + r_;
            if (std::fabs(by_to - want) < 1.0e-6)
                modifier = "TO,";
            else if (std::fabs(by_past - want) < 1.0e-6)
                modifier = "PAST,";
            else
                return {};
            check = {true, {}, 0.0, next.centre, want};
        } else {
            return {};
        }
        // Section 2's direction of travel is the last chord of the move before, a few degrees off
        // the tangent used here: the choice must hold for directions that far either way.
        for (const double turn : {-0.1, 0.0, 0.1}) {
            const Vec2 d = std::cos(turn) * direction + std::sin(turn) * left_of(direction);
            Vec2 stop;
            if (!section2_stop(drive, check, d, stop) || length(stop - end) > 1.0e-6 * std::max(1.0, length(end)))
                return {};
        }
        return modifier + next.name;
    }
    // Section 2's choice of where the tool stops between the crossings of two offsets: one
    // crossing of two lines; of two, the nearer along the direction of travel when both lie
    // within 120 degrees of each other as seen from the tool, else the one ahead.
    bool section2_stop(const OffsetCurve& a, const OffsetCurve& b, Vec2 direction, Vec2& stop) const
    {
        std::vector<Vec2> q;
        if (!a.circle && !b.circle) {
            const double det = cross(a.n, b.n);
            if (std::fabs(det) < 1.0e-3)
                return false;
            stop = {(a.d * b.n.y - b.d * a.n.y) / det, (a.n.x * b.d - b.n.x * a.d) / det};
            return true;
        }
        if (a.circle && b.circle) {
            const Vec2 between = b.c - a.c;
            const double dist = length(between);
            if (!(dist > 0.0))
                return false;
            const Vec2 u = unit(between);
            const double m = (a.r * a.r - b.r * b.r + dist * dist) / (2.0 * dist);
            q = crossings(a, OffsetCurve{false, u, dot(u, a.c) + m, {}, 0.0});
        } else {
            q = a.circle ? crossings(a, b) : crossings(b, a);
        }
        if (q.size() != 2)
            return false;
        const Vec2 d1 = q[0] - tool_, d2 = q[1] - tool_;
        const double l1 = std::round(length(d1) * 1.0e5) / 1.0e5, l2 = std::round(length(d2) * 1.0e5) / 1.0e5;
        if (l1 < 1.0e-6 || l2 < 1.0e-6)
            return false;
        const double c1 = dot(d1, direction), c2 = dot(d2, direction);
        const double spread = length(unit(d1) + unit(d2));
        if (std::fabs(spread - 1.0) < 1.0e-3 || std::fabs(c1 - c2) < 1.0e-6)
            return false;
        stop = spread >= 1.0 ? (c2 > c1 ? q[0] : q[1]) : (c1 >= c2 ? q[0] : q[1]);
        return true;
    }
    // The crossings of a circle and a line, none where they miss or only touch.
    static std::vector<Vec2> crossings(const OffsetCurve& circle, const OffsetCurve& line)
    {
        const double e = line.d - dot(line.n, circle.c);
        const double disc = circle.r * circle.r - e * e;
        if (!(disc > 1.0e-9 * circle.r * circle.r))
            return {};
        const Vec2 foot = circle.c + e * line.n;
        const Vec2 along = std::sqrt(disc) * Vec2{line.n.y, -line.n.x};
        return {foot + along, foot - along};
    }

    void walk()
    {
        const Element& first = elements_.front();
        const Vec2 start = offset(first, start_t_);
        motion_.push_back({"REM/ CONTOUR " + std::string(o_.inside ? "INSIDE" : "OUTSIDE") +
                               (o_.layer.empty() ? std::string() : " LAYER " + o_.layer.substr(0, 30)) + ", CUTTER " +
                               number(o_.cutter),
                           true});
        move("CUTR/" + number(o_.cutter));
        if (o_.feed > 0.0)
            move("FED/" + number(o_.feed));
        move("PS/0,0,1," + number(o_.depth));
        move("FROM/" + number(from_.x) + "," + number(from_.y) + "," + number(o_.depth + o_.clearance));
        move("GDL/" + number(-o_.clearance));
        forward_ = unit(start - from_);
        if (length(start - from_) < 1.0e-6)
            forward_ = -1.0 * tool_side(first.tangent(start_t_));
        move("IDV/" + number(forward_.x) + "," + number(forward_.y) + ",0");
        move(o_.climb ? "TLF" : "TRG");
        const std::string h0 =
            helper(start, length(start - from_) > 1.0e-3 ? from_ : start + 10.0 * tool_side(first.tangent(start_t_)),
                   "the start, across " + first.name);
        move("GO/TO," + first.name + ",ON," + h0);
        tool_ = start;
        if (first.shape == Shape::circle && elements_.size() == 1) {
            drive(first, 0.0, 1.0);
        } else {
            double entry = start_t_;
            for (std::size_t k = 0; k < elements_.size() && result_.fault.empty(); ++k) {
                const Element& e = elements_[k];
                const Element& f = elements_[(k + 1) % elements_.size()];
                const Vec2 tin = e.tangent(1.0);
                const double turn = turn_at_corner(e, f);
                if (std::fabs(turn) < tangent_join) {
                    drive(e, entry, 1.0);
                    entry = 0.0;
                } else if (side_ * turn < 0.0) {
                    // An outside corner: round the corner point.
                    drive(e, entry, 1.0);
                    const Vec2 corner = e.point(1.0);
                    const Vec2 leave = offset(e, 1.0) - corner;
                    const std::string& corner_name = g_.points[static_cast<std::size_t>(corner_point(k))].name;
                    drive_circle(corner_name, corner, 0.0, turn > 0.0 ? 1.0 : -1.0, std::atan2(leave.y, leave.x),
                                 std::fabs(turn), tin);
                    entry = 0.0;
                } else {
                    double te = 1.0, tf = 0.0;
                    if (!offsets_cross(e, f, te, tf)) {
                        result_.fault = "the cutter of diameter " + number(o_.cutter) +
                                        " does not fit the inside corner at " + where(e.point(1.0));
                        return;
                    }
                    // An inside corner: the next element is the check surface wherever Section 2
                    // is sure to stop where the offsets cross.
                    drive(e, entry, te, {}, f.shape == Shape::spline ? nullptr : &f);
                    tool_ = offset(e, te);
                    entry = tf;
                }
            }
            // Back along the first element to the start.
            if (first.shape == Shape::line)
                drive(first, entry, start_t_, "ON," + h0);
            else
                drive(first, entry, start_t_);
        }
        move("GTO/" + number(from_.x) + "," + number(from_.y) + "," + number(o_.depth));
        move("GDL/" + number(o_.clearance));
        result_.statements = helpers_;
        result_.statements.insert(result_.statements.end(), motion_.begin(), motion_.end());
    }
    // The named point where element k ends.
    int corner_point(std::size_t k) const
    {
        const Element& e = elements_[k];
        const Curve& c = *e.curve;
        const Vec2 from = g_.points[static_cast<std::size_t>(c.from)].at;
        return length(from - e.b) < length(g_.points[static_cast<std::size_t>(c.to)].at - e.b) ? c.from : c.to;
    }
};

} // namespace

ContourResult plan_contour(const Geometry& g, const Chain& chain, const ContourOptions& o, NameBook& names)
{
    if (!(o.cutter > 0.0))
        return {{}, "a contour needs the cutter: give --cutter D"};
    Planner planner(g, chain, o, names);
    return planner.run();
}

} // namespace vorl::dxf
