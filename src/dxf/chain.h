// Closed chains: curves that meet end to end and come back to where they began.
#pragma once

#include "geometry.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct ChainElement {
    const Curve* curve = nullptr;
    bool reversed = false; // run from its `to` point to its `from` point
};

struct Chain {
    std::vector<ChainElement> elements;
};

// The closed chain among the curves on `layer` (all curves when empty): there must be exactly
// one. On failure the text says why (the gap of an open chain and where, a branch, several).
std::string find_chain(const Geometry& g, const std::string& layer, Chain& chain);

} // namespace vorl::dxf
