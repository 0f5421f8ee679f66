// The spline Section 1 stores, evaluated in double: its Hermite segments, tangents and reversal,
// and a drawing's SPLINE made into it.
#include "spline_curve.h"

#include "spline_fit.h"

#include <algorithm>
#include <cmath>

namespace vorl::drawing {

namespace {

// The first and last points and the points nearest to equal steps along the polygon between.
std::vector<Vec2> reduced(const std::vector<Vec2>& p)
{
    std::vector<double> along(p.size(), 0.0);
    for (std::size_t i = 1; i < p.size(); ++i)
        along[i] = along[i - 1] + length(p[i] - p[i - 1]);
    std::vector<Vec2> out{p.front()};
    std::size_t last = 0;
    const std::size_t inner = most_spline_points - 2;
    for (std::size_t k = 1; k <= inner; ++k) {
        const double target = along.back() * static_cast<double>(k) / static_cast<double>(inner + 1);
        std::size_t best = last + 1;
        for (std::size_t i = last + 1; i + (inner - k) + 1 < p.size(); ++i)
            if (std::fabs(along[i] - target) < std::fabs(along[best] - target))
                best = i;
        out.push_back(p[best]);
        last = best;
    }
    out.push_back(p.back());
    return out;
}

} // namespace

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

DrawnSpline drawn_spline(const Entity& e, std::vector<std::string>& warnings)
{
    DrawnSpline s;
    // Consecutive points that one REAL cannot tell apart would make the fit fail.
    std::vector<Vec2> points;
    for (Vec2 p : e.points)
        if (points.empty() || length(as_real(p) - points.back()) > shared_point_tolerance)
            points.push_back(as_real(p));
    if (points.size() < 2) {
        warnings.push_back("SPLINE " + e.origin.handle + " has fewer than 2 distinct points: skipped");
        return s;
    }
    if (points.size() > most_spline_points) {
        warnings.push_back("SPLINE " + e.origin.handle + " has " + std::to_string(points.size()) +
                           " points: reduced to " + std::to_string(most_spline_points) + " along the curve");
        points = reduced(points);
    }
    Vec2 t0 = e.start_tangent, t1 = e.end_tangent;
    s.closed = length(points.front() - points.back()) <= shared_point_tolerance;
    if (s.closed && (length(t0) == 0.0 || length(t1) == 0.0) && points.size() > 2) {
        // A closed curve without tangents runs smoothly through its own start.
        t0 = t1 = unit(points[1] - points[points.size() - 2]);
    }
    // The end tangents are written as Section 1 takes them, so that the contour knows them.
    const auto given = [](Vec2 t) { return length(t) == 0.0 ? std::nullopt : std::optional<Vec2>(t); };
    SplineCurve fitted = fit_spline(points, given(t0), given(t1));
    if (fitted.points.empty()) {
        warnings.push_back("SPLINE " + e.origin.handle + " cannot be fitted: skipped");
        return s;
    }
    s.start_tangent = fitted.tangents.front();
    s.end_tangent = fitted.tangents.back();
    s.points = std::move(points);
    s.curve = std::move(fitted);
    return s;
}

} // namespace vorl::drawing
