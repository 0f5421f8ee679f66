// HLX: the ramp, the bottom circle and the four exits of a helical descent inside a circle.
#include "helix_motion.h"

#include "arc_motion.h"
#include "motion_state.h"
#include "section2.h"
#include "vocab_codes.h"

#include <cmath>

namespace vorl::sec2 {

namespace {

constexpr Real smallest_tolerance = 1.0e-4f;
constexpr Real smallest_radius = 1.0e-4f; // a helix radius up to this, after the offset, is no helix
constexpr Real exit_distance = 0.01f;

struct HelixInput {
    Token side = 0; // the inside word, the outside word, ON, or 0 for none
    Real offset = 0.0f;
    Real depth = 0.0f;
    Real tolerance = 0.0f;
    Real start_angle = 0.0f; // degrees
    Real ramp_angle = 0.0f;  // degrees
    Circle circle;
};

bool read_helix(Section2& run, HelixInput& in)
{
    ArgumentReader args = run.arguments();
    int pos = 2;
    Token first = args.token(2);
    if (first == code::inside || first == code::outside || first == code::on) {
        in.side = first;
        pos = 4; // the comma after the side word is passed over without a test
    }
    Real* values[] = {&in.offset, &in.depth, &in.tolerance, &in.start_angle, &in.ramp_angle};
    for (Real* value : values) {
        if (!args.value(pos, *value))
            return run.errors.fail_with(msg::bad_input_data);
        if (!args.comma(pos + 1))
            return false;
        pos += 2;
    }
    // Nothing after the circle is read.
    CanonEntry named;
    if (!args.entry(pos, named) || named.type() != canon_type::circle)
        return run.errors.fail_with(msg::bad_input_data);
    in.circle = circle_of(named);
    return true;
}

void dashed_mark(Section2& run)
{
    run.cl.buffer.start(cl::type_post, cl::subtype_dashed);
    cl_write_record(run.cl);
}

void single_move(Section2& run, const Vec3& p)
{
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_motion, cl::subtype_gto);
    record_tool_position(run.motion, record, 1, p);
    record.n = cl::words_per_point;
    cl_write_record(run.cl);
}

// The helix laid out: step counts and steps of the ramp and the bottom circle.
struct HelixPlan {
    int per_turn = 0;    // n, chords of one revolution
    Real dtheta = 0.0f;  // the angle of one chord
    Real radius = 0.0f;  // the circle's radius less the offset
    Real start = 0.0f;   // radians
    int ramp_points = 0; // m
    Real dz = 0.0f;      // the drop from one ramp point to the next
};

bool plan_helix(Section2& run, const HelixInput& in, HelixPlan& plan)
{
    const Real e = in.tolerance < smallest_tolerance ? smallest_tolerance : in.tolerance;
    const Real r = in.circle.radius;
    // Points per revolution from the chord of height e; a tolerance of twice the radius or more
    // leaves no chord.
    const Real h = r - e;
    const Real q2 = r * r - h * h;
    if (!(q2 > 0.0f))
        return run.errors.fail_with(msg::helix_generation_failed);
    const Real per_turn = full_turn / (2.0f * std::atan2(std::sqrt(q2), r));
    if (!(per_turn < static_cast<Real>(max_arc_steps)))
        return run.errors.fail_with(msg::helix_generation_failed);
    plan.per_turn = 1 + static_cast<int>(per_turn);
    plan.dtheta = full_turn / static_cast<Real>(plan.per_turn);
    plan.radius = r - in.offset;
    if (!(plan.radius > smallest_radius))
        return run.errors.fail_with(msg::helix_generation_failed);
    plan.start = in.start_angle / degrees_per_radian;
    const Real beta = in.ramp_angle / degrees_per_radian;
    // Ramp points: the depth over the drop of one chord at the ramp angle. A flat ramp (beta 0)
    // never descends, and a depth that leaves no point is no helix.
    const Real drops = in.depth / (plan.radius * std::sin(plan.dtheta) * std::sin(beta) / std::cos(beta));
    if (!(drops > -1.0f) || !(drops < static_cast<Real>(max_arc_steps)))
        return run.errors.fail_with(msg::helix_generation_failed);
    plan.ramp_points = 1 + static_cast<int>(drops);
    plan.dz = in.depth / static_cast<Real>(plan.ramp_points);
    if (plan.dz == 0.0f)
        return run.errors.fail_with(msg::helix_generation_failed);
    return true;
}

} // namespace

bool hlx_statement(Section2& run)
{
    HelixInput in;
    HelixPlan plan;
    if (!read_helix(run, in) || !plan_helix(run, in, plan))
        return true;
    const Real r = plan.radius;
    const int m = plan.ramp_points;
    const int n = plan.per_turn;
    const Real dtheta = plan.dtheta;
    const Real dz = plan.dz;
    Real theta = plan.start;

    const Vec3 centre = in.circle.centre;
    dashed_mark(run);
    single_move(run, centre);

    Circle path = in.circle;
    path.radius = r;
    write_circle_record(run, path);
    MotionPoints ramp(run);
    Real z = centre[2];
    for (int i = 0; i < m; ++i) {
        ramp.add({centre[0] + r * std::cos(theta), centre[1] + r * std::sin(theta), z});
        theta += dtheta;
        z -= dz;
    }
    ramp.finish();

    const Real bottom = centre[2] - in.depth;
    path.centre[2] = bottom;
    write_circle_record(run, path);
    MotionPoints circle(run);
    Vec3 last{};
    for (int i = 0; i <= n; ++i) {
        last = {centre[0] + r * std::cos(theta), centre[1] + r * std::sin(theta), bottom};
        circle.add(last);
        theta += dtheta;
    }
    circle.finish();

    if (in.side == code::inside || in.side == code::outside) {
        // A short move off the wall, in the plane of the bottom circle.
        Vec3 toward{centre[0] - last[0], centre[1] - last[1], 0.0f};
        const Real distance = vec_length(toward);
        Vec3 unit{};
        vec_unit(toward, unit);
        const Real move = distance <= exit_distance ? distance : exit_distance;
        vec_scale(in.side == code::inside ? move : -move, unit, unit);
        Vec3 exit;
        vec_add(last, unit, exit);
        single_move(run, exit);
    } else if (in.side == 0) {
        dashed_mark(run);
        single_move(run, centre);
    }
    return true;
}

} // namespace vorl::sec2
