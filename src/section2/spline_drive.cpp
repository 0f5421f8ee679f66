// The spline drive: the tool's side of a spline, and the walk along the offset spline from the
// start point to the check point in steps from the radius of curvature.
#include "spline_drive.h"

#include "geometry_kernel.h"
#include "motion_state.h"
#include "section2.h"
#include "vocab_codes.h"

#include <cmath>
#include <utility>

namespace vorl::sec2 {

namespace {

constexpr Real far_away = 10000.0f; // the best distance before any point of the side search
constexpr int side_passes = 5;      // foot points of the tool that the side search compares
// The chord of each step keeps its height near this part of the point tolerance.
constexpr Real chord_height_part = 0.8f;
constexpr int points_per_record = 84; // a spline drive record holds at most 84 points
// No drive takes more steps than this: every step moves on by at least the point tolerance.
constexpr long max_drive_steps = 1000000;

// Where a walk starts or ends: a segment and the parameter on it.
struct Bound {
    int segment = 0;
    Real parameter = 0.0f;
};

bool after(const Bound& a, const Bound& b)
{
    return a.segment > b.segment || (a.segment == b.segment && a.parameter > b.parameter);
}

// The tool's side of the walked curve: +1.0 on the side of its left normal (or on the curve).
Real side_of(Real dx, Real dy, Real nx, Real ny) { return dx * nx + dy * ny >= 0.0f ? 1.0f : -1.0f; }

// Makes p a tool position on the part surface and records it; false when the surface cannot
// carry it (reported).
bool place_and_record(Section2& run, const PartSurface& surface, Vec3 p, int& index)
{
    if (!surface.place(p, run.errors))
        return false;
    index = record_tool_position(run.motion, run.cl.buffer, index, p);
    return true;
}

void write_open_record(Section2& run, int index)
{
    run.cl.buffer.n = 2 * (index - 1);
    cl_write_record(run.cl);
}

} // namespace

Real spline_drive_step(Real rho, Real tol)
{
    const Real s = chord_height_part * tol;
    const Real h = rho - s;
    // Written so that a root of a negative number (NaN) takes the short step too.
    Real step = rho * std::sin(2.0f * std::atan2(std::sqrt(rho * rho - h * h), rho));
    // Where rho is large beside tol, rho * rho - h * h cancels in REAL, to nothing once s is
    // below half a unit of rho's last place (h rounds to rho), and the step would collapse to
    // 2 tol on a nearly straight stretch. The same half chord from the height alone,
    // sqrt(s (2 rho - s)), does not cancel; it is taken only where the first form fell short,
    // so every step the first form gives stays as it was.
    if (!(step >= tol))
        step = rho * std::sin(2.0f * std::atan2(std::sqrt(s * (2.0f * rho - s)), rho));
    return step >= tol ? step : 2.0f * tol;
}

kernel::SplineCursor spline_cursor(const Section2& run)
{
    kernel::SplineCursor cursor;
    cursor.max_step = run.tolerances.max_step;
    cursor.point_tolerance = run.tolerances.point_tolerance;
    return cursor;
}

bool spline_nearest(Section2& run, const CanonEntry& reference, const Vec3& p, kernel::SplinePoint& out)
{
    int index = 0;
    Real offset = 0.0f;
    if (!kernel::spline_reference_of(reference, index, offset))
        return false;
    kernel::SplineCursor cursor = spline_cursor(run);
    if (kernel::spline_nearest_point(run.canon, cursor, index, offset, p, out))
        return true;
    // A tool a hair before the start of the curve or past its end has no foot point on it: so
    // stands the tool that a drive along the spline before left just short of the junction
    // with this one. Within the point tolerance of an end it starts from that end.
    for (bool at_end : {false, true}) {
        kernel::SplineCursor ends = spline_cursor(run);
        kernel::SplinePoint end;
        if (kernel::spline_end_point(run.canon, ends, index, offset, at_end, end) &&
            std::hypot(p[0] - end.point[0], p[1] - end.point[1]) <= run.tolerances.point_tolerance) {
            out = end;
            return true;
        }
    }
    return false;
}

bool offset_spline(Section2& run, Token modifier, CanonEntry& reference, Real off)
{
    if (modifier == code::on)
        return true;
    int index = 0;
    Real offset = 0.0f;
    int spline_index = 0;
    if (!kernel::spline_reference_of(reference, index, offset) ||
        !kernel::resolve_spline(run.canon, index, offset, spline_index)) {
        return run.errors.fail_with(msg::impossible_geometry);
    }
    // The chain's offsets serve the search; the slot keeps its own reference.
    kernel::SplineCursor cursor = spline_cursor(run);
    cursor.offset = offset;
    kernel::set_whole_spline(run.canon, spline_index, cursor);
    const Vec3& p = run.motion.tool_position;
    kernel::set_check_point(cursor, p[0], p[1]);
    Real side = 1.0f;
    Real best = far_away;
    // Only x and y count: the tool's height plays no part in its side.
    for (int n = 1; n <= side_passes; ++n) {
        kernel::start_walk(cursor, n, 1);
        kernel::spline_step(run.canon, cursor);
        if (cursor.error)
            return run.errors.fail_with(msg::unable_to_compute_spline_offset);
        Real dx = 0.0f, dy = 0.0f, nx = 0.0f, ny = 0.0f;
        if (cursor.ended) {
            if (n >= 2)
                break;
            // No foot point at all: the nearer end of the stored spline and its left normal.
            const int first = cursor.first_segment;
            const int last = cursor.last_segment + kernel::spline_record_reals;
            auto distance_to = [&](int r) {
                return std::hypot(p[0] - kernel::canon_real(run.canon, r), p[1] - kernel::canon_real(run.canon, r + 1));
            };
            const int end = distance_to(last) < distance_to(first) ? last : first;
            dx = p[0] - kernel::canon_real(run.canon, end);
            dy = p[1] - kernel::canon_real(run.canon, end + 1);
            nx = -kernel::canon_real(run.canon, end + 3);
            ny = kernel::canon_real(run.canon, end + 2);
        } else {
            dx = p[0] - cursor.current.x;
            dy = p[1] - cursor.current.y;
            nx = cursor.current.nx;
            ny = cursor.current.ny;
        }
        const Real distance = std::sqrt(dx * dx + dy * dy);
        if (distance < best) {
            best = distance;
            side = side_of(dx, dy, nx, ny);
        }
    }
    if (modifier == code::past)
        side = -side;
    reference.set_value(2, reference.value(2) + side * off);
    return true;
}

void spline_drive(Section2& run, const CanonEntry& reference, const Vec3& s, const Vec3& t)
{
    MotionState& motion = run.motion;
    const Real tol = run.tolerances.point_tolerance;
    int index = 0;
    Real offset = 0.0f;
    int spline_index = 0;
    kernel::SplinePoint start, check;
    if (!kernel::spline_reference_of(reference, index, offset) ||
        !kernel::resolve_spline(run.canon, index, offset, spline_index) || !spline_nearest(run, reference, s, start) ||
        !spline_nearest(run, reference, t, check)) {
        run.errors.fail_with(msg::spline_drive_failure);
        return;
    }
    Bound lower{start.segment, start.parameter};
    Bound upper{check.segment, check.parameter};
    int direction = 1;
    if (after(lower, upper)) {
        std::swap(lower, upper);
        direction = -1;
    }

    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_motion, cl::subtype_gto);
    int slot = 1;
    Vec3 first = start.point;
    const PartSurface surface(motion);
    if (!surface.place(first, run.errors))
        return;
    Vec3 gap;
    vec_sub(first, motion.tool_position, gap);
    if (vec_length(gap) > tol)
        slot = record_tool_position(motion, record, slot, first);

