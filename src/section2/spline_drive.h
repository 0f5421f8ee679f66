// Splines in contouring: the offset to the tool's side and the drive along an offset spline.
#pragma once

#include "canon.h"
#include "spline_engine.h"
#include "spline_search.h"
#include "types.h"
#include "vector_lib.h"

namespace vorl::sec2 {

struct Section2;

// A cursor for one walk, with the run's max_step and point_tolerance.
kernel::SplineCursor spline_cursor(const Section2& run);

// The point of the spline reference's curve (its offsets along the chain included) nearest to p
// in XY, with its segment, parameter and radius of curvature. False when there is none.
bool spline_nearest(Section2& run, const CanonEntry& reference, const Vec3& p, kernel::SplinePoint& out);

// The spline branch of offset_surface: the reference's offset in its slot moves by off toward
// the side of the curve the tool stands on (the far side with PAST); ON leaves it. "IMPOSSIBLE
// GEOMETRY " when the chain ends in no spline, "UNABLE TO COMPUTE SPLINE OFFSET " when a walk
// fails; false then, the slot unchanged.
bool offset_spline(Section2& run, Token modifier, CanonEntry& reference, Real off);

// The step of the drive at a radius of curvature rho: the chord of an arc of radius rho whose
// height is 0.8 tol, and 2 tol where that is shorter than tol or does not exist (rho below 0.4 tol).
Real spline_drive_step(Real rho, Real tol);

// Drives the tool along the offset spline from its point nearest to s to its point nearest to t,
// in steps that keep the chord height near 0.8 point_tolerance, 84 points to a record, every
// record of subtype 5. "SPLINE DRIVE FAILURE" when a walk fails; records already written stay.
void spline_drive(Section2& run, const CanonEntry& reference, const Vec3& s, const Vec3& t);

} // namespace vorl::sec2
