// The contour is driven element by element. Where two elements meet at an inside corner the
// cutter stops against the next element, or at a check line through the meeting point of their
// offsets where Section 2 would not stop there; around an outside corner it rolls about the
// corner point; at a tangent join it goes straight on. Wherever the offsets touch rather than
// cross (tangent joins, the ends of a roll) the check surface is a line through the tool
// position, taken ON: the touching point of two offsets cannot be found reliably in REAL
// arithmetic. A circle is driven in steps of at most 60 degrees, each to a check line laid so
// that Section 2's choice between the two crossings of line and circle falls on the one wanted;
// a spline from knot to knot, and in shorter steps wherever Section 2's own would cut in.
#include "contour_drive.h"

#include "contour_corners.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

constexpr double largest_step = pi / 3.0; // of a circle drive
constexpr double behind = pi / 4.0;       // where a circle step's check line leaves the circle
constexpr double check_line_length = 10.0; // of a check line through a point, across the path
constexpr double same_position = 1.0e-6;  // two tool positions this near are one
constexpr double no_sweep = 1.0e-7;       // radians: a roll or circle step this short is none
constexpr double whole_steps = 1.0e-9;    // a sweep this little over whole steps takes no extra one
constexpr double knot_slack = 1.0e-9;     // of a spline's parameter: at a knot
// An approach shorter than this gives no direction: the check line of the start goes across.
constexpr double no_approach = 1.0e-3;

// Section 2's spline drive, followed here to find where its steps would cut in: each step a
// chord to where a circle about the tool crosses the offset curve, its radius from the offset's
// radius of curvature (capped as the spline engine caps it) so that the chord's height is 0.8 of
// the point tolerance.
constexpr double point_tolerance = 1.0e-3;
constexpr double chord_height = 0.8 * point_tolerance;
constexpr double largest_radius = 1.0e4;
// A move of the contour may come this much nearer the outline than the cutter radius: Section
// 2's point tolerance (the judges of the tests allow 2.25 of it).
constexpr double drive_tolerance = point_tolerance;
constexpr int chord_probes = 16;            // points of a chord whose distance is checked
constexpr int crossing_probes = 64;         // per knot span, looking for a step's end
constexpr int bisections = 40;              // of a step's end, and of a shortened step
constexpr double curvature_difference = 1.0e-5; // parameter step of the radius of curvature
// Stops added along one spline at most: each is a check line, and the names are few.
constexpr std::size_t most_spline_stops = 200;

// The radius of the circle through three points (largest_radius when they are in line).
double circle_radius(Vec2 a, Vec2 b, Vec2 c)
{
    const double twice_area = std::fabs(cross(b - a, c - a));
    const double product = length(b - a) * length(c - b) * length(a - c);
    return twice_area > product / largest_radius / 2.0 ? product / (2.0 * twice_area) : largest_radius;
}

// Section 2's step rule: the chord of a circle of radius rho whose height is chord_height.
double section2_step(double rho)
{
    const double s = chord_height;
    return rho * std::sin(2.0 * std::atan2(std::sqrt(std::max(0.0, s * (2.0 * rho - s))), rho));
}

class Writer {
public:
    Writer(const Geometry& g, const std::vector<Element>& elements, const Outline& outline, const CutterSide& cs,
           const ContourOptions& o, NameBook& names)
        : g_(g), elements_(elements), outline_(outline), cs_(cs), o_(o), names_(names)
    {
    }

