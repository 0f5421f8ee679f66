// A whole part from its drawing: the closed chains sorted into holes, cutouts and outlines by
// how they nest, and the operations that make it, in the order a part stays held.
#pragma once

#include "geometry.h"
#include "job_regions.h"
#include "names.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct JobOptions {
    double cutter = 0.0;
    double top = 0.0, depth = 0.0; // the part's top and bottom
    double clearance = 10.0;       // the travel height above the top
    double feed = 0.0, plunge_feed = 0.0;
    bool climb = true;
    double drill_max = 0.0;   // 0: the cutter diameter
    bool has_drill_depth = false;
    double drill_depth = 0.0; // the holes' bottom; without it the part's
    double peck = 0.0;        // 0: drilled in one go
    std::vector<int> drill_tools;
    double step = 0.0;        // 0: each profile in one pass
    int tabs = 0;             // holding tabs on the outlines
    double tab_width = 0.0, tab_height = 0.0; // 0: the cutter diameter, a third of the part
    double ramp = 0.0;        // degrees; 0: straight down at the plunge feed
    double finish = 0.0;      // left on the walls by the passes, taken off by one more at the depth
    std::vector<std::string> pocket_layers; // their chains are pockets, the chains inside islands
    bool has_pocket_depth = false;
    double pocket_depth = 0.0;
    double stepover = 0.0;    // between a pocket's loops; 0: default_stepover of the cutter
};

// A pocket's loops overlap by this much of the cutter when no --stepover is given.
constexpr double default_stepover = 0.4;

constexpr int job_cutter_tool = 1;

struct JobResult {
    std::vector<Statement> statements;
    std::string fault;
    std::vector<JobRegion> regions; // what the statements cut
    // Where the job may be cut into part programs: the first statement of each hole, pocket and
    // profile, in the job's order.
    std::vector<std::size_t> units;
    // The first statement and the first region of each part program: 0, then one for each unit
    // a part begins with.
    std::vector<std::size_t> parts, part_regions;
};

// The operations' statements after the geometry, from the FROM to the last retract. With
// `part_starts` (unit numbers, ascending) a new part program begins at each of those units: the
// one before returns to the start, the new one starts there again with its FROM and its tool.
JobResult plan_job(const Geometry& g, const std::string& layer, const JobOptions& o, NameBook& names,
                   const std::vector<std::size_t>& part_starts = {});

} // namespace vorl::dxf
