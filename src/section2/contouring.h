// The contouring drive: GO, GFW, GLF, GRT, GBK along lines, circles, points and splines to a check
// surface, the contouring modes, and the offsets and intersections they share.
#pragma once

#include "canon.h"
#include "types.h"
#include "vector_lib.h"

namespace vorl::sec2 {

struct Section2;

// A point as a drive or check surface is a circle of radius 0.0 about it with axis (0, 0, 1),
// changed in its slot.
void point_as_circle(CanonEntry& slot);

// Moves the surface in its slot by the cutter radius plus thickness to the curve the tool centre
// runs on: a vertical line or plane to the tool's side (TO, TGT) or the far side (PAST), a circle
// outward unless the tool is inside it with TO or outside it with PAST, a spline to the tool's
// side; ON leaves it. False, with nothing changed, for a plane that is not vertical (no message)
// and for a kind or modifier that cannot be offset ("IMPOSSIBLE GEOMETRY ").
bool offset_surface(Section2& run, Token modifier, CanonEntry& slot, Real thickness);

// Where two offset surfaces meet, as the tool centre should reach it: the one point of two lines
// or of a spline and a line or circle; of the two points of a circle with a line or a circle,
// the nearer one ahead when both lie within 120 degrees of each other as seen from the tool, else
// the one ahead. False for other pairs and kernel failures (the kernel reports its own) and
// after "UNABLE TO COMPUTE TOOL POSTITION" when there is no direction of travel to judge by.
bool pick_intersection(Section2& run, const CanonEntry& a, const CanonEntry& b, Vec3& result);

// GO/[m1,] ds, [m2,] cs [, [m3,] ps]: against the drive and check surfaces, on the part surface
// (which a third surface replaces for good). One motion record; "SYNTAX ERROR" for a modifier
// out of place or a third surface that is no plane. Always true.
bool go_statement(Section2& run);

// GFW, GLF, GRT, GBK/ds, [m,] cs: turn the direction of travel (forward, left, right, back) and
// drive along the drive surface to the check surface in the contouring mode. Always true.
bool contouring_statement(Section2& run);

// TLF, TRG, TON: the contouring mode; TLF and TRG keep the tool on the side it is on, TON runs it
// on the drive surface. Always true.
bool contouring_mode_statement(Section2& run);

} // namespace vorl::sec2
