// The spline Section 1 stores, evaluated in double: its Hermite segments, tangents and reversal.
#include "spline_curve.h"

#include "spline_fit.h"

#include <algorithm>

namespace vorl::drawing {

Vec2 SplineCurve::at(std::size_t k, double s) const
{
    const double h = chords[k];
    const double s2 = s * s, s3 = s2 * s;
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * points[k] + (h10 * h) * tangents[k] + h01 * points[k + 1] + (h11 * h) * tangents[k + 1];
}

Vec2 SplineCurve::direction(std::size_t k, double s) const
{
    const double h = chords[k];
    const double d00 = 6 * s * s - 6 * s, d10 = 3 * s * s - 4 * s + 1, d01 = -d00, d11 = 3 * s * s - 2 * s;
    return unit(d00 * points[k] + (d10 * h) * tangents[k] + d01 * points[k + 1] + (d11 * h) * tangents[k + 1]);
}

SplineCurve SplineCurve::reversed() const
{
    SplineCurve r;
    r.points.assign(points.rbegin(), points.rend());
    for (auto t = tangents.rbegin(); t != tangents.rend(); ++t)
        r.tangents.push_back(-1.0 * *t);
    // Chord k runs from point k to k + 1: reversed, the last stays 0.
    r.chords.assign(chords.rbegin() + 1, chords.rend());
    r.chords.push_back(0.0);
    return r;
}

SplineCurve fit_spline(const std::vector<Vec2>& points, std::optional<Vec2> start_tangent,
                       std::optional<Vec2> end_tangent)
{
    const auto real = [](Vec2 p) { return kernel::Point2{static_cast<Real>(p.x), static_cast<Real>(p.y)}; };
    std::vector<kernel::Point2> given;
    for (Vec2 p : points)
        given.push_back(real(p));
    std::optional<kernel::Point2> t0, t1;
    if (start_tangent)
        t0 = real(*start_tangent);
    if (end_tangent)
        t1 = real(*end_tangent);
    std::vector<kernel::SplineKnot> knots(points.size());
    SplineCurve c;
    if (points.size() < 2 || !kernel::fit_spline(given, t0, t1, knots))
        return c;
    for (const kernel::SplineKnot& k : knots) {
        c.points.push_back({k.x, k.y});
        c.tangents.push_back({k.tx, k.ty});
        c.chords.push_back(k.h);
    }
    return c;
}

} // namespace vorl::drawing
