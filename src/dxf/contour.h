// The contour around a closed chain: the statements that take the cutter once round the outline
// at its radius, on the chosen side, and back to where it began.
#pragma once

#include "chain.h"
#include "geometry.h"
#include "names.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct ContourOptions {
    double cutter = 0.0;
    bool inside = false;
    bool climb = true; // the tool to the left of the direction of travel
    bool has_start = false;
    Vec2 start;
    double depth = 0.0;
    double clearance = 10.0;
    double feed = 0.0; // 0: the contour sets no feed
    std::string layer;
};

struct ContourResult {
    std::vector<Statement> statements;
    std::string fault;
};

ContourResult plan_contour(const Geometry& g, const Chain& chain, const ContourOptions& o, NameBook& names);

} // namespace vorl::dxf
