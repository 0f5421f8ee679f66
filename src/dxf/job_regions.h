// What a job cuts, region by region (outlines, cutouts, holes, pockets and their islands, tabs),
// each with its depth: the text vorldxf writes beside the part program for vorlsim to hold the cut
// part against.
#pragma once

#include "chain.h"
#include "region_kind.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct JobRegion {
    RegionKind kind = RegionKind::outline;
    std::string name;          // the drawing's first curve of the chain, or the circle
    double depth = 0.0;        // the floor it is cut to; a tab's or an island's top
    std::vector<Vec2> corners; // a closed chain, arcs in chords; its last corner joins its first
    Vec2 centre, along;        // a hole's or a tab's; along: the tab's line
    double diameter = 0.0;     // a hole's
    double width = 0.0;        // a tab's, along its line
};

// The corners of a closed chain, each arc and circle in chords within a few thousandths of it.
std::vector<Vec2> chain_corners(const Geometry& g, const Chain& chain);

// The regions file: "VORL REGIONS 1", the part's top, one line per region, "END".
std::string regions_text(double top, const std::vector<JobRegion>& regions);

} // namespace vorl::dxf