    ContourResult write(const StartChoice& s)
    {
        from_ = s.from;
        walk(s);
        result_.statements = helpers_;
        result_.statements.insert(result_.statements.end(), motion_.begin(), motion_.end());
        return result_;
    }

private:
    const Geometry& g_;
    const std::vector<Element>& elements_;
    const Outline& outline_;
    const CutterSide& cs_;
    const ContourOptions& o_;
    NameBook& names_;
    ContourResult result_;
    std::vector<Statement> helpers_, motion_;
    Vec2 from_, tool_, forward_;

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
    // A check line through p across the path, which runs along `tangent` there.
    std::string check_across(Vec2 p, Vec2 tangent, const std::string& why)
    {
        return helper(p, p + check_line_length * left_of(tangent), why);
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
    void move(const std::string& text) { motion_.push_back({text}); }

    // Along element e from t0 to t1, to the check given, or to the next element where Section 2
    // is sure to stop at the end, or else to a check line through the end.
    void drive(const Element& e, double t0, double t1, const std::string& check = {}, const Element* next = nullptr)
    {
        if (e.round()) {
            drive_circle(e.name, e.centre, e.radius, e.sigma, e.start_angle + e.sigma * e.sweep * t0,
                         e.sweep * (t1 - t0), e.tangent(t0), next);
            return;
        }
        if (e.shape == Shape::spline && check.empty()) {
            drive_spline(e, t0, t1);
            return;
        }
        const Vec2 end = cs_.offset(e, t1);
        if (length(end - tool_) < same_position && e.shape == Shape::line)
            return;
        const std::string word = word_for(e.tangent(t0));
        std::string target = check;
        if (target.empty() && next != nullptr)
            target = stopping_check(line_offset(e, cs_), *next, cs_, tool_, turned(word), end);
        if (target.empty())
            target = "ON," + check_across(end, e.tangent(t1), "where the cutter leaves " + e.name);
        move(word + "/" + e.name + "," + target);
        forward_ = e.tangent(t1);
        tool_ = end;
    }

    // Whether the straight move from p to q keeps the cutter clear of the outline.
    bool chord_clear(Vec2 p, Vec2 q) const
    {
        for (int i = 1; i < chord_probes; ++i)
            if (outline_.distance(p + (static_cast<double>(i) / chord_probes) * (q - p)) < cs_.r - drive_tolerance)
                return false;
        return true;
    }
    double offset_radius(const Element& e, double t) const
    {
        const double h = curvature_difference;
        const double a = std::max(0.0, t - h), b = std::min(1.0, t + h);
        return circle_radius(cs_.offset(e, a), cs_.offset(e, (a + b) / 2.0), cs_.offset(e, b));
    }
    // Where Section 2's step from t ends before `last`: the first crossing of the circle of
    // radius `step` about the tool with the offset curve; `last` when it ends first.
    double step_end(const Element& e, double t, double last, double step) const
    {
        const Vec2 p = cs_.offset(e, t);
        double before = t;
        for (int i = 1; i <= crossing_probes; ++i) {
            const double u = t + (last - t) * i / crossing_probes;
            if (length(cs_.offset(e, u) - p) >= step) {
                double lo = before, hi = u;
                for (int k = 0; k < bisections; ++k) {
                    const double m = (lo + hi) / 2.0;
                    (length(cs_.offset(e, m) - p) >= step ? hi : lo) = m;
                }
                return hi;
            }
            before = u;
        }
        return last;
    }
    // The stops of a spline drive from t0 to t1: its knots, and wherever one of Section 2's
    // steps, followed from the last stop, would cut in: there the step is cut short at the
    // furthest point its chord reaches clear of the outline, and Section 2 steps afresh.
    std::vector<double> spline_stops(const Element& e, double t0, double t1) const
    {
        const double segments = static_cast<double>(e.fit.points.size() - 1);
        std::vector<double> knots;
        for (double k = std::floor(t0 * segments + knot_slack) + 1.0; k / segments < t1 - knot_slack; k += 1.0)
            knots.push_back(k / segments);
        knots.push_back(t1);
        std::vector<double> stops;
        double at = t0;
        for (double knot : knots) {
            while (knot - at > knot_slack) {
                double next = step_end(e, at, knot, section2_step(offset_radius(e, at)));
                if (!chord_clear(cs_.offset(e, at), cs_.offset(e, next))) {
                    double lo = at, hi = next;
                    for (int k = 0; k < bisections; ++k) {
                        const double m = (lo + hi) / 2.0;
                        (chord_clear(cs_.offset(e, at), cs_.offset(e, m)) ? lo : hi) = m;
                    }
                    // Where no chord from here is clear (the curve turns tighter than the cutter
                    // can follow) Section 2's own step is left as it is.
                    if (lo > at && stops.size() < most_spline_stops) {
                        next = lo;
                        stops.push_back(next);
                    }
                }
                at = next;
            }
            if (stops.empty() || stops.back() != knot)
                stops.push_back(knot);
            at = knot;
        }
        return stops;
    }
    // Along a spline from stop to stop: a check line across the curve may cross it again far
    // away, and Section 2 stops at the crossing nearest to the tool, so each step ends near it.
    void drive_spline(const Element& e, double t0, double t1)
    {
        double from = t0;
        for (double t : spline_stops(e, t0, t1)) {
            if (t - from < knot_slack)
                continue;
            const Vec2 end = cs_.offset(e, t);
            const std::string word = from == t0 ? word_for(e.tangent(t0)) : "GFW";
            move(word + "/" + e.name + ",ON," + check_across(end, e.tangent(t), "a step along " + e.name));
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
        if (!(sweep > no_sweep))
            return;
        const double q = radius > 0.0 ? -cs_.side * sigma : 1.0;
        const double offset_radius = radius + q * cs_.r;
        const int steps = static_cast<int>(std::ceil(sweep / largest_step - whole_steps));
        for (int i = 1; i <= steps; ++i) {
            const double a0 = from + sigma * sweep * (i - 1) / steps, a1 = from + sigma * sweep * i / steps;
            const Vec2 end = centre + offset_radius * at_angle(a1);
            const Vec2 back = centre + offset_radius * at_angle(a0 - sigma * behind);
            const std::string word = i == 1 ? word_for(start_tangent) : "GFW";
            std::string target;
            if (i == steps && next != nullptr)
                target = stopping_check(OffsetCurve{true, {}, 0.0, centre, offset_radius}, *next, cs_, tool_,
                                        turned(word), end);
            if (target.empty())
                target = "ON," + helper(end, back, "a step round " + name);
            move(word + "/" + name + "," + target);
            forward_ = sigma * left_of(at_angle(a1));
            tool_ = end;
        }
    }
    // Round the corner point where element k ends, from the angle `from` through `sweep`.
    void roll(std::size_t k, double turn, double from, double sweep, Vec2 start_tangent)
    {
        const Vec2 corner = elements_[k].point(1.0);
        drive_circle(g_.points[static_cast<std::size_t>(corner_point(k))].name, corner, 0.0, turn > 0.0 ? 1.0 : -1.0,
                     from, sweep, start_tangent);
    }
    static double angle_of(Vec2 v) { return std::atan2(v.y, v.x); }

    void walk(const StartChoice& s)
    {
        const Element& first = elements_.front();
        const std::size_t n = elements_.size();
        const Vec2 start = s.start;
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
        const Vec2 across = s.at_corner ? unit(start - first.point(0.0)) : cs_.tool_side(first.tangent(s.t));
        if (length(start - from_) < same_position)
            forward_ = -1.0 * across;
        move("IDV/" + number(forward_.x) + "," + number(forward_.y) + ",0");
        move(o_.climb ? "TLF" : "TRG");
        const std::string h0 = helper(start, length(start - from_) > no_approach ? from_ : start + check_line_length * across,
                                      "the start, across " + first.name);
        // A start on the roll round a corner: onto the corner point's offset, round the rest of
        // the corner, and at the end round its first part back to the start.
        double closing_sweep = -1.0;
        if (s.at_corner) {
            const std::size_t last = n - 1;
            const double turn = turn_at_corner(elements_[last], first, cs_.r);
            const double sigma = turn > 0.0 ? 1.0 : -1.0;
            const Vec2 corner = first.point(0.0);
            const double a_start = angle_of(start - corner);
            double sweep_in = std::fmod(sigma * (angle_of(cs_.offset(first, 0.0) - corner) - a_start), 2.0 * pi);
            if (sweep_in < 0.0)
                sweep_in += 2.0 * pi;
            if (sweep_in > std::fabs(turn))
                sweep_in = sweep_in > pi + std::fabs(turn) / 2.0 ? 0.0 : std::fabs(turn);
            move("GO/TO," + g_.points[static_cast<std::size_t>(corner_point(last))].name + ",ON," + h0);
            tool_ = start;
            roll(last, turn, a_start, sweep_in, sigma * left_of(unit(start - corner)));
            closing_sweep = std::fabs(turn) - sweep_in;
        } else {
            move("GO/TO," + first.name + ",ON," + h0);
            tool_ = start;
        }
        if (first.shape == Shape::circle && n == 1) {
            // Once round from the start, which a given start puts anywhere on the circle.
            drive(first, s.t, s.t + 1.0);
        } else {
            double entry = s.t;
            for (std::size_t k = 0; k < n && result_.fault.empty(); ++k) {
                const Element& e = elements_[k];
                const Element& f = elements_[(k + 1) % n];
                const Vec2 tin = e.tangent(1.0);
                const double turn = turn_at_corner(e, f, cs_.r);
                switch (corner_kind(turn, cs_.side)) {
                case Corner::tangent:
                    drive(e, entry, 1.0);
                    entry = 0.0;
                    break;
                case Corner::outside: {
                    drive(e, entry, 1.0);
                    const Vec2 leave = cs_.offset(e, 1.0) - e.point(1.0);
                    const bool closing = k == n - 1 && s.at_corner;
                    roll(k, turn, angle_of(leave), closing ? closing_sweep : std::fabs(turn), tin);
                    entry = 0.0;
                    break;
                }
                case Corner::inside: {
                    const auto crossing = offsets_cross(e, f, cs_);
                    if (!crossing) {
                        result_.fault = "the cutter of diameter " + number(o_.cutter) +
                                        " does not fit the inside corner at " + where(e.point(1.0));
                        return;
                    }
                    // The next element is the check surface wherever Section 2 is sure to stop
                    // where the offsets cross.
                    drive(e, entry, crossing->first, {}, f.shape == Shape::spline ? nullptr : &f);
                    tool_ = cs_.offset(e, crossing->first);
                    entry = crossing->second;
                    break;
                }
                }
            }
            // Back along the first element to the start.
            if (s.at_corner) {
                // The roll round the closing corner ended at the start.
            } else if (first.shape == Shape::line) {
                drive(first, entry, s.t, "ON," + h0);
            } else {
                drive(first, entry, s.t);
            }
        }
        move("GTO/" + number(from_.x) + "," + number(from_.y) + "," + number(o_.depth));
        move("GDL/" + number(o_.clearance));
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

ContourResult write_contour(const Geometry& g, const std::vector<Element>& elements, const Outline& outline,
                            const CutterSide& cs, const ContourOptions& o, const StartChoice& start, NameBook& names)
{
    Writer writer(g, elements, outline, cs, o, names);
    return writer.write(start);
}

} // namespace vorl::dxf
