// Ramp legs: as many as the drop needs at the angle, rounded up to an even number.
#include "ramp.h"

#include "contour_outline.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {
// A drop this close to a whole number of legs takes no extra pair.
constexpr double leg_rounding = 1.0e-9;
} // namespace

std::vector<RampPoint> ramp_legs(Vec2 from, Vec2 to, double above, double down, double degrees)
{
    const double per_leg = length(to - from) * std::tan(degrees * pi / 180.0);
    int legs = static_cast<int>(std::ceil((above - down) / per_leg - leg_rounding));
    legs = std::max(2, legs + legs % 2);
    std::vector<RampPoint> out;
    for (int k = 1; k <= legs; ++k)
        out.push_back({k % 2 ? to : from, k == legs ? down : above - (above - down) * k / legs});
    return out;
}

} // namespace vorl::dxf
