// Initial motion state, recording a tool position into the CL record, placing on the part surface.
#include "motion_state.h"

#include "cl_record.h"
#include "error_reporter.h"

#include <algorithm>
#include <cmath>

namespace vorl::sec2 {

void initialise_motion_state(MotionState& state, Tolerances& tolerances)
{
    state = MotionState{};
    tolerances = Tolerances{};
}

int record_tool_position(MotionState& state, cl::ClRecord& record, int index, const Vec3& q)
{
    Vec3 move;
    vec_sub(q, state.tool_position, move);
    // The move vector itself, not its unit: later statements rely only on its direction.
    if (vec_length(move) > zero_move_length)
        state.forward_direction = move;
    state.tool_position = q;
    state.last_output_point = q;
    if (state.transform_active)
        xf_apply(state.transform, q, state.last_output_point);
    for (int k = 0; k < 3; ++k)
        record.set_real(index + k, state.last_output_point[static_cast<std::size_t>(k)]);
    return index + 3;
}

bool place_on_part_surface(const MotionState& state, Vec3& p, ErrorReporter& errors)
{
    Vec3 n = state.ps_normal;
    Real e = state.ps_distance;
    Real c = vec_dot(n, state.tool_axis);
    // The cutter stands on the side of the plane that the tool axis points away from.
    if (c < 0.0f) {
        vec_scale(-1.0f, n, n);
        e = -e;
        c = -c;
    }
    e = e + state.ps_thick;
    if (state.ps_modifier != code::on) {
        // A unit normal may give c a hair above 1.0; the sine of the tilt is then 0, not NaN.
        Real s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        Real t = 0.0f;
        if (round_digits(s, 5) != 0.0f)
            t = (1.0f - c) / s;
        // The normal distance between tool tip and plane when a cutter of diameter D and
        // corner radius R touches a plane tilted by the angle whose cosine is c.
        if (state.ps_modifier == code::to)
            e = e + (state.cutter.diameter / 2.0f - state.cutter.corner_radius * (1.0f - t)) * s;
    }
    Mat3 rows{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, n[0], n[1], n[2]};
    Vec3 right{p[0], p[1], e};
    if (!mat_solve(rows, right, p)) {
        errors.report_error("PART SURFACE CALCULATION FAILED ", 31);
        return false;
    }
    return true;
}

} // namespace vorl::sec2
