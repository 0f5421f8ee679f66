// Searches on splines by the spline engine: the nearest point, the n-th intercept of a line or
// circle, and the crossing nearest to the tool.
#pragma once

#include "canon.h"
#include "error_reporter.h"
#include "spline_engine.h"
#include "vector_lib.h"

#include <span>

namespace vorl::kernel {

// A point found on a walked curve, with what a later walk from it needs.
struct SplinePoint {
    Vec3 point{};              // z is 0.0
    Real nx = 0.0f, ny = 0.0f; // unit normal, the tangent turned left
    int segment = 0;
    Real parameter = 0.0f;
    Real radius = 0.0f; // signed radius of curvature of the walked curve
};

// The base index and offset of a spline reference (type word 0x0506), as every fetched spline
// is. False for any other entry.
bool spline_reference_of(const CanonEntry& slot, int& index, Real& offset);

// The first (at_end false) or last point of the walked curve, with its normal, segment,
// parameter and radius of curvature, for the spline or reference at index moved by offset.
// False when the chain does not end in a spline or the curve cannot be evaluated there.
bool spline_end_point(const Canon& canon, SplineCursor& cursor, int index, Real offset, bool at_end, SplinePoint& out);

// The point of the walked curve nearest to p in XY: the spline or reference at index, moved by
// offset plus the offsets along its chain. The foot points of p are met one after another; the
// search keeps the nearest and stops at the first that is not nearer, when one is closer than
// 5.0E-5, after 20, or when a walk fails. On success the cursor's current state is the point
// found. False when the chain does not end in a spline or p has no foot point on the curve.
bool spline_nearest_point(const Canon& canon, SplineCursor& cursor, int index, Real offset, const Vec3& p,
                          SplinePoint& out);

// The point of a fetched element nearest to p: lines and circles as the kernel's nearest_point,
// spline references by the search above (false without a message when there is none).
bool nearest_point(const Canon& canon, const Vec3& p, const CanonEntry& element, Vec3& out, ErrorReporter& errors);

enum class InterceptResult {
    found,
    wrong_element, // the spline is no spline, or the element neither a line nor a circle
    not_found,     // the walk ended, or failed, without the n-th crossing
};

// The n-th crossing (n from 1, counted from the start of the spline) of the fetched spline with
// the fetched line or circle.
InterceptResult spline_intercept(const Canon& canon, SplineCursor& cursor, const CanonEntry& element,
                                 const CanonEntry& spline, int n, SplinePoint& out);

// The crossing of the spline or reference at index (moved by offset plus its chain's offsets)
// with a line or plane (0x010A) or a circle (0x0210) that lies nearest to the tool position in
// XY, from the first 19 crossings. A chain that does not end in a spline reports
// "IMPOSSIBLE GEOMETRY "; a curve that never meets the element reports "SPLINE INTERCEPT FAILED ";
// any other check type word fails without a message. out has z = 0.0.
bool spline_crossing(const Canon& canon, SplineCursor& cursor, Word type_word, std::span<const Real> check, int index,
                     Real offset, const Vec3& tool_position, Vec3& out, ErrorReporter& errors);

} // namespace vorl::kernel
