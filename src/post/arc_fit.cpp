// Arc and helix recognition: which runs of the points after a circle record post as G2/G3.
#include "arc_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorl::post {

namespace {

constexpr double two_pi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
// cos(0.1 degree): an axis this close to X, Y or Z is taken as that axis.
constexpr double axis_cosine = 0.9999984769132877;
// Half a grid step along two axes at each end of an arc: sqrt(2)/2 twice.
constexpr double rounding_along = 1.4142135623730951;
// The arc between two CL points is held to their chord at this many steps of its angle; the
// samples miss the largest deviation by about chord^2 / (2048 r) (the arc's depth over one step),
// a few hundredths of the tolerance for the chords of a part: less than the slack kept below.
constexpr int arc_samples = 16;
// The part of the fit tolerance a fitted arc may use: the rest stays for what falls between the
// samples.
constexpr double sampled_share = 0.95;
// Controllers treat an arc of less than about 5e-7 radians as a full circle; keep clear of it.
constexpr double smallest_sweep = 1.0e-6;

// std::hypot guards against overflow that coordinates of a part never reach, at many times the cost.
double length(double a, double b) { return std::sqrt(a * a + b * b); }

double wrap(double angle)
{
    while (angle > pi)
        angle -= two_pi;
    while (angle <= -pi)
        angle += two_pi;
    return angle;
}

struct Planar {
    double a, b, h; // in-plane coordinates about the circle's centre, and the axis coordinate
};

Planar planar(const Point& p, const Point& centre, PlaneAxes ax)
{
    const auto u = static_cast<std::size_t>(ax.u), v = static_cast<std::size_t>(ax.v),
               w = static_cast<std::size_t>(ax.w);
    return {p[u] - centre[u], p[v] - centre[v], p[w]};
}

// The arc as a controller turns it from the posted numbers.
struct PostedArc {
    double cu, cv;  // centre
    double r1, r2;  // radius at start and end
    double theta_s; // angle of the start
    double sweep;   // (0, 2 pi]
    double hs, he;  // axis coordinate at start and end
    int sense;      // +1 counter-clockwise about w
};

bool posted_arc(const std::array<std::int64_t, 3>& start, const std::array<std::int64_t, 3>& end,
                const std::array<std::int64_t, 3>& centre, int sense, PlaneAxes ax, const NumberFormat& f,
                PostedArc& arc)
{
    const auto u = static_cast<std::size_t>(ax.u), v = static_cast<std::size_t>(ax.v),
               w = static_cast<std::size_t>(ax.w);
    arc.cu = f.value_of(centre[u]);
    arc.cv = f.value_of(centre[v]);
    const double su = f.value_of(start[u]) - arc.cu, sv = f.value_of(start[v]) - arc.cv;
    const double eu = f.value_of(end[u]) - arc.cu, ev = f.value_of(end[v]) - arc.cv;
    arc.r1 = length(su, sv);
    arc.r2 = length(eu, ev);
    if (arc.r1 <= 0.0 || arc.r2 <= 0.0)
        return false;
    arc.theta_s = std::atan2(sv, su);
    const double theta_e = std::atan2(ev, eu);
    const bool same_point = start[u] == end[u] && start[v] == end[v];
    double sweep = sense > 0 ? theta_e - arc.theta_s : arc.theta_s - theta_e;
    if (same_point)
        sweep = two_pi;
    else {
        while (sweep <= 0.0)
            sweep += two_pi;
        while (sweep > two_pi)
            sweep -= two_pi;
        if (sweep < smallest_sweep || sweep > two_pi - smallest_sweep)
            return false;
    }
    arc.sweep = sweep;
    arc.hs = f.value_of(start[w]);
    arc.he = f.value_of(end[w]);
    arc.sense = sense;
    return true;
}

// The block of a posted arc that ends at points[last].
ArcSpan span_of(const PostedArc& arc, std::size_t last, const std::array<std::int64_t, 3>& centre)
{
    ArcSpan span;
    span.last = last;
    span.counter_clockwise = arc.sense > 0;
    span.centre = centre;
    span.sweep = arc.sweep;
    span.radius = arc.r1;
    return span;
}

// The grid centre near the circle's that fits the posted start and end best: the nearest grid
// point when it fits well, else the best of its neighbours.
std::array<std::int64_t, 3> best_centre(const std::array<std::int64_t, 3>& start,
                                        const std::array<std::int64_t, 3>& end, const Circle& circle, PlaneAxes ax,
                                        const NumberFormat& f, double tol)
{
    const auto u = static_cast<std::size_t>(ax.u), v = static_cast<std::size_t>(ax.v);
    const double su = f.value_of(start[u]), sv = f.value_of(start[v]), eu = f.value_of(end[u]), ev = f.value_of(end[v]);
    const auto error_of = [&](std::int64_t cu, std::int64_t cv) {
        const double x = f.value_of(cu), y = f.value_of(cv);
        const double r1 = length(su - x, sv - y), r2 = length(eu - x, ev - y);
        const double off = length(x - circle.centre[u], y - circle.centre[v]);
        return off + std::max(std::abs(r1 - circle.radius), std::abs(r2 - circle.radius));
    };
    std::array<std::int64_t, 3> best{};
    const std::int64_t cu = f.quantize(circle.centre[u]), cv = f.quantize(circle.centre[v]);
    best[u] = cu;
    best[v] = cv;
    double best_error = error_of(cu, cv);
    if (best_error <= 0.25 * tol)
        return best;
    for (std::int64_t du = -1; du <= 1; ++du)
        for (std::int64_t dv = -1; dv <= 1; ++dv) {
            const double error = error_of(cu + du, cv + dv);
            if (error < best_error) {
                best_error = error;
                best[u] = cu + du;
                best[v] = cv + dv;
            }
        }
    return best;
}

// Every point of the run against the arc as posted; the arc against the circle.
bool verify(const std::vector<Point>& points, std::size_t first, std::size_t last, const std::vector<double>& turned,
            const std::array<std::int64_t, 3>& start, const Circle& circle, int sense, PlaneAxes ax,
            const NumberFormat& f, double tol, ArcSpan& span)
{
    std::array<std::int64_t, 3> end{};
    for (std::size_t k = 0; k < 3; ++k)
        end[k] = f.quantize(points[last][k]);
    const std::array<std::int64_t, 3> centre = best_centre(start, end, circle, ax, f, tol);
    PostedArc arc{};
    if (!posted_arc(start, end, centre, sense, ax, f, arc))
        return false;
    // The ends are compared after rounding: each posted end lies within half a step of its CL
    // point along each axis, so the sweeps may differ by that along the circle at both ends.
    const double total = turned[last - first];
    if (std::abs(arc.sweep - std::abs(total)) * circle.radius > tol + rounding_along * f.resolution())
        return false;
    // The posted arc's distance from the circle is at most the centre's offset and the radius error.
    const auto u = static_cast<std::size_t>(ax.u), v = static_cast<std::size_t>(ax.v),
               w = static_cast<std::size_t>(ax.w);
    const double offset = length(arc.cu - circle.centre[u], arc.cv - circle.centre[v]);
    if (offset + std::max(std::abs(arc.r1 - circle.radius), std::abs(arc.r2 - circle.radius)) > tol)
        return false;
    for (std::size_t m = first + 1; m <= last; ++m) {
        const Point& p = points[m];
        const double a = p[u] - arc.cu, b = p[v] - arc.cv;
        const double rho = length(a, b);
        // The point's angle from the start, unwrapped near where the CL data has turned to.
        const double expected = std::abs(turned[m - first]);
        double alpha = sense * (std::atan2(b, a) - arc.theta_s);
        alpha += two_pi * std::round((expected - alpha) / two_pi);
        const double t = std::clamp(alpha / arc.sweep, 0.0, 1.0);
        const double r = arc.r1 + t * (arc.r2 - arc.r1);
        const double h = arc.hs + t * (arc.he - arc.hs);
        if (length(rho - r, p[w] - h) > tol)
            return false;
        if (std::abs(alpha - t * arc.sweep) * rho > tol)
            return false;
    }
    span = span_of(arc, last, centre);
    return true;
}

} // namespace

