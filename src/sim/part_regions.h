// The regions file vorldxf writes beside a job's part program: what each operation meant to cut
// (outlines, cutouts, holes, pockets and islands, tabs), each with its depth.
#pragma once

#include "height_field.h"
#include "region_kind.h"

#include <string>
#include <vector>

namespace vorl::sim {

struct JobRegion {
    RegionKind kind = RegionKind::outline;
    std::string name;
    double depth = 0.0;      // the floor it is cut to; a tab's or an island's top
    Outline outline;         // a chain's corners
    double x = 0.0, y = 0.0; // a hole's centre, a tab's middle
    double along_x = 0.0, along_y = 0.0;
    double diameter = 0.0, width = 0.0;
};

struct JobRegions {
    double top = 0.0;
    std::vector<JobRegion> regions;
};

// Regions, corners and different depths the file may hold: a job's drawing has far fewer, and
// the check takes a pass over the field for each depth.
constexpr std::size_t most_regions = 10'000;
constexpr std::size_t most_corners = 200'000;
constexpr std::size_t most_depths = 64;

// False with `problem` saying the file's name, the line and what is wrong.
bool read_regions(const std::string& file, JobRegions& regions, std::string& problem);

} // namespace vorl::sim
