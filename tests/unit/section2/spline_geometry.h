// The curve of a stored spline evaluated on its own for the checks of the tests: each segment the
// Hermite cubic through its two points with their tangents over its chord length, in double.
#pragma once

#include "canon.h"
#include "types.h"
#include "vector_lib.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vorl::sec2test {

struct SplinePoint {
    double x, y, tx, ty, h;
};

class SplineCurve {
public:
    // The points of a stored spline entry (five REALs each).
    explicit SplineCurve(const CanonEntry& spline)
    {
        for (int n = 1; n + 4 <= spline.value_count(); n += 5)
            points_.push_back(
                {spline.value(n), spline.value(n + 1), spline.value(n + 2), spline.value(n + 3), spline.value(n + 4)});
    }

    // The position on segment i (from 0) at w from 0 to 1.
    void at(std::size_t i, double w, double& x, double& y) const
    {
        const SplinePoint& a = points_[i];
        const SplinePoint& b = points_[i + 1];
        const double h = a.h;
        // Hermite basis with the tangents scaled by the chord: the curve's derivative by length.
        const double h00 = 2 * w * w * w - 3 * w * w + 1, h10 = w * w * w - 2 * w * w + w;
        const double h01 = -2 * w * w * w + 3 * w * w, h11 = w * w * w - w * w;
        x = h00 * a.x + h10 * h * a.tx + h01 * b.x + h11 * h * b.tx;
        y = h00 * a.y + h10 * h * a.ty + h01 * b.y + h11 * h * b.ty;
    }

    // The smallest distance in XY from (px, py) to the curve: dense samples, then a finer look
    // around the best.
    double distance(double px, double py) const
    {
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
            constexpr int samples = 4000;
            int best_k = 0;
            double best_here = std::numeric_limits<double>::infinity();
            for (int k = 0; k <= samples; ++k) {
                double x, y;
                at(i, static_cast<double>(k) / samples, x, y);
                double d = std::hypot(x - px, y - py);
                if (d < best_here) {
                    best_here = d;
                    best_k = k;
                }
            }
            double lo = std::max(0.0, (best_k - 1.0) / samples), hi = std::min(1.0, (best_k + 1.0) / samples);
            for (int step = 0; step < 100; ++step) {
                double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
                double x1, y1, x2, y2;
                at(i, m1, x1, y1);
                at(i, m2, x2, y2);
                if (std::hypot(x1 - px, y1 - py) < std::hypot(x2 - px, y2 - py))
                    hi = m2;
                else
                    lo = m1;
            }
            double x, y;
            at(i, (lo + hi) / 2, x, y);
            best = std::min({best, best_here, std::hypot(x - px, y - py)});
        }
        return best;
    }

private:
    std::vector<SplinePoint> points_;
};

} // namespace vorl::sec2test
