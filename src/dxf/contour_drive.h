// The statements of the contour: the approach, each element driven to its check surface, the
// rolls round outside corners, and the way back.
#pragma once

#include "contour.h"
#include "contour_outline.h"
#include "contour_start.h"

namespace vorl::dxf {

// The contour's statements round `elements` (in the sense of travel, the first at `start`),
// check lines first: each under a REM line saying what it is for.
ContourResult write_contour(const Geometry& g, const std::vector<Element>& elements, const Outline& outline,
                            const CutterSide& cs, const ContourOptions& o, const StartChoice& start, NameBook& names);

} // namespace vorl::dxf
