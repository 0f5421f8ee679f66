// The swept cutter in closed form: for each place the tip position of the move at which the
// cutter's surface comes lowest, from the distance of the place to the tip's path.
#include "sweep.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorl::sim {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 2.0 * pi;
// A line whose XY travel is below this is a plunge: its cutter covers the same places all along.
constexpr double least_travel = 1.0e-9;
// The bull nose's corner on a ramp or helix: its lowest point is where the height's slope along
// the path changes sign, found by halving; 44 halvings narrow a stretch of a turn to 1e-13 of it,
// far below the float heights of the field.
constexpr int halvings = 44;
// ... and along a helix, where the slope is not monotonic, its sign is looked at in this many
// pieces of the stretch that covers the place (each piece under a third of a turn).
constexpr int helix_pieces = 6;

double square(double v) { return v * v; }
// The plain root of the sum of squares: std::hypot guards against overflow that coordinates of a
// part never reach, at several times the cost, and this runs for every cell of every move.
double length(double a, double b) { return std::sqrt(a * a + b * b); }

// The slope of the profile, infinite at the rim of a rounded corner.
double profile_slope(const Cutter& c, double d)
{
    const double flat = c.radius - c.corner;
    if (d <= flat || c.corner <= 0.0)
        return 0.0;
    const double u = d - flat;
    const double rest = square(c.corner) - square(u);
    return rest > 0.0 ? u / std::sqrt(rest) : std::numeric_limits<double>::infinity();
}

// The lowest value of a function whose slope g rises (or has its sign changes found by pieces)
// over [lo, hi]: the ends, and where g turns from negative to positive.
template <class F, class G> double lowest_by_slope(F f, G g, double lo, double hi, int pieces)
{
    double best = std::min(f(lo), f(hi));
    for (int k = 0; k < pieces; ++k) {
        double a = lo + (hi - lo) * k / pieces, b = lo + (hi - lo) * (k + 1) / pieces;
        if (!(g(a) < 0.0 && g(b) > 0.0))
            continue;
        for (int i = 0; i < halvings; ++i) {
            const double mid = 0.5 * (a + b);
            (g(mid) < 0.0 ? a : b) = mid;
        }
        best = std::min(best, f(0.5 * (a + b)));
    }
    return best;
}

double lowest_over_line(const Move& m, double x, double y)
{
    const Cutter& c = m.cutter;
    const double R = c.radius;
    const double ux = m.to[0] - m.from[0], uy = m.to[1] - m.from[1];
    const double L = length(ux, uy);
    const double px = x - m.from[0], py = y - m.from[1];
    if (L < least_travel) {
        const double d = length(px, py);
        return d > R ? unreached : std::min(m.from[2], m.to[2]) + cutter_profile(c, d);
    }
    // Along the path (a) and across it (e), from the start of the move.
    const double a = (px * ux + py * uy) / L;
    const double e = (py * ux - px * uy) / L;
    if (std::abs(e) > R)
        return unreached;
    const double half = std::sqrt(R * R - e * e);
    const double lo = std::max(0.0, a - half), hi = std::min(L, a + half);
    if (lo > hi)
        return unreached;
    const double s = (m.to[2] - m.from[2]) / L; // rise per unit of travel
    // A flat end is level across its radius: the tip's height wherever it covers the place.
    if (c.corner <= 0.0)
        return m.from[2] + s * (s > 0.0 ? lo : hi);
    const auto height = [&](double t) { return m.from[2] + s * t + cutter_profile(c, length(a - t, e)); };
    if (s == 0.0)
        return height(std::clamp(a, lo, hi));
    if (c.corner >= R) {
        // A ball on a ramp: its centre runs the line, and the lowest point of the swept ball over
        // the place is where the line's slope meets the sphere's: t - a = -s sqrt((R^2 - e^2) / (1 + s^2)).
        const double t = a - s * std::sqrt((R * R - e * e) / (1.0 + s * s));
        return height(std::clamp(t, lo, hi));
    }
    // A bull nose on a ramp: the height along the path is convex (a convex rising profile of a
    // convex distance), so its lowest point is where its slope turns.
    const auto slope = [&](double t) {
        const double d = length(a - t, e);
        return d > 0.0 ? s + profile_slope(c, d) * (t - a) / d : s;
    };
    return lowest_by_slope(height, slope, lo, hi, 1);
}

