// The loops that clear a pocket: the region inside its wall and outside its islands offset
// inward step by step, each loop's arcs found again on the circles the wall's arcs and corners
// give.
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

} // namespace vorl::dxf
