// Chord-length cubic spline fit: end tangents by the quadratic or two-point rules, interior
// tangents by the tridiagonal system of second-derivative continuity.
#include "spline_fit.h"

#include "spline_engine.h"
#include "vector_lib.h"

#include <cmath>

namespace vorl::kernel {

namespace {

constexpr int max_points = spline_max_points;
// Below this length a chord counts as two equal points, as a vector counts as having no length.
constexpr Real shortest_chord = 5.0e-6f;
// A given tangent this close to perpendicular to the chord (as typed) turns back on itself.
constexpr Real perpendicular_limit = 5.0e-5f;

bool unit(const Point2& v, Point2& u)
{
    Vec3 r{};
    if (vec_unit(Vec3{v[0], v[1], 0.0f}, r) == 0)
        return false;
    u = {r[0], r[1]};
    return true;
}

Point2 plus(const Point2& a, const Point2& b) { return {a[0] + b[0], a[1] + b[1]}; }
Point2 minus(const Point2& a, const Point2& b) { return {a[0] - b[0], a[1] - b[1]}; }
Point2 times(Real s, const Point2& a) { return {s * a[0], s * a[1]}; }
Real dot(const Point2& a, const Point2& b) { return a[0] * b[0] + a[1] * b[1]; }

// The tangent at the far end of a two-point spline whose other tangent is given: the given one
// mirrored about the chord, D - 0.5 |D|^2 T / (D . T), so that the two points lie on a circular
// arc. Only the direction of T as typed matters.
bool mirrored_tangent(const Point2& chord, const Point2& typed, Point2& other)
{
    const Real along = dot(chord, typed);
    if (std::fabs(along) < perpendicular_limit) {
        Point2 t{};
        if (!unit(typed, t))
            return false;
        other = {-t[0], -t[1]};
        return true;
    }
    const Real squared = dot(chord, chord);
    return unit(minus(chord, times(0.5f * squared / along, typed)), other);
}

} // namespace

bool fit_spline(std::span<const Point2> points, const std::optional<Point2>& start_tangent,
                const std::optional<Point2>& end_tangent, std::span<SplineKnot> knots)
{
    const int n = static_cast<int>(points.size());
    if (n < 2 || n > max_points || knots.size() < points.size())
        return false;
    auto at = [](auto& array, int k) -> auto& { return array[static_cast<std::size_t>(k)]; };

    // Chords and their unit directions.
    std::array<Real, max_points> h{};
    std::array<Point2, max_points> direction{};
    for (int k = 0; k + 1 < n; ++k) {
        const Point2 d = minus(at(points, k + 1), at(points, k));
        at(h, k) = vec_length(Vec3{d[0], d[1], 0.0f});
        if (!(at(h, k) > shortest_chord))
            return false;
        at(direction, k) = {d[0] / at(h, k), d[1] / at(h, k)};
    }

    std::array<Point2, max_points> t{};
    Point2& first = at(t, 0);
    Point2& last = at(t, n - 1);
    if (start_tangent && !unit(*start_tangent, first))
        return false;
    if (end_tangent && !unit(*end_tangent, last))
        return false;

    if (n == 2) {
        const Point2 chord = minus(at(points, 1), at(points, 0));
        if (!start_tangent && !end_tangent) {
            first = at(direction, 0);
            last = first;
        } else if (!end_tangent) {
            if (!mirrored_tangent(chord, *start_tangent, last))
                return false;
        } else if (!start_tangent) {
            if (!mirrored_tangent(chord, *end_tangent, first))
                return false;
        }
    } else {
        // The derivative at an end of the quadratic through the three end points, by chord
        // length: the end chord's direction corrected by the change of direction to the next.
        if (!start_tangent) {
            const Point2 turn = minus(at(direction, 1), at(direction, 0));
            if (!unit(minus(at(direction, 0), times(at(h, 0) / (at(h, 0) + at(h, 1)), turn)), first))
                return false;
        }
        if (!end_tangent) {
            const Point2 turn = minus(at(direction, n - 2), at(direction, n - 3));
            const Real share = at(h, n - 2) / (at(h, n - 3) + at(h, n - 2));
            if (!unit(plus(at(direction, n - 2), times(share, turn)), last))
                return false;
        }
        // Continuity of the second derivative at interior point k (chords h[k-1] before it and
        // h[k] after it):
        //   h[k] T[k-1] + 2 (h[k-1] + h[k]) T[k] + h[k-1] T[k+1] = 3 (h[k] D[k-1] + h[k-1] D[k])
        // with D the unit chord directions. The system is diagonally dominant, so elimination
        // without pivoting is stable.
        std::array<Real, max_points> diagonal{};
        std::array<Point2, max_points> rhs{};
        for (int k = 1; k <= n - 2; ++k) {
            at(diagonal, k) = 2.0f * (at(h, k - 1) + at(h, k));
            at(rhs, k) =
                times(3.0f, plus(times(at(h, k), at(direction, k - 1)), times(at(h, k - 1), at(direction, k))));
        }
        at(rhs, 1) = minus(at(rhs, 1), times(at(h, 1), first));
        at(rhs, n - 2) = minus(at(rhs, n - 2), times(at(h, n - 3), last));
        for (int k = 2; k <= n - 2; ++k) {
            // Row k has h[k] below the diagonal; row k - 1 has h[k - 2] above it.
            const Real factor = at(h, k) / at(diagonal, k - 1);
            at(diagonal, k) = at(diagonal, k) - factor * at(h, k - 2);
            at(rhs, k) = minus(at(rhs, k), times(factor, at(rhs, k - 1)));
        }
        at(t, n - 2) = times(1.0f / at(diagonal, n - 2), at(rhs, n - 2));
        for (int k = n - 3; k >= 1; --k)
            at(t, k) = times(1.0f / at(diagonal, k), minus(at(rhs, k), times(at(h, k - 1), at(t, k + 1))));
    }

    for (int k = 0; k < n; ++k) {
        SplineKnot& knot = at(knots, k);
        knot.x = at(points, k)[0];
        knot.y = at(points, k)[1];
        knot.tx = at(t, k)[0];
        knot.ty = at(t, k)[1];
        knot.h = k + 1 < n ? at(h, k) : 0.0f;
    }
    return true;
}

} // namespace vorl::kernel
