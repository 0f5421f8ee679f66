// Nearest neighbour from the tool's position, then 2-opt reversals until none shortens the path.
#include "drill_order.h"

#include <algorithm>
#include <limits>

namespace vorl::dxf {

namespace {

// A reversal must win more than rounding to count, so that the search ends.
constexpr double least_gain = 1.0e-9;
// Rounds of 2-opt over the whole path: each shortens it, far fewer are ever needed.
constexpr int most_rounds = 1000;
// A round costs the square of the holes: beyond this many the nearest neighbour order stands.
constexpr std::size_t most_improved = 2000;

} // namespace

double travel_of(const std::vector<Vec2>& points, const std::vector<std::size_t>& order)
{
    double sum = 0.0;
    for (std::size_t k = 1; k < order.size(); ++k)
        sum += length(points[order[k]] - points[order[k - 1]]);
    return sum;
}

std::vector<std::size_t> drill_order(const std::vector<Vec2>& points, Vec2 from)
{
    const std::size_t n = points.size();
    std::vector<std::size_t> order;
    std::vector<bool> taken(n, false);
    Vec2 at = from;
    while (order.size() < n) {
        std::size_t best = n;
        double best_d = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i)
            if (!taken[i] && length(points[i] - at) < best_d) {
                best_d = length(points[i] - at);
                best = i;
            }
        taken[best] = true;
        order.push_back(best);
        at = points[best];
    }
    // The path is open at its far end: reversing a tail only changes the edge into it. Its
    // first hole stays the one nearest the tool.
    auto p = [&](std::size_t k) { return points[order[k]]; };
    for (int round = 0; n <= most_improved && round < most_rounds; ++round) {
        bool better = false;
        for (std::size_t i = 1; i + 1 < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                const double before = length(p(i) - p(i - 1)) + (j + 1 < n ? length(p(j + 1) - p(j)) : 0.0);
                const double after = length(p(j) - p(i - 1)) + (j + 1 < n ? length(p(j + 1) - p(i)) : 0.0);
                if (before - after > least_gain) {
                    std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                                 order.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                    better = true;
                }
            }
        if (!better)
            break;
    }
    return order;
}

} // namespace vorl::dxf
