// Holding tabs on an outline: where they stand along its lines, and the check lines across the
// path where the cutter rises over each and comes down again.
#pragma once

#include "chain.h"
#include "names.h"

#include <set>
#include <string>
#include <vector>

namespace vorl::dxf {

struct Tab {
    std::string line;        // the drawing's line it stands on
    std::string rise, fall;  // the check lines across the path where the cutter goes up and down
    Vec2 centre, along; // along: the sense of travel
};

struct TabPlan {
    std::vector<Statement> helpers;
    std::vector<Tab> tabs; // in the order of travel round the outline
    std::string fault;
};

// `count` tabs of `width` spread round the chain, each on one of the lines in `allowed` (those
// the contour drives in one statement), at least the cutter radius clear of the line's ends;
// `ccw` the way the cutter travels round.
TabPlan plan_tabs(const Geometry& g, const Chain& chain, const std::set<std::string>& allowed, bool ccw,
                  int count, double width, double radius, NameBook& names);

} // namespace vorl::dxf
