// GTO, FROM and GDL: moves to given positions without any surface computation.
#include "point_motion.h"

#include "section2.h"

namespace vorl::sec2 {

namespace {

// Points that a GTO or FROM target holds: one for a point or a vector, (L - 2) / 6 for a
// pattern of length L (at most 42, since L fits a byte); 0 for any other kind.
int target_points(const CanonEntry& target)
{
    if (target.type() == canon_type::point || target.type() == canon_type::vector)
        return 1;
    if (canon_type::code_of(target.type()) == canon_type::pattern_code)
        return (target.length() - 2) / 6;
    return 0;
}

Vec3 point_of(const CanonEntry& entry, int point)
{
    int first = 3 * point - 2;
    return {entry.value(first), entry.value(first + 1), entry.value(first + 2)};
}

bool go_to_target(Section2& run, int subtype)
{
    ArgumentReader args = run.arguments();
    CanonEntry target;
    int points = 0;
    // A pattern without a point would make a motion record without a position.
    if (!token::is_name(args.token(2)) || !args.end(3) || !args.entry(2, target) ||
        (points = target_points(target)) < 1) {
        run.errors.report_error(msg::from_gto_error);
        return true;
    }
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_motion, subtype);
    int index = 1;
    for (int i = 1; i <= points; ++i)
        index = record_tool_position(run.motion, record, index, point_of(target, i));
    record.n = cl::words_per_point * points;
    cl_write_record(run.cl);
    return true;
}

} // namespace

bool gto_statement(Section2& run) { return go_to_target(run, cl::subtype_gto); }

bool from_statement(Section2& run) { return go_to_target(run, cl::subtype_from); }

bool gdl_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    MotionState& motion = run.motion;
    if (!args.end(3)) {
        run.errors.report_error(msg::gdl_failed);
        return true;
    }
    Vec3 delta;
    Real distance = 0.0f;
    CanonEntry named;
    if (args.value(2, distance)) {
        vec_scale(distance, motion.tool_axis, delta);
    } else if (args.entry(2, named) && named.value_count() >= 3) {
        // Any kind of entry: its first three values are the delta (a scalar has too few).
        delta = point_of(named, 1);
    } else {
        run.errors.report_error(msg::gdl_failed);
        return true;
    }
    Vec3 target;
    vec_add(motion.tool_position, delta, target);
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_motion, cl::subtype_gto);
    record_tool_position(motion, record, 1, target);
    record.n = cl::words_per_point;
    cl_write_record(run.cl);
    return true;
}

} // namespace vorl::sec2
