// The decisions at each join of the outline: what kind of corner it is, where the offsets of an
// inside corner cross, and whether Section 2 stops there against the next element itself.
#pragma once

#include "contour_outline.h"

#include <optional>
#include <string>

namespace vorl::dxf {

// A smaller turn is a tangent join (radians): the offsets touch there, the cutter goes straight on.
constexpr double tangent_join = 0.002;

enum class Corner { tangent, outside, inside };

// The turn from e into f at their corner, positive to the left. Where the path turns nearly back
// on itself the tangents alone cannot tell left from right (a bulge of either element may carry
// the turn past half a circle): the side is then told by where the two elements run a little
// way off the corner, within the cutter radius.
double turn_at_corner(const Element& e, const Element& f, double cutter_radius);

// The kind of corner a turn makes for a cutter on `side` (+1 left of the travel): an outside
// corner turns away from the cutter, an inside one towards it.
Corner corner_kind(double turn, double side);

// Where the offsets of e (near its end) and f (near its start) cross, as parameters te and tf;
// none when they do not within the two elements (the cutter does not fit the corner).
std::optional<std::pair<double, double>> offsets_cross(const Element& e, const Element& f, const CutterSide& cs);

// An offset as Section 2 holds it: the line n . x = d (n of unit length), or the circle about c
// of radius r.
struct OffsetCurve {
    bool circle = false;
    Vec2 n;
    double d = 0.0;
    Vec2 c;
    double r = 0.0;
};

// The offset of a line element, as a line.
OffsetCurve line_offset(const Element& e, const CutterSide& cs);

// "TO,name" or "PAST,name" of the next element when Section 2, with the tool at `tool` moving
// along the offset `drive` in `direction`, offsetting the next element as the tool's place tells
// and choosing between the crossings of the two offsets as it does, stops the tool at `end`;
// empty when it would not, or when it is a close call.
std::string stopping_check(const OffsetCurve& drive, const Element& next, const CutterSide& cs, Vec2 tool,
                           Vec2 direction, Vec2 end);

} // namespace vorl::dxf
