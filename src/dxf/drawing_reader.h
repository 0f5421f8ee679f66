// Reading a DXF drawing into world-coordinate entities: blocks expanded, layers resolved.
#pragma once

#include "drawing.h"

#include <optional>
#include <string>

namespace vorl::dxf {

struct ReadResult {
    bool ok = false;
    std::string message; // why the drawing could not be read
    Drawing drawing;
};

// layer: keep only entities on this layer (after the block rule), or all when empty.
ReadResult read_drawing(const std::string& path, const std::string& layer);

// The structure check that runs before the file reaches the DXF library: a binary drawing, a
// file that is not group codes and values, counts that do not match. Empty when sound.
std::string structure_fault(const std::string& text);

} // namespace vorl::dxf