PlaneAxes axes_of(ArcPlane plane)
{
    switch (plane) {
    case ArcPlane::xy:
        return {0, 1, 2};
    case ArcPlane::zx:
        return {2, 0, 1};
    case ArcPlane::yz:
        break;
    }
    return {1, 2, 0};
}

std::optional<ArcPlane> arc_plane_of(const Circle& circle)
{
    const double size = std::hypot(circle.axis[0], circle.axis[1], circle.axis[2]);
    if (!(size > 0.0))
        return std::nullopt;
    if (std::abs(circle.axis[2]) / size >= axis_cosine)
        return ArcPlane::xy;
    if (std::abs(circle.axis[1]) / size >= axis_cosine)
        return ArcPlane::zx;
    if (std::abs(circle.axis[0]) / size >= axis_cosine)
        return ArcPlane::yz;
    return std::nullopt;
}

std::optional<ArcSpan> fit_arc(const std::vector<Point>& points, std::size_t first,
                               const std::array<std::int64_t, 3>& start, const Circle& circle, ArcPlane plane,
                               const NumberFormat& f, double tol, std::size_t max_steps)
{
    const PlaneAxes ax = axes_of(plane);
    if (first + 1 >= points.size() || !(circle.radius > 10.0 * f.resolution()) || !std::isfinite(circle.radius) ||
        !f.holds(circle.centre[0]) || !f.holds(circle.centre[1]) || !f.holds(circle.centre[2]) ||
        !f.holds(circle.radius))
        return std::nullopt;
    const Planar p0 = planar(points[first], circle.centre, ax);
    if (std::abs(length(p0.a, p0.b) - circle.radius) > tol)
        return std::nullopt;

    // Walk forward while the points stay on the circle, turn one way, within one turn, and
    // their axis coordinate stays on a line in the angle turned (the window of slopes that
    // every point so far allows). The run found is then checked as posted.
    // Signed angle turned from points[first]; kept between calls, the post calls this per point.
    static thread_local std::vector<double> turned;
    turned.assign(1, 0.0);
    double theta = std::atan2(p0.b, p0.a);
    int sense = 0;
    double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
    const double slack = 0.5 * tol;
    std::size_t last = first;
    const std::size_t end = max_steps < points.size() - first ? first + max_steps + 1 : points.size();
    for (std::size_t k = first + 1; k < end; ++k) {
        const Planar p = planar(points[k], circle.centre, ax);
        if (std::abs(length(p.a, p.b) - circle.radius) > tol)
            break;
        const double next = std::atan2(p.b, p.a);
        const double step = wrap(next - theta);
        if (std::abs(step) * circle.radius < 0.5 * f.resolution())
            break; // a repeated point: no direction to turn
        // Two points half a turn apart tell no side: which way the arc turns between them would
        // be the rounding's guess. Within the tolerance of a half turn the run ends there, and
        // such a step is posted straight.
        if ((pi - std::abs(step)) * circle.radius <= tol)
            break;
        const int s = step > 0.0 ? 1 : -1;
        if (sense == 0)
            sense = s;
        else if (s != sense)
            break;
        const double total = turned.back() + step;
        if (std::abs(total) > two_pi + tol / circle.radius)
            break;
        const double angle = std::abs(total);
        const double slope = (p.h - p0.h) / angle;
        if (slope < low - 1e-12 || slope > high + 1e-12)
            break;
        turned.push_back(total);
        theta = next;
        last = k;
        low = std::max(low, (p.h - p0.h - slack) / angle);
        high = std::min(high, (p.h - p0.h + slack) / angle);
    }
    // The greedy run may still fail as posted (the grid, the centre chosen); shorten it until it
    // passes, taking longer steps back as it keeps failing.
    std::size_t back = 1;
    while (last > first) {
        ArcSpan span;
        if (verify(points, first, last, turned, start, circle, sense, ax, f, tol, span))
            return span;
        last = last > first + back ? last - back : first;
        back *= 2;
    }
    return std::nullopt;
}

