// Where the contour begins: the element and point the cutter goes to first, and the point it
// comes from.
#pragma once

#include "contour.h"
#include "contour_outline.h"

#include <string>
#include <vector>

namespace vorl::dxf {

struct StartChoice {
    std::size_t first = 0; // the element the contour begins on
    double t = 0.5;        // where on it
    // The start lies on the roll round the corner where element `first` begins: the point of
    // the outline nearest the start point is that corner.
    bool at_corner = false;
    Vec2 from;  // the FROM point
    Vec2 start; // the first position on the contour
    std::string fault;
};

// With --start the true nearest point of the outline (a corner is a point too); else the
// middle of the longest line (of the longest element when there is none), with room beside it.
StartChoice choose_start(const std::vector<Element>& elements, const Outline& outline, const CutterSide& cs,
                         const ContourOptions& o);

// Whether the cutter can stand at `from` on the chosen side and go straight to `to` without
// coming nearer the outline than its radius.
bool approach_clear(const Outline& outline, const CutterSide& cs, bool inside, Vec2 from, Vec2 to);

// "(12.5, -3)": a computed point in a message.
std::string where(Vec2 p);
// A computed value: a few digits suffice, and a value that is zero but for rounding is 0.
std::string number(double v);

} // namespace vorl::dxf
