/*
 * Fits a smooth curve through points as Hermite cubics, one per chord. The fit solves a
 * tridiagonal system for the interior tangents that make the second derivative continuous, with
 * the two end tangents fixed by the caller. Evaluation then needs just the stored points, tangents
 * and chord lengths.
 */
#include "spline_curve.h"

namespace vorl::dxf {

Vec2 natural_start_tangent(const std::vector<Vec2>& p)
{
    if (p.size() < 3)
        return unit(p.back() - p.front());
    const double h1 = length(p[1] - p[0]), h2 = length(p[2] - p[1]);
    // A repeated point would make the weights below divide by zero.
    if (!(h1 > 0.0) || !(h2 > 0.0))
        return unit(p[1] - p[0]);
    // Derivative at the first point of the quadratic through three points at 0, h1, h1 + h2.
    const double w0 = -(2.0 * h1 + h2) / (h1 * (h1 + h2)), w1 = (h1 + h2) / (h1 * h2), w2 = -h1 / (h2 * (h1 + h2));
    // With h1 = h2 = 1 the weights are -1.5, 2 and -0.5.
    return unit(w0 * p[0] + w1 * p[1] + w2 * p[2]);
}

Vec2 natural_end_tangent(const std::vector<Vec2>& p)
{
    const std::vector<Vec2> reversed(p.rbegin(), p.rend());
    // Reversed, the tangent points back into the curve, hence the sign.
    return -1.0 * natural_start_tangent(reversed);
}

Vec2 SplineCurve::at(std::size_t k, double s) const
{
    const double h = chords[k];
    const double s2 = s * s, s3 = s2 * s;
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are per unit of chord length, so h rescales them to s.
    return h00 * points[k] + (h10 * h) * tangents[k] + h01 * points[k + 1] + (h11 * h) * tangents[k + 1];
}

SplineCurve fit_spline(const std::vector<Vec2>& points, Vec2 start_tangent, Vec2 end_tangent)
{
    SplineCurve c;
    c.points = points;
    const std::size_t n = points.size();
    c.tangents.assign(n, Vec2{});
    c.chords.assign(n, 0.0);
    for (std::size_t k = 0; k + 1 < n; ++k)
        c.chords[k] = length(points[k + 1] - points[k]);
    c.tangents[0] = start_tangent;
    c.tangents[n - 1] = end_tangent;
    // Without interior points m would be 0 and rhs[m - 1] out of range.
    if (n <= 2)
        return c;
    // h[i] m[i-1] + 2 (h[i-1] + h[i]) m[i] + h[i-1] m[i+1] = 3 (h[i] d[i-1] + h[i-1] d[i]), d the
    // chord slopes; the end tangents known. Thomas algorithm for the interior points.
    const std::size_t m = n - 2;
    std::vector<double> diag(m), upper(m), lower(m);
    std::vector<Vec2> rhs(m);
    for (std::size_t j = 0; j < m; ++j) {
        const std::size_t i = j + 1;
        const double ha = c.chords[i - 1], hb = c.chords[i];
        const Vec2 da = (1.0 / ha) * (points[i] - points[i - 1]), db = (1.0 / hb) * (points[i + 1] - points[i]);
        lower[j] = hb;
        diag[j] = 2.0 * (ha + hb);
        upper[j] = ha;
        rhs[j] = 3.0 * (hb * da + ha * db);
    }
    // The known end tangents move to the right-hand side before elimination; with three points
    // both land in the same row.
    rhs[0] = rhs[0] - lower[0] * c.tangents[0];
    rhs[m - 1] = rhs[m - 1] - upper[m - 1] * c.tangents[n - 1];
    for (std::size_t j = 1; j < m; ++j) {
        const double w = lower[j] / diag[j - 1];
        diag[j] -= w * upper[j - 1];
        rhs[j] = rhs[j] - w * rhs[j - 1];
    }
    c.tangents[m] = (1.0 / diag[m - 1]) * rhs[m - 1];
    // Back substitution from j = m - 2 down to 0, each row using the tangent just found after it.
    for (std::size_t j = m - 1; j-- > 0;)
        c.tangents[j + 1] = (1.0 / diag[j]) * (rhs[j] - upper[j] * c.tangents[j + 2]);
    return c;
}

} // namespace vorl::dxf