namespace {

// The circle in the plane through three points; nothing when they are (nearly) on a line, where
// the radius would pass any machine's travel.
std::optional<Circle> circle_through(const Point& a, const Point& b, const Point& c, PlaneAxes ax)
{
    const auto u = static_cast<std::size_t>(ax.u), v = static_cast<std::size_t>(ax.v),
               w = static_cast<std::size_t>(ax.w);
    const double bx = b[u] - a[u], by = b[v] - a[v], cx = c[u] - a[u], cy = c[v] - a[v];
    const double d = 2.0 * (bx * cy - by * cx);
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    if (std::abs(d) <= 1e-12 * (b2 + c2))
        return std::nullopt;
    const double ox = (cy * b2 - by * c2) / d, oy = (bx * c2 - cx * b2) / d;
    Circle circle;
    circle.centre[u] = a[u] + ox;
    circle.centre[v] = a[v] + oy;
    circle.centre[w] = a[w];
    circle.axis[w] = 1.0;
    circle.radius = length(ox, oy);
    return circle;
}

// Whether points[first..last] stay in the plane (their axis coordinate that of the first).
bool in_plane(const std::vector<Point>& points, std::size_t first, std::size_t last, PlaneAxes ax, double tol)
{
    const auto w = static_cast<std::size_t>(ax.w);
    for (std::size_t k = first + 1; k <= last; ++k)
        if (std::abs(points[k][w] - points[first][w]) > tol)
            return false;
    return true;
}

// The largest distance of the run's CL points and of the chords between them from the arc as
// posted (start, end and centre on the grid: a spiral when the two radii differ), or more than
// tol as soon as one is found farther; the arc's span with it. Nothing when the arc does not turn
// one way through the points in order.
std::optional<double> chord_error(const std::vector<Point>& points, std::size_t first, std::size_t last,
                                  const std::array<std::int64_t, 3>& start, const std::array<std::int64_t, 3>& end,
                                  const std::array<std::int64_t, 3>& centre, int sense, PlaneAxes ax,
                                  const NumberFormat& f, double tol, ArcSpan& span)
{
    PostedArc arc{};
    if (!posted_arc(start, end, centre, sense, ax, f, arc))
        return std::nullopt;
    const auto u = static_cast<std::size_t>(ax.u), v = static_cast<std::size_t>(ax.v),
               w = static_cast<std::size_t>(ax.w);
    // The angle turned from the start to q, a little before the start counted as negative.
    const auto turned_to = [&](double qu, double qv) {
        double a = sense * (std::atan2(qv, qu) - arc.theta_s);
        a -= two_pi * std::floor(a / two_pi);
        return a > arc.sweep + 0.5 * (two_pi - arc.sweep) ? a - two_pi : a;
    };
    const auto radius_at = [&](double angle) {
        return arc.r1 + std::clamp(angle / arc.sweep, 0.0, 1.0) * (arc.r2 - arc.r1);
    };
    double error = 0.0;
    double previous = 0.0;
    // Each CL point: on the arc at its angle (the axis coordinate too), in order.
    for (std::size_t k = first + 1; k <= last; ++k) {
        const double a = points[k][u] - arc.cu, b = points[k][v] - arc.cv;
        const double rho = length(a, b);
        const double angle = turned_to(a, b);
        if ((previous - angle) * rho > tol || (angle - arc.sweep) * rho > tol || -angle * rho > tol)
            return std::nullopt;
        previous = std::max(previous, angle);
        const double t = std::clamp(angle / arc.sweep, 0.0, 1.0);
        error = std::max(error, length(rho - radius_at(angle), points[k][w] - (arc.hs + t * (arc.he - arc.hs))));
        if (error > tol)
            return error;
    }
    // Each chord against the arc, at its eighths.
    for (std::size_t k = first + 1; k <= last; ++k)
        for (double t : {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875}) {
            const double qu = points[k - 1][u] + t * (points[k][u] - points[k - 1][u]) - arc.cu;
            const double qv = points[k - 1][v] + t * (points[k][v] - points[k - 1][v]) - arc.cv;
            error = std::max(error, std::abs(length(qu, qv) - radius_at(turned_to(qu, qv))));
            if (error > tol)
                return error;
        }
    // And the arc against each chord, between the angles of the chord's ends: the arc as posted
    // starts and ends on the grid, off the CL points, so its way near them is held too.
    double from = 0.0;
    for (std::size_t k = first + 1; k <= last; ++k) {
        const double to = k == last ? arc.sweep
                                    : std::clamp(turned_to(points[k][u] - arc.cu, points[k][v] - arc.cv), 0.0,
                                                 arc.sweep);
        const double au = points[k - 1][u] - arc.cu, av = points[k - 1][v] - arc.cv;
        const double du = points[k][u] - points[k - 1][u], dv = points[k][v] - points[k - 1][v];
        const double chord2 = du * du + dv * dv;
        for (int m = 0; m <= arc_samples; ++m) {
            const double angle = from + (to - from) * m / arc_samples;
            const double r = radius_at(angle);
            const double qu = r * std::cos(arc.theta_s + sense * angle) - au,
                         qv = r * std::sin(arc.theta_s + sense * angle) - av;
            const double t = chord2 > 0.0 ? std::clamp((qu * du + qv * dv) / chord2, 0.0, 1.0) : 0.0;
            error = std::max(error, length(qu - t * du, qv - t * dv));
            if (error > tol)
                return error;
        }
        from = to;
    }
    span = span_of(arc, last, centre);
    return error;
}

// One arc for points[first..last] in the plane, found on the grid the G-code is written on: it
// runs from the posted start to the grid point of the last CL point, so the rounding of its ends
// costs nothing along the way. Its circle passes through both and bulges as the CL points do:
// through the middle point, then less by half and by all of the deepest chord's sagitta (the arc
// between the points and the chords' middles), then more, the first whose arc as posted, its
// centre on the grid too, holds every point and chord.
std::optional<ArcSpan> arc_for_run(const std::vector<Point>& points, std::size_t first, std::size_t last,
                                   const std::array<std::int64_t, 3>& start, ArcPlane plane, const NumberFormat& f,
                                   double tol)
{
    const PlaneAxes ax = axes_of(plane);
    if (!in_plane(points, first, last, ax, tol))
        return std::nullopt;
    const auto u = static_cast<std::size_t>(ax.u), v = static_cast<std::size_t>(ax.v);
    std::array<std::int64_t, 3> end{};
    for (std::size_t k = 0; k < 3; ++k)
        end[k] = f.quantize(points[last][k]);
    const double su = f.value_of(start[u]), sv = f.value_of(start[v]);
    const double eu = f.value_of(end[u]), ev = f.value_of(end[v]);
    const Point& q = points[(first + last) / 2];
    const double du = eu - su, dv = ev - sv;
    const double half = 0.5 * length(du, dv);
    // The middle point's side of the chord from start to end: on its left the arc turns clockwise.
    const double cross = du * (q[v] - sv) - dv * (q[u] - su);
    if (!(half > 0.0))
        return std::nullopt;
    const int sense = cross > 0.0 ? -1 : 1;
    // Unit normal from the chord's middle towards the centre.
    const double nu = -sense * dv / (2.0 * half), nv = sense * du / (2.0 * half);
    const double mu = 0.5 * (su + eu), mv = 0.5 * (sv + ev);
    // The bulge through the middle point: its distance from the chord over the chord's parabola.
    Point s_point{}, e_point{};
    s_point[u] = su;
    s_point[v] = sv;
    e_point[u] = eu;
    e_point[v] = ev;
    const auto through = circle_through(s_point, q, e_point, ax);
    if (!through)
        return std::nullopt;
    const double bulge = through->radius - ((through->centre[u] - mu) * nu + (through->centre[v] - mv) * nv);
    double sagitta = 0.0;
    for (std::size_t k = first + 1; k <= last; ++k) {
        const double cu = points[k][u] - points[k - 1][u], cv = points[k][v] - points[k - 1][v];
        sagitta = std::max(sagitta, (cu * cu + cv * cv) / (8.0 * through->radius));
    }
    // An arc lies between the points and the chords' middles at best: chords deeper than twice
    // the tolerance fit none (a quick refusal, each arc tried is checked in full anyway).
    const double limit = sampled_share * tol;
    if (sagitta > 2.0 * limit)
        return std::nullopt;
    for (double change : {0.0, -0.5, -1.0, 0.5}) {
        const double h = bulge + change * sagitta;
        if (!(h > 0.0))
            continue;
        // The centre at d along the normal: d = (half^2 - h^2) / 2h puts both ends on the circle.
        const double d = (half * half - h * h) / (2.0 * h);
        const double radius = h + d;
        const double cu = mu + d * nu, cv = mv + d * nv;
        if (!(radius > 10.0 * f.resolution()) || !f.holds(cu) || !f.holds(cv) || !f.holds(radius))
            continue;
        std::array<std::int64_t, 3> centre{};
        centre[u] = f.quantize(cu);
        centre[v] = f.quantize(cv);
        ArcSpan span;
        const auto error = chord_error(points, first, last, start, end, centre, sense, ax, f, limit, span);
        if (!error)
            return std::nullopt;
        if (*error <= limit)
            return span;
    }
    return std::nullopt;
}

} // namespace

std::optional<FittedArc> fit_chords(const std::vector<Point>& points, std::size_t first,
                                    const std::array<std::int64_t, 3>& start, const NumberFormat& f, double tol)
{
    for (ArcPlane plane : {ArcPlane::xy, ArcPlane::zx, ArcPlane::yz}) {
        if (first + 2 >= points.size() || !arc_for_run(points, first, first + 2, start, plane, f, tol))
            continue;
        // Runs twice as long while one arc holds them, then the longest between the last that
        // held and the first that did not.
        std::size_t good = first + 2, bad = points.size();
        for (std::size_t step = 2; good + step < points.size(); step *= 2) {
            if (!arc_for_run(points, first, good + step, start, plane, f, tol)) {
                bad = good + step;
                break;
            }
            good += step;
        }
        while (bad - good > 1) {
            const std::size_t middle = good + (bad - good) / 2;
            if (arc_for_run(points, first, middle, start, plane, f, tol))
                good = middle;
            else
                bad = middle;
        }
        return FittedArc{*arc_for_run(points, first, good, start, plane, f, tol), plane};
    }
    return std::nullopt;
}

} // namespace vorl::post
