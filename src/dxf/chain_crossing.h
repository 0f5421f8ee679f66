// Where a closed chain meets itself other than at the joins of its elements.
#pragma once

#include "chain.h"

#include <optional>

namespace vorl::dxf {

struct ChainCrossing {
    Vec2 at;
    const Curve* first = nullptr;
    const Curve* second = nullptr; // the same curve where a spline loops over itself
};

// The first place where two elements of the chain cross, overlap or come within the shared
// point tolerance of each other, away from the end points they share; none for a sound outline.
std::optional<ChainCrossing> find_crossing(const Geometry& g, const Chain& chain);

} // namespace vorl::dxf
