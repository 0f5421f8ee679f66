// The curve Section 1 fits through spline points: a cubic between consecutive points,
// parameter the chord length, second derivative continuous, end tangents as given.
#pragma once

#include "drawing.h"

#include <vector>

namespace vorl::dxf {

// The start tangent Section 1 takes when none is given (the quadratic through the first three
// points, or the chord for two); the end tangent is the same rule from the other end.
Vec2 natural_start_tangent(const std::vector<Vec2>& points);
Vec2 natural_end_tangent(const std::vector<Vec2>& points);

struct SplineCurve {
    std::vector<Vec2> points, tangents;
    std::vector<double> chords;
    // The point at parameter s (0 to 1) of segment k.
    Vec2 at(std::size_t k, double s) const;
};

SplineCurve fit_spline(const std::vector<Vec2>& points, Vec2 start_tangent, Vec2 end_tangent);

} // namespace vorl::dxf
