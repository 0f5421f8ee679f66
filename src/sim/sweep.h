// The lowest point of the cutter's surface over one move, above one place of the XY plane.
#pragma once

#include "cl_moves.h"

#include <limits>

namespace vorl::sim {

constexpr double unreached = std::numeric_limits<double>::infinity();

// The height of the cutter's surface above its tip at the distance d from its axis (d up to
// the radius): 0 over the flat bottom, the corner's quarter circle beyond it.
double cutter_profile(const Cutter& c, double d);

// The lowest height over (x, y) of the cutter's surface as its tip runs the move, or
// `unreached` when the cutter never covers the place.
double lowest_over(const Move& m, double x, double y);

// The XY box the move's cutter covers: x0, y0, x1, y1.
struct Box {
    double x0, y0, x1, y1;
};
Box move_box(const Move& m);

} // namespace vorl::sim
