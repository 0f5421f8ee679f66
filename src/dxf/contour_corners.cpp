// Corner decisions of the contour: the turn at a join and its kind, the crossing of two offsets
// at an inside corner, and whether Section 2 (by its own rules, from src/shared) stops the tool
// there when the next element is the check surface.
#include "contour_corners.h"

#include "check_surface.h"
#include "vocab_codes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vorl::dxf {

namespace {

// Beyond this turn (radians, about 143 degrees) the path turns nearly back on itself and the
// tangents' cross product is too small to trust for the side.
constexpr double nearly_back = 2.5;
// How far off the corner the side of a near reversal is looked for: within the cutter radius,
// and no more than this part of either element.
constexpr double reversal_reach = 0.1;

// The Newton search for the crossing of two offsets starts at the corner, then this far back
// along e and on along f (parts of each element) when it fails from there.
constexpr double newton_starts[] = {0.0, 0.1, 0.25, 0.5};
constexpr int newton_steps = 200;           // each a tenth of an element at most: 200 reach any crossing
constexpr double newton_converged = 1.0e-12; // apart, the offsets' points are one
constexpr double newton_difference = 1.0e-7; // the parameter step of the derivatives
constexpr double newton_singular = 1.0e-18;  // the offsets run parallel: no Newton step
constexpr double newton_longest_step = 0.1;  // of either parameter, so the search stays near the corner
constexpr double newton_accepted = 1.0e-7;   // apart at the end, the offsets cross
constexpr double parameter_slack = 1.0e-9;   // of 0 and 1, a crossing at an element's end

// Close calls, where REAL rounding in Section 2 might decide otherwise than double does here:
constexpr double tool_on_check = 1.0e-3;     // the tool this near the check surface has no side
constexpr double parallel_lines = 1.0e-3;    // sine of the angle between two offset lines
constexpr double coincident = 1.0e-6;        // a crossing at the tool; two equal projections
constexpr double spread_limit = 1.0e-3;      // two crossings 120 degrees apart, as seen from the tool
constexpr double touching_circle = 1.0e-9;   // of r squared: a line only touching a circle
// REAL holds 24 bits: a radius offset in REAL agrees with its double within this part of its size.
constexpr double real_agreement = 1.0e-6;
// Section 2's direction of travel is the last chord of the move before, a few degrees off the
// tangent used here (radians): the choice must hold for directions that far either way.
constexpr double direction_spread = 0.1;

Vec3 real_point(Vec2 p) { return {static_cast<Real>(p.x), static_cast<Real>(p.y), 0.0f}; }

// The crossings of a circle and a line, none where they miss or only touch.
std::vector<Vec2> crossings(const OffsetCurve& circle, const OffsetCurve& line)
{
    const double e = line.d - dot(line.n, circle.c);
    const double disc = circle.r * circle.r - e * e;
    if (!(disc > touching_circle * circle.r * circle.r))
        return {};
    const Vec2 foot = circle.c + e * line.n;
    const Vec2 along = std::sqrt(disc) * Vec2{line.n.y, -line.n.x};
    return {foot + along, foot - along};
}

// Where Section 2 stops the tool between the crossings of two offsets: the one crossing of two
// lines; of a line and a circle, or two circles (through their radical line), by the shared
// choice between two crossings. False where that is a close call.
bool section2_stop(const OffsetCurve& a, const OffsetCurve& b, Vec2 tool, Vec2 direction, Vec2& stop)
{
    std::vector<Vec2> q;
    if (!a.circle && !b.circle) {
        const double det = cross(a.n, b.n);
        if (std::fabs(det) < parallel_lines)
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
    const Vec2 d1 = q[0] - tool, d2 = q[1] - tool;
    if (length(d1) < coincident || length(d2) < coincident || std::fabs(dot(d1, direction) - dot(d2, direction)) < coincident ||
        std::fabs(length(unit(d1) + unit(d2)) - 1.0) < spread_limit)
        return false;
    switch (kernel::choose_candidate(real_point(tool), real_point(direction), real_point(q[0]), real_point(q[1]))) {
    case kernel::Candidate::first:
        stop = q[0];
        return true;
    case kernel::Candidate::second:
        stop = q[1];
        return true;
    case kernel::Candidate::no_direction:
        break;
    }
    return false;
}

} // namespace

double turn_at_corner(const Element& e, const Element& f, double cutter_radius)
{
    const Vec2 tin = e.tangent(1.0), tout = f.tangent(0.0);
    const double turn = std::atan2(cross(tin, tout), dot(tin, tout));
    if (std::fabs(turn) < nearly_back)
        return turn;
    const double le = e.length(), lf = f.length();
    const double reach = std::min(cutter_radius, reversal_reach * std::min(le, lf));
    const Vec2 corner = e.point(1.0);
    const Vec2 back = unit(e.point(1.0 - reach / le) - corner), ahead = unit(f.point(reach / lf) - corner);
    // The wedge on the left of the path, from the way out round to the way back.
    double left_wedge = std::atan2(cross(ahead, back), dot(ahead, back));
    if (left_wedge < 0.0)
        left_wedge += 2.0 * pi;
    return left_wedge < pi ? std::fabs(turn) : -std::fabs(turn);
}

Corner corner_kind(double turn, double side)
{
    if (std::fabs(turn) < tangent_join)
        return Corner::tangent;
    return side * turn < 0.0 ? Corner::outside : Corner::inside;
}

// Newton from the corner, its steps held short so that it stays with the crossing nearest the
// corner (the offset of an arc goes round its whole circle, and a long step lands on the far
// crossing), and again from further along both elements when that fails.
std::optional<std::pair<double, double>> offsets_cross(const Element& e, const Element& f, const CutterSide& cs)
{
    for (const double back : newton_starts) {
        double te = 1.0 - back, tf = back;
        for (int i = 0; i < newton_steps; ++i) {
            const Vec2 d = cs.offset(e, te) - cs.offset(f, tf);
            if (length(d) < newton_converged)
                break;
            const double h = newton_difference;
            const Vec2 de = (1.0 / h) * (cs.offset(e, te + h) - cs.offset(e, te));
            const Vec2 df = (1.0 / h) * (cs.offset(f, tf + h) - cs.offset(f, tf));
            // d + de dte - df dtf = 0
            const double det = cross(de, -1.0 * df);
            if (std::fabs(det) < newton_singular)
                break;
            const double step_e = cross(-1.0 * d, -1.0 * df) / det, step_f = cross(de, -1.0 * d) / det;
            const double longest = std::max(std::fabs(step_e), std::fabs(step_f));
            const double damping = longest > newton_longest_step ? newton_longest_step / longest : 1.0;
            te += damping * step_e;
            tf += damping * step_f;
        }
        if (length(cs.offset(e, te) - cs.offset(f, tf)) < newton_accepted && te >= -parameter_slack &&
            te <= 1.0 + parameter_slack && tf >= -parameter_slack && tf <= 1.0 + parameter_slack)
            return std::pair{te, tf};
    }
    return std::nullopt;
}

OffsetCurve line_offset(const Element& e, const CutterSide& cs)
{
    const Vec2 n = left_of(e.tangent(0.0));
    return {false, n, dot(n, cs.offset(e, 0.0)), {}, 0.0};
}

std::string stopping_check(const OffsetCurve& drive, const Element& next, const CutterSide& cs, Vec2 tool,
                           Vec2 direction, Vec2 end)
{
    OffsetCurve check;
    std::string modifier;
    const Vec2 wanted = cs.offset(next, 0.0);
    if (next.shape == Shape::line) {
        const Vec2 p = next.curve_from, q = next.curve_to;
        const Vec2 n = unit(Vec2{q.y - p.y, p.x - q.x});
        const double s = dot(tool, n) - dot(p, n);
        if (std::fabs(s) < tool_on_check)
            return {};
        const bool wanted_positive = dot(wanted, n) - dot(p, n) > 0.0;
        modifier = (s >= 0.0) == wanted_positive ? "TO," : "PAST,";
        check = {false, n, dot(n, wanted), {}, 0.0};
    } else if (next.shape == Shape::arc && !drive.circle) {
        // Two circles are left to a check line: Section 2 meets them through their radical
        // line, whose REAL rounding moves the meeting point by up to 0.001 on large radii.
        const double rho = length(tool - next.centre), r = next.radius;
        const double want = length(wanted - next.centre);
        if (std::fabs(r - rho) < tool_on_check)
            return {};
        const auto offset_by = [&](Token modifier_code) {
            return static_cast<double>(kernel::offset_circle_radius(
                static_cast<Real>(r), static_cast<Real>(rho), static_cast<Real>(cs.r), modifier_code));
        };
        const double agreement = real_agreement * std::max(1.0, want);
        if (std::fabs(offset_by(code::to) - want) < agreement)
            modifier = "TO,";
        else if (std::fabs(offset_by(code::past) - want) < agreement)
            modifier = "PAST,";
        else
            return {};
        check = {true, {}, 0.0, next.centre, want};
    } else {
        return {};
    }
    for (const double turn : {-direction_spread, 0.0, direction_spread}) {
        const Vec2 d = std::cos(turn) * direction + std::sin(turn) * left_of(direction);
        Vec2 stop;
        if (!section2_stop(drive, check, tool, d, stop) || length(stop - end) > coincident * std::max(1.0, length(end)))
            return {};
    }
    return modifier + next.name;
}

} // namespace vorl::dxf
