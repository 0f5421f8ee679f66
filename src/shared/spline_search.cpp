// Walks of the spline engine repeated for successive crossings: nearest point, intercepts and
// the crossing nearest to the tool.
#include "spline_search.h"

#include "geometry_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vorl::kernel {

namespace {

constexpr Real far_away = 10000.0f;    // the best distance before any crossing is kept
constexpr Real close_enough = 5.0e-5f; // a foot point this near ends the nearest-point search
constexpr int foot_points = 20;        // foot points compared by the nearest-point search
constexpr int crossings_tried = 20;    // the walk for this crossing ends the crossing search

SplinePoint point_of(const SplineCursor& cursor)
{
    const CurveState& s = cursor.current;
    SplinePoint p;
    p.point = {s.x, s.y, 0.0f};
    p.nx = s.nx;
    p.ny = s.ny;
    p.segment = s.segment;
    p.parameter = s.u;
    p.radius = s.radius;
    return p;
}

Real distance_xy(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The REAL values of an entry, as the kernel's line and circle operations read them.
std::array<Real, 7> values_of(const CanonEntry& entry)
{
    std::array<Real, 7> values{};
    const int count = std::min(entry.value_count(), 7);
    for (int n = 1; n <= count; ++n)
        values[static_cast<std::size_t>(n - 1)] = entry.value(n);
    return values;
}

// Sets the cursor to the whole spline at the end of the chain from index; false when the chain
// does not end in a spline.
bool prepare_spline(const Canon& canon, SplineCursor& cursor, int index, Real offset)
{
    int spline_index = 0;
    if (!resolve_spline(canon, index, offset, spline_index))
        return false;
    cursor.offset = offset;
    set_whole_spline(canon, spline_index, cursor);
    return true;
}

// The walk from the start (direction 1) or the end (-1) of the curve asked for the point in
// cursor.current, which lies there: the foot test's value is exactly 0 at its first point.
bool walk_to_end_point(const Canon& canon, SplineCursor& cursor, int direction, SplinePoint& out)
{
    set_check_point(cursor, cursor.current.x, cursor.current.y);
    start_walk(cursor, 1, direction);
    spline_step(canon, cursor);
    if (cursor.error || cursor.ended)
        return false;
    out = point_of(cursor);
    return true;
}

} // namespace

bool spline_reference_of(const CanonEntry& slot, int& index, Real& offset)
{
    if (slot.type() != canon_type::spline_reference)
        return false;
    index = slot.words[3];
    offset = slot.value(2);
    return true;
}

bool spline_end_point(const Canon& canon, SplineCursor& cursor, int index, Real offset, bool at_end, SplinePoint& out)
{
    if (!prepare_spline(canon, cursor, index, offset))
        return false;
    const int segment = at_end ? cursor.last_segment : cursor.first_segment;
    const Real u = at_end ? cursor.end_parameter : cursor.start_parameter;
    return spline_evaluate(canon, cursor, segment, u) && walk_to_end_point(canon, cursor, at_end ? -1 : 1, out);
}

bool spline_nearest_point(const Canon& canon, SplineCursor& cursor, int index, Real offset, const Vec3& p,
                          SplinePoint& out)
{
    if (!prepare_spline(canon, cursor, index, offset))
        return false;
    // A point at the start of the curve is its own foot point, but the walk cannot tell: there
    // every term of the foot test is nearly 0, so its tolerance vanishes and the rounding of f
    // decides. The walk is asked for the start point itself instead, where f is exactly 0.
    if (spline_evaluate(canon, cursor, cursor.first_segment, cursor.start_parameter) &&
        distance_xy(p, Vec3{cursor.current.x, cursor.current.y, 0.0f}) < close_enough &&
        walk_to_end_point(canon, cursor, 1, out))
        return true;
    set_check_point(cursor, p[0], p[1]);
    Real best = far_away;
    bool kept = false;
    CurveState best_state;
    Real best_curvature = 0.0f;
    for (int n = 1; n <= foot_points; ++n) {
        start_walk(cursor, n, 1);
        spline_step(canon, cursor);
        if (cursor.error || cursor.ended)
            break;
        const SplinePoint foot = point_of(cursor);
        const Real distance = distance_xy(p, foot.point);
        if (!(distance < best))
            break;
        best = distance;
        out = foot;
        best_state = cursor.current;
        best_curvature = cursor.curvature;
        kept = true;
        if (best < close_enough)
            break;
    }
    // The walks end short of a foot point that is the curve's last point itself, so a point
    // standing there would get a farther foot, the start perhaps: the end point is compared too.
    if (kept && spline_evaluate(canon, cursor, cursor.last_segment, cursor.end_parameter) &&
        distance_xy(p, Vec3{cursor.current.x, cursor.current.y, 0.0f}) < best) {
        SplinePoint end;
        if (walk_to_end_point(canon, cursor, -1, end)) {
            out = end;
            return true;
        }
    }
    if (kept) {
        // Later walks start from the point found, so the cursor shows it rather than the last foot.
        cursor.current = best_state;
        cursor.curvature = best_curvature;
    }
    return kept;
}

bool nearest_point(const Canon& canon, const Vec3& p, const CanonEntry& element, Vec3& out, ErrorReporter& errors)
{
    int index = 0;
    Real offset = 0.0f;
    if (spline_reference_of(element, index, offset)) {
        SplineCursor cursor;
        SplinePoint found;
        if (!spline_nearest_point(canon, cursor, index, offset, p, found))
            return false;
        out = found.point;
        return true;
    }
    const std::array<Real, 7> values = values_of(element);
    const auto count = static_cast<std::size_t>(std::min(element.value_count(), 7));
    return nearest_point(p, element.type(), std::span<const Real>(values).first(count), out, errors);
}

InterceptResult spline_intercept(const Canon& canon, SplineCursor& cursor, const CanonEntry& element,
                                 const CanonEntry& spline, int n, SplinePoint& out)
{
    int index = 0;
    Real offset = 0.0f;
    if (!spline_reference_of(spline, index, offset) || !prepare_spline(canon, cursor, index, offset))
        return InterceptResult::wrong_element;
    const std::array<Real, 7> values = values_of(element);
    if (!set_check_element(cursor, element.type(), values))
        return InterceptResult::wrong_element;
    start_walk(cursor, n, 1);
    spline_step(canon, cursor);
    if (cursor.error || cursor.ended)
        return InterceptResult::not_found;
    out = point_of(cursor);
    return InterceptResult::found;
}

bool spline_crossing(const Canon& canon, SplineCursor& cursor, Word type_word, std::span<const Real> check, int index,
                     Real offset, const Vec3& tool_position, Vec3& out, ErrorReporter& errors)
{
    if (!prepare_spline(canon, cursor, index, offset))
        return errors.fail_with(msg::impossible_geometry);
    if (!set_check_element(cursor, type_word, check))
        return false;
    // Every crossing found is a candidate, however far from the tool.
    Real best = std::numeric_limits<Real>::infinity();
    bool kept = false;
    for (int n = 1; n < crossings_tried; ++n) {
        start_walk(cursor, n, 1);
        spline_step(canon, cursor);
        if (cursor.error || cursor.ended)
            break;
        const Vec3 crossing{cursor.current.x, cursor.current.y, 0.0f};
        const Real distance = distance_xy(crossing, tool_position);
        if (distance < best) {
            best = distance;
            out = crossing;
            kept = true;
        }
    }
    if (!kept)
        return errors.fail_with(msg::spline_intercept_failed);
    return true;
}

} // namespace vorl::kernel
