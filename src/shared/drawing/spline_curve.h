// The curve Section 1 fits through spline points, evaluated in double for planning the contour:
// a cubic between consecutive points, parameter the chord length.
#pragma once

#include "drawing.h"

#include <cstddef>
#include <optional>
#include <string>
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

// A part program's spline passes through at most this many points.
constexpr std::size_t most_spline_points = 25;

// A drawing's SPLINE as the part program holds it: its points rounded to REAL, one closer than
// the shared point tolerance to the one before dropped, more than most_spline_points reduced to
// as many along the curve, a closed one without tangents smooth through its start; the end
// tangents the fit's.
struct DrawnSpline {
    std::vector<Vec2> points;
    Vec2 start_tangent, end_tangent;
    bool closed = false; // its last point is its first
    SplineCurve curve;   // empty points when nothing is left of it (the warning says why)
};
DrawnSpline drawn_spline(const Entity& e, std::vector<std::string>& warnings);

} // namespace vorl::drawing
