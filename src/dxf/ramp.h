// An entry down a ramp: to and fro along a stretch the cut runs anyway, each leg dropping no
// more than the angle lets it.
#pragma once

#include "geometry.h"

#include <vector>

namespace vorl::dxf {

struct RampPoint {
    Vec2 at;
    double z = 0.0;
};

// The legs' ends from `from` (at z `above`) to and fro to `to` and back, an even number of
// them, the last at `from` at z `down`, each dropping at most |to - from| tan(degrees).
std::vector<RampPoint> ramp_legs(Vec2 from, Vec2 to, double above, double down, double degrees);

} // namespace vorl::dxf
