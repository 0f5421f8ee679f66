// Arc and helix recognition: which runs of the points after a circle record post as G2/G3.
#pragma once

#include "cl_input.h"
#include "number_format.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace vorl::post {

// The plane of a posted arc by the circle's axis: G17 (axis Z), G18 (axis Y), G19 (axis X).
// u and v are the plane's axes in the order that makes u x v the axis, w the axis itself.
enum class ArcPlane { xy, zx, yz };

struct PlaneAxes {
    int u, v, w;
};
PlaneAxes axes_of(ArcPlane plane);

// The plane whose axis lies within a tenth of a degree of the circle's axis (either way);
// nothing for a tilted axis.
std::optional<ArcPlane> arc_plane_of(const Circle& circle);

// One arc block: from the posted position at points[first] to points[last].
struct ArcSpan {
    std::size_t last = 0;
    bool counter_clockwise = false;       // G3 seen from the +w side
    std::array<std::int64_t, 3> centre{}; // posted centre, in grid steps (only u and v matter)
    double sweep = 0.0;                   // radians, as the interpreter will turn (0, 2 pi]
    double radius = 0.0;                  // posted radius at the start
};

// The longest run from points[first] that one G2/G3 block reproduces: every point of the run
// within the tolerance of the arc as posted (start and end on the grid, the centre on the grid
// chosen to fit the circle, the axis coordinate changing evenly with the angle, as a helix), the
// arc within the tolerance of the circle, turning one way, at most one turn, at most max_steps
// CL steps long. `start` is the posted position, the grid point of points[first]. Nothing when
// not even one step fits.
std::optional<ArcSpan> fit_arc(const std::vector<Point>& points, std::size_t first,
                               const std::array<std::int64_t, 3>& start, const Circle& circle, ArcPlane plane,
                               const NumberFormat& format, double tolerance, std::size_t max_steps);

// The longest run from points[first] of points that no circle record covers (chords of a spline
// or of a curve) that one G2/G3 reproduces: at least three points, all in one plane of G17, G18 or
// G19 (the axis coordinate the same within the tolerance), every point and every chord between
// them within the tolerance of the arc as posted. The arc runs from `start`, the posted position,
// to the grid point of the run's last point, on a circle through both that bulges as the points
// do; its centre is on the grid too. Nothing when no such run starts there.
struct FittedArc {
    ArcSpan span;
    ArcPlane plane;
};
std::optional<FittedArc> fit_chords(const std::vector<Point>& points, std::size_t first,
                                    const std::array<std::int64_t, 3>& start, const NumberFormat& format,
                                    double tolerance);

} // namespace vorl::post
