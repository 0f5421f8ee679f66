// The closed outlines of a DXF drawing, on one layer or all, as polygons for the part and the blank.
#pragma once

#include "height_field.h"

#include <string>
#include <vector>

namespace vorl::sim {

// The drawing read as vorldxf reads it (blocks placed, splines as the part program holds them),
// its curves on the layer ("" every layer) chained end to end into closed outlines, in chords
// within chord_tolerance. False, with problem set, when the drawing cannot be read or its pieces
// do not close; the reader's warnings are added to warnings.
bool read_outlines(const std::string& file, const std::string& layer, std::vector<Outline>& outlines,
                   std::vector<std::string>& warnings, std::string& problem);

// The chords stand off a curve by at most this much: a tenth of the finest grid the field is
// likely to have (0.01), so the outline is as sharp as the cells that judge it.
constexpr double chord_tolerance = 0.001;

} // namespace vorl::sim
