// Every closed chain of a job's layers, and how deep each lies inside the others.
#pragma once

#include "chain.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct NestedChain {
    Chain chain;
    int nesting = 0;     // how many other chains hold it: even an outside, odd a cutout
    double area = 0.0;   // enclosed, unsigned
};

// The closed chains of the curves on `layer` (every layer when empty), circles among them. On
// failure (a chain that does not close or branches, or crosses itself) the text says where.
std::string nested_chains(const Geometry& g, const std::string& layer, std::vector<NestedChain>& chains);

} // namespace vorl::dxf
