// The cut part held against its drawing: gouges into the part and material left where the cutter
// could have taken it.
#pragma once

#include "height_field.h"
#include "part_regions.h"
#include "simulate.h"

#include <optional>
#include <string>
#include <vector>

namespace vorl::sim {

// One region of the part's description: its outlines (even-odd: a chain inside another is a
// hole) and the depth it reaches. A solid region is part from its depth up to the stock's top;
// the material outside every solid region is to go down to the region's depth.
struct PartRegion {
    std::string name;
    std::vector<Outline> outlines;
    double depth = 0.0;
};

struct AreaFault {
    long cells = 0;
    double area = 0.0;
    std::optional<FaultPlace> worst; // the deepest place; for a gouge, the first move to cut it
};

struct RegionFaults {
    std::string name;
    double depth = 0.0;
    AreaFault gouge, uncut;
    // The cells at fault, only those: a job of thousands of regions keeps one field's worth.
    struct Mark {
        std::size_t cell;
        std::uint8_t kind; // 1 gouge, 2 left uncut
    };
    std::vector<Mark> marks;
};

// `reach` is the smallest cutter's radius: material closer to the part than it can go is not
// counted as left uncut.
std::vector<RegionFaults> check_part(const HeightField& field, const std::vector<PartRegion>& regions, double reach,
                                     double tolerance);

// The cut part held against what a job meant to cut: each cell's floor from the regions (the top
// on the part, a region's depth where it is cut), a gouge below it, material above it that the
// cutter could reach and that stays joined to the part left uncut. A tab's material is neither.
// The first entry is the part's top; one entry follows each region but the tabs.
std::vector<RegionFaults> check_regions(const HeightField& field, const JobRegions& regions, double reach,
                                        double tolerance);

} // namespace vorl::sim
