// The cut part held against its drawing: gouges into the part and material left where the cutter
// could have taken it.
#pragma once

#include "height_field.h"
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
    std::vector<std::uint8_t> marks; // per cell of the field: 0, 1 gouge, 2 left uncut
};

// `reach` is the smallest cutter's radius: material closer to the part than it can go is not
// counted as left uncut.
std::vector<RegionFaults> check_part(const HeightField& field, const std::vector<PartRegion>& regions, double reach,
                                     double tolerance);

} // namespace vorl::sim
