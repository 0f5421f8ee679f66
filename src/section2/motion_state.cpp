// Initial motion state; CUTR, PS, IDV, IDP and THK; recording tool positions, placing on the part surface.
#include "motion_state.h"

#include "cl_record.h"
#include "error_reporter.h"
#include "section2.h"

#include <algorithm>
#include <cmath>

namespace vorl::sec2 {

namespace {

// |normal . tool axis| below this (the plane within about 1.25 degrees of the tool axis)
// cannot carry the cutter.
constexpr Real part_surface_limit = 0.0218524f;

// Reads a number r at the position that satisfies accept.
template <typename Accept>
bool number_at(ArgumentReader& args, int position, Real& r, Accept accept)
{
    return args.value(position, r) && accept(r);
}

// IDV/IDP target: a name followed by the end, or x, y, z and the end. The readers report a
// missing comma or end; the statement itself says nothing.
bool direction_target(ArgumentReader& args, Vec3& v)
{
    CanonEntry named;
    if (token::is_name(args.token(2))) {
        // Its first three values, whatever its kind; an entry with fewer has no position.
        if (!args.end(3) || !args.entry(2, named) || named.value_count() < 3)
            return false;
        v = {named.value(1), named.value(2), named.value(3)};
        return true;
    }
    return args.value(2, v[0]) && args.comma_value(3, v[1]) && args.comma_value(5, v[2]) && args.end(7);
}

void set_direction(Section2& run, const Vec3& from)
{
    ArgumentReader args = run.arguments();
    Vec3 target;
    if (!direction_target(args, target))
        return;
    Vec3 toward;
    vec_sub(target, from, toward);
    // A target at the base point gives no direction: the old one stays (vec_unit leaves it).
    vec_unit(toward, run.motion.forward_direction);
}

} // namespace

void initialise_motion_state(MotionState& state, Tolerances& tolerances)
{
    state = MotionState{};
    tolerances = Tolerances{};
}

int record_tool_position(MotionState& state, cl::ClRecord& record, int index, const Vec3& q)
{
    Vec3 move;
    vec_sub(q, state.tool_position, move);
    // Kept at the full length of the move, not made a unit vector: the contouring drive reads it so.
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

PartSurface::PartSurface(const MotionState& state)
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
    distance_ = e;
    // x and y kept, the tool tip on the plane: solving it is applying its inverse, which is the
    // same for every point.
    const Mat3 rows{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, n[0], n[1], n[2]};
    solvable_ = mat_inverse(rows, inverse_) != 0;
}

bool PartSurface::place(Vec3& p, ErrorReporter& errors) const
{
    if (!solvable_)
        return errors.fail_with(msg::part_surface_calculation_failed);
    const Vec3 right{p[0], p[1], distance_};
    mat_apply(inverse_, right, p);
    return true;
}

bool place_on_part_surface(const MotionState& state, Vec3& p, ErrorReporter& errors)
{
    return PartSurface(state).place(p, errors);
}

bool cutr_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    auto positive = [](Real x) { return x > 0.0f; };
    auto not_negative = [](Real x) { return x >= 0.0f; };
    Cutter cutter;
    cutter.height = 1.0f;
    bool good = number_at(args, 2, cutter.diameter, positive);
    if (good && args.token(3) != token::line_feed) {
        good = args.comma(3) && number_at(args, 4, cutter.corner_radius, not_negative);
        if (good && args.token(5) != token::line_feed)
            good = args.comma(5) && number_at(args, 6, cutter.height, positive) && args.end(7);
    }
    if (!good) {
        run.errors.report_error(msg::improper_cutter_definition);
        return true;
    }
    run.motion.cutter = cutter;
    return true;
}

bool ps_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    MotionState& motion = run.motion;
    CanonEntry plane;
    bool good = args.entry(2, plane) && plane.type() == canon_type::line && args.end(3);
    Vec3 normal{};
    if (good) {
        normal = {plane.value(1), plane.value(2), plane.value(3)};
        good = std::fabs(vec_dot(normal, motion.tool_axis)) >= part_surface_limit;
    }
    if (!good) {
        run.errors.report_error(msg::part_surface_error);
        return true;
    }
    // The modifier stays: only GO and ARC choose how the cutter sits on the surface.
    motion.ps_normal = normal;
    motion.ps_distance = plane.value(4);
    return true;
}

bool idv_statement(Section2& run)
{
    set_direction(run, Vec3{0.0f, 0.0f, 0.0f});
    return true;
}

bool idp_statement(Section2& run)
{
    set_direction(run, run.motion.tool_position);
    return true;
}

bool thk_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    MotionState& motion = run.motion;
    Real value = 0.0f;
    bool good = args.value(2, value);
    if (good) {
        motion.ps_thick = motion.ds_thick = motion.cs_thick = value;
        if (args.token(3) == token::line_feed)
            return true;
        good = args.comma_value(3, value);
    }
    if (good) {
        motion.ds_thick = motion.cs_thick = value;
        if (args.token(5) == token::line_feed)
            return true;
        good = args.comma_value(5, value);
    }
    if (good) {
        // Stored before the end is checked: a fourth value is an error that keeps all three.
        motion.cs_thick = value;
        good = args.end(7);
    }
    if (!good)
        run.errors.report_error(msg::thk_syntax_error);
    return true;
}

} // namespace vorl::sec2
