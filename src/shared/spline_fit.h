// The chord-length cubic spline through a list of points, with its end tangents.
#pragma once

#include "types.h"

#include <array>
#include <optional>
#include <span>

namespace vorl::kernel {

using Point2 = std::array<Real, 2>;

// One stored spline point: position, tangent (derivative with respect to chord length) and the
// chord to the next point (0.0 for the last).
struct SplineKnot {
    Real x = 0.0f, y = 0.0f, tx = 0.0f, ty = 0.0f, h = 0.0f;
};

// Fits the piecewise Hermite cubic through 2 or more points whose second derivative is
// continuous at every interior point. Given end tangents are made unit vectors; a missing one is
// the unit derivative of the quadratic through the three end points, or, with two points, the
// chord direction, or the given tangent mirrored about the chord. False when two consecutive
// points coincide (a chord of 5.0E-6 or less) or a tangent has no direction.
bool fit_spline(std::span<const Point2> points, const std::optional<Point2>& start_tangent,
                const std::optional<Point2>& end_tangent, std::span<SplineKnot> knots);

} // namespace vorl::kernel
