// The curve Section 1 fits through spline points, evaluated in double for planning the contour:
// a cubic between consecutive points, parameter the chord length.
#pragma once

#include "drawing.h"

#include <optional>
#include <vector>

namespace vorl::drawing {

struct SplineCurve {
    std::vector<Vec2> points, tangents;
    std::vector<double> chords; // to the next point; 0 for the last
    // The point at parameter s (0 to 1) of segment k.
    Vec2 at(std::size_t k, double s) const;
    // The unit tangent there.
    Vec2 direction(std::size_t k, double s) const;
    // The same curve run the other way.
    SplineCurve reversed() const;
};

// Section 1's own fit (its tangents where none is given); empty points when it fails.
SplineCurve fit_spline(const std::vector<Vec2>& points, std::optional<Vec2> start_tangent,
                       std::optional<Vec2> end_tangent);

} // namespace vorl::drawing
