// The spline engine: the cursor of a walk along a stored spline, the cubic of one segment, and
// the walk that finds the n-th crossing of a check element.
#pragma once

#include "canon.h"
#include "types.h"

#include <array>
#include <span>

namespace vorl::kernel {

// A stored spline holds per point five REALs x, y, tx, ty, h, where (tx, ty)
// is the derivative with respect to chord length and h the chord to the next point (0.0 for the
// last). Segments are named by the REAL index of their first point record in the canon: REAL r
// lies in canon words 2r + 1 and 2r + 2, and the next point record is r + 5.
constexpr int spline_record_reals = 5;
constexpr int spline_min_points = 2;
constexpr int spline_max_points = 25;

// Start-up constants of each program: the largest sub-step is 3 max_step; point_tolerance is
// the allowance past the end bound within which a step still lands on the last segment.
constexpr Real default_max_step = 1.0f;
constexpr Real default_point_tolerance = 0.001f;

enum class EngineState : int {
    stepping = 1,      // walking by the step rule
    bracket_found = 2, // the wanted crossing lies between the near end and the far end
    regula_falsi = 3,
    bisection = 4,
    found = 5,
    on_element = 6, // within tolerance of the element but not the wanted crossing
    first_point = 7,
};

enum class CheckType : int {
    circle = 5,      // distance from the centre minus the radius
    line = 6,        // a x + b y - d
    tilted_line = 7, // a x + b y + c z - d
    point = 11,      // zero where the normal passes through the point: the nearest-point search
};

// One evaluated point of the walked curve.
struct CurveState {
    Real x = 0.0f, y = 0.0f, z = 0.0f; // z stays 0.0
    Real nx = 0.0f, ny = 0.0f;         // unit normal, the tangent turned left
    Real f = 0.0f;                     // check value
    Real step = 0.0f;                  // S: distance along the curve from the near end
    Real u = 0.0f;                     // parameter: distance along the segment from its first point
    Real radius = 0.0f;                // signed radius of curvature of the walked curve, |R| <= 10000
    int segment = 0;
};

// The Hermite cubic of one segment, w = u / h from 0 to 1: coordinate(w) = p0 + c1 w + c2 w^2 + c3 w^3.
struct SegmentCubic {
    int segment = 0; // 0: nothing cached
    Real h = 0.0f;
    Real x0 = 0.0f, y0 = 0.0f;
    std::array<Real, 3> cx{}, cy{};
};

// The working record of every walk: the caller fills the set-up fields, spline_step the rest.
struct SplineCursor {
    // ---- Set by the caller before each walk ----
    Real offset = 0.0f; // signed distance of the walked curve to the left of the stored spline
    int first_segment = 0, last_segment = 0;
    Real start_parameter = 0.0f, end_parameter = 0.0f;
    CheckType check_type = CheckType::line;
    Real check_radius = 0.0f;            // circle
    Real check_x = 0.0f, check_y = 0.0f; // centre of the circle, or the point of the search
    std::array<Real, 4> check_line{};    // a, b, c, d
    int intercept_number = 1;            // n: the crossing wanted, counted from the walk's start
    int crossing_count = 0;              // crossings met so far; callers set it to 0
    int direction = 1;                   // +1 increasing parameter, -1 decreasing
    bool start = true;                   // a new walk from the start bound; cleared when it ends
    Real max_step = default_max_step;
    Real point_tolerance = default_point_tolerance;

    // ---- Results ----
    CurveState current;     // on success: the crossing
    CurveState previous;    // the near end: the last accepted point
    Real curvature = 0.0f;  // of the stored spline at the current point
    double travelled = 0.0; // length of the polyline through the accepted points
    bool error = false;     // the walk failed
    bool ended = false;     // the walk ended without the n-th crossing (also set with error)
    EngineState state = EngineState::first_point;

    // ---- Working fields of the engine ----
    Real bracket = 0.0f;       // B: from the near end to the far end of the bracket
    Real bracket_value = 0.0f; // F_B: the check value at the far end
    Real delta = 0.0f;         // the length of the next step
    Real moved = 0.0f;         // from the last accepted point to the point just evaluated
    int budget = 0;            // refinement iterations left
    bool at_end = false;       // the last step was cut at the end bound
    SegmentCubic cached;
};

// REAL number r of the canon viewed as REALs (words 2r + 1, 2r + 2); 0.0 outside the store.
Real canon_real(const Canon& canon, int r);

// Follows a chain of spline references from the entry at index, adding each reference's offset
// to offset, to the spline at its end. False when the chain meets anything but a spline, a
// malformed spline, or loops.
bool resolve_spline(const Canon& canon, int index, Real& offset, int& spline_index);

// The whole spline as the walk's range: first to last segment, from 0.0 to the last chord.
void set_whole_spline(const Canon& canon, int spline_index, SplineCursor& cursor);

// The check element from a canonical line or plane (type 6, or 7 when c is not 0.0) or circle
// (type 5, its centre x, y and radius). False for any other type word.
bool set_check_element(SplineCursor& cursor, Word type_word, std::span<const Real> data);
void set_check_point(SplineCursor& cursor, Real x, Real y);
// Prepares a new walk for the n-th crossing in the given direction.
void start_walk(SplineCursor& cursor, int n, int direction);

// Evaluates the walked curve (offset applied) at parameter u of a segment into cursor.current
// (point, normal, segment, u) and cursor.curvature. False when the segment has no length or the
// curve no tangent there.
bool spline_evaluate(const Canon& canon, SplineCursor& cursor, int segment, Real u);

// The step rule at the current (accepted) point: the chord of an arc of radius |R| whose height
// is 1.0E-4, up to three times longer while the check value is larger, near a check circle
// tighter than the curve the chord of that circle, and never more than 3 max_step.
Real spline_step_length(const SplineCursor& cursor);

// Walks from the start bound toward the end bound (or back) to the n-th crossing of the check
// element and refines it. Clears both failure flags first. Success leaves neither flag set and
// the crossing in cursor.current; callers test error first, then ended. Every walk is bounded:
// stepping by the step rule within the range, 10 secant or regula falsi steps (re-bracketing
// costs 2), then 50 bisection steps, and a ceiling on evaluations for degenerate curves.
void spline_step(const Canon& canon, SplineCursor& cursor);

} // namespace vorl::kernel