double lowest_over_arc(const Move& m, double x, double y)
{
    const Cutter& c = m.cutter;
    const double R = c.radius;
    const double rho = length(x - m.cx, y - m.cy);
    const double beta = std::atan2(y - m.cy, x - m.cx);
    const double Rc = m.radius;
    const double k = (m.to[2] - m.from[2]) / m.sweep; // rise per radian of turn
    const double reach = rho * Rc;
    const auto distance = [&](double theta) {
        return std::sqrt(std::max(0.0, rho * rho + Rc * Rc - 2.0 * reach * std::cos(theta - beta)));
    };
    const auto height = [&](double theta) {
        return m.from[2] + k * (theta - m.start) + cutter_profile(c, std::min(R, distance(theta)));
    };
    const double a0 = std::min(m.start, m.start + m.sweep), a1 = std::max(m.start, m.start + m.sweep);
    // The cutter covers the place at the angles with cos(theta - beta) >= c0, within phi of beta.
    double phi = pi;
    if (reach > 0.0) {
        const double c0 = (rho * rho + Rc * Rc - R * R) / (2.0 * reach);
        if (c0 > 1.0)
            return unreached;
        if (c0 > -1.0)
            phi = std::acos(c0);
    } else if (rho * rho + Rc * Rc > R * R) {
        return unreached;
    }
    double best = unreached;
    // An arc move is less than half a turn, so beta's images two turns either way are enough.
    for (int turn = -2; turn <= 2; ++turn) {
        const double centre = beta + two_pi * turn;
        const double lo = std::max(a0, centre - phi), hi = std::min(a1, centre + phi);
        if (lo > hi)
            continue;
        best = std::min({best, height(lo), height(hi)});
        if (k == 0.0 || c.corner <= 0.0) {
            // Level, the nearest approach; a flat bottom on a helix, an end of the stretch.
            if (k == 0.0)
                best = std::min(best, height(std::clamp(centre, lo, hi)));
            continue;
        }
        if (c.corner >= R) {
            // A ball on a helix: where the turn's rise meets the sphere's slope,
            // rho Rc sin(psi) = -k sqrt(R^2 - d^2), which squared is a quadratic in cos(psi).
            const double A = reach * reach, B = 2.0 * k * k * reach,
                         C = k * k * (R * R - rho * rho - Rc * Rc) - reach * reach;
            const double disc = B * B - 4.0 * A * C;
            if (A <= 0.0 || disc < 0.0)
                continue;
            for (const double sign : {-1.0, 1.0}) {
                const double cos_psi = (-B + sign * std::sqrt(disc)) / (2.0 * A);
                if (cos_psi < -1.0 || cos_psi > 1.0)
                    continue;
                const double theta = centre - std::copysign(std::acos(cos_psi), k);
                if (theta >= lo && theta <= hi)
                    best = std::min(best, height(theta));
            }
            continue;
        }
        const auto slope = [&](double theta) {
            const double d = distance(theta);
            return d > 0.0 ? k + profile_slope(c, std::min(R, d)) * reach * std::sin(theta - beta) / d : k;
        };
        best = std::min(best, lowest_by_slope(height, slope, lo, hi, helix_pieces));
    }
    return best;
}

} // namespace

double cutter_profile(const Cutter& c, double d)
{
    const double flat = c.radius - c.corner;
    if (d <= flat)
        return 0.0;
    const double u = std::min(d - flat, c.corner);
    return c.corner - std::sqrt(std::max(0.0, square(c.corner) - square(u)));
}

} // namespace vorl::sim

namespace vorl::sim {

double lowest_over(const Move& m, double x, double y)
{
    return m.arc ? lowest_over_arc(m, x, y) : lowest_over_line(m, x, y);
}

Box move_box(const Move& m)
{
    const double R = m.cutter.radius;
    Box b{std::min(m.from[0], m.to[0]), std::min(m.from[1], m.to[1]), std::max(m.from[0], m.to[0]),
          std::max(m.from[1], m.to[1])};
    if (m.arc) {
        // The arc's points furthest along the axes, where it passes them.
        const double a0 = std::min(m.start, m.start + m.sweep), a1 = std::max(m.start, m.start + m.sweep);
        for (int quarter = -8; quarter <= 8; ++quarter) {
            const double angle = quarter * (pi / 2.0);
            if (angle < a0 || angle > a1)
                continue;
            const double px = m.cx + m.radius * std::cos(angle), py = m.cy + m.radius * std::sin(angle);
            b = {std::min(b.x0, px), std::min(b.y0, py), std::max(b.x1, px), std::max(b.y1, py)};
        }
    }
    return {b.x0 - R, b.y0 - R, b.x1 + R, b.y1 + R};
}

} // namespace vorl::sim