    Vec3 current = start.point;
    Real rho = std::fabs(start.radius);
    for (long steps = 0; steps < max_drive_steps; ++steps) {
        kernel::SplineCursor cursor = spline_cursor(run);
        cursor.offset = offset;
        cursor.first_segment = lower.segment;
        cursor.start_parameter = lower.parameter;
        cursor.last_segment = upper.segment;
        cursor.end_parameter = upper.parameter;
        cursor.check_type = kernel::CheckType::circle;
        cursor.check_radius = spline_drive_step(rho, tol);
        cursor.check_x = current[0];
        cursor.check_y = current[1];
        kernel::start_walk(cursor, 1, direction);
        kernel::spline_step(run.canon, cursor);
        if (cursor.error) {
            run.errors.fail_with(msg::spline_drive_failure);
            return;
        }
        if (cursor.ended) {
            // The rest of the curve is shorter than a step: the check point ends the drive.
            if (place_and_record(run, surface, check.point, slot))
                write_open_record(run, slot);
            return;
        }
        const Bound reached{cursor.current.segment, cursor.current.u};
        Bound& moving = direction > 0 ? lower : upper;
        // A walk that found its crossing where it started would repeat for ever.
        if (direction > 0 ? !after(reached, moving) : !after(moving, reached)) {
            run.errors.fail_with(msg::spline_drive_failure);
            return;
        }
        moving = reached;
        current = {cursor.current.x, cursor.current.y, 0.0f};
        rho = std::fabs(cursor.current.radius);
        if (!place_and_record(run, surface, current, slot))
            return;
        if (slot > 3 * points_per_record) {
            write_open_record(run, slot);
            record.start(cl::type_motion, cl::subtype_gto);
            slot = 1;
        }
    }
    run.errors.fail_with(msg::spline_drive_failure);
}

} // namespace vorl::sec2
