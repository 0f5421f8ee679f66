// The loops that clear a pocket: the region inside its wall and outside its islands offset
// inward step by step, each loop's arcs found again on the circles the wall's arcs and corners
// give; and the places in it with the most room round them, where a helix may go down.
#pragma once

#include "contour_outline.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct PocketMove {
    Vec2 to;
    bool arc = false;
    Vec2 centre; // of an arc
    double radius = 0.0;
    bool ccw = true;
};

struct PocketLoop {
    Vec2 start;
    std::vector<PocketMove> moves; // the last ends at the start
    double offset = 0.0;           // from the walls
};

// The loops round the region inside `wall` and outside `islands`, the first at `first` from the
// walls, then every `stepover` farther until nothing is left: the innermost first, the loop at
// `first` last. Empty with `fault` set when the region is too narrow for the cutter, or the
// loops too many. `clockwise`: the loops round the walls clockwise, round the islands the other
// way.
std::vector<PocketLoop> pocket_loops(const std::vector<Element>& wall,
                                     const std::vector<std::vector<Element>>& islands, double first,
                                     double stepover, bool clockwise, std::string& fault);

// The loop run from its corner nearest p (its start, or the end of one of its moves).
PocketLoop starting_near(const PocketLoop& loop, Vec2 p);

struct RoomySpot {
    Vec2 centre;
    double room = 0.0; // to the nearest wall or island
};

// The points of the region inside `wall` and outside `islands` farthest from both (within a
// hundredth) in each part of it that holds points at least `least` from them, with their
// distances: a part is each that is left when the region is offset inward by `least`, and
// then by every `step`, splitting apart.
std::vector<RoomySpot> roomy_spots(const std::vector<Element>& wall, const std::vector<std::vector<Element>>& islands,
                                   double least, double step);

} // namespace vorl::dxf
