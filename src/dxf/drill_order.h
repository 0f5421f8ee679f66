// The order the holes of one drill are visited in: nearest neighbour, then 2-opt.
#pragma once

#include "drawing.h"

#include <cstddef>
#include <vector>

namespace vorl::dxf {

// The drawing as the shared reader gives it.
using namespace vorl::drawing;

// The length of the open path through the points in the order given.
double travel_of(const std::vector<Vec2>& points, const std::vector<std::size_t>& order);

// An order of the points starting from the one nearest `from`: nearest neighbour, then 2-opt
// for up to 2000 points.
std::vector<std::size_t> drill_order(const std::vector<Vec2>& points, Vec2 from);

} // namespace vorl::dxf
