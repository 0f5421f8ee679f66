// GO and the contouring statements along lines, circles, points and splines, with the surface
// offsets and the choice of the tool position where two surfaces meet.
#include "contouring.h"

#include "arc_motion.h"
#include "check_surface.h"
#include "geometry_kernel.h"
#include "motion_state.h"
#include "section2.h"
#include "spline_drive.h"
#include "spline_search.h"
#include "vocab_codes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorl::sec2 {

namespace {

// |normal . tool axis| above this: the plane is not vertical and cannot be driven or checked.
constexpr Real vertical_plane_limit = 5.0e-6f;

using Values = std::array<Real, 7>;

// Shifts the entry's values, numbered from 1, into an array numbered from 0. Values beyond the
// seventh are dropped, and places the entry does not fill stay zero.
Values values_of(const CanonEntry& entry)
{
    Values values{};
    const int count = std::min(entry.value_count(), 7);
    for (int n = 1; n <= count; ++n)
        values[static_cast<std::size_t>(n - 1)] = entry.value(n);
    return values;
}

bool is_line(const CanonEntry& e) { return e.type() == canon_type::line; }
bool is_circle(const CanonEntry& e) { return e.type() == canon_type::circle; }
bool is_spline(const CanonEntry& e) { return e.type() == canon_type::spline_reference; }

// The kinds a drive or check surface may be.
bool is_surface_kind(const CanonEntry& e)
{
    return is_line(e) || is_circle(e) || is_spline(e) || e.type() == canon_type::point;
}

// The surface named at pos: false when the token names nothing in the canon (no message), or is
// no name at all ("SYNTAX ERROR"), or names a kind that cannot be a surface ("IMPOSSIBLE
// GEOMETRY ").
bool fetch_surface(Section2& run, ArgumentReader& args, int pos, CanonEntry& slot)
{
    if (!token::is_name(args.token(pos)))
        return run.errors.fail_with(msg::syntax_error);
    if (!args.entry(pos, slot))
        return false;
    if (!is_surface_kind(slot))
        return run.errors.fail_with(msg::impossible_geometry);
    return true;
}

// Moves the plane normal . p = d by changing d only, value 4 of the slot. With normal (1,0,0), d =
// 10, the tool at x = 0 and off = 2, side is -10 and o is -2, so TO gives d = 8, on the tool's
// side, and PAST gives d = 12, beyond the plane. A plane that is not vertical answers false
// without a message.
bool offset_line(Section2& run, Token modifier, CanonEntry& slot, Real off)
{
    const MotionState& motion = run.motion;
    const Vec3 normal{slot.value(1), slot.value(2), slot.value(3)};
    if (std::fabs(vec_dot(normal, motion.tool_axis)) > vertical_plane_limit)
        return false;
    // The offset takes the side of the plane the tool stands on.
    const Real side = vec_dot(motion.tool_position, normal) - slot.value(4);
    // Only the size of off counts here, since its sign is replaced by that of side. A tool exactly
    // on the plane counts as being on the positive side.
    const Real o = side >= 0.0f ? std::fabs(off) : -std::fabs(off);
    if (modifier == code::to || modifier == code::tgt) {
        slot.set_value(4, slot.value(4) + o);
    } else if (modifier == code::past) {
        slot.set_value(4, slot.value(4) - o);
    } else {
        return run.errors.fail_with(msg::impossible_geometry);
    }
    return true;
}

void offset_circle(const MotionState& motion, Token modifier, CanonEntry& slot, Real off)
{
    const Circle c = circle_of(slot);
    // Distance of the tool from the circle's axis line.
    const Real along = vec_dot(c.axis, motion.tool_position) - vec_dot(c.axis, c.centre);
    Vec3 foot;
    vec_scale(along, c.axis, foot);
    vec_add(c.centre, foot, foot);
    Vec3 away;
    vec_sub(motion.tool_position, foot, away);
    slot.set_value(7, kernel::offset_circle_radius(c.radius, vec_length(away), off, modifier));
}

// Of two candidates, the one the tool should reach by the direction of travel.
bool choose_candidate(Section2& run, const Vec3& q1, const Vec3& q2, Vec3& result)
{
    switch (kernel::choose_candidate(run.motion.tool_position, run.motion.forward_direction, q1, q2)) {
    case kernel::Candidate::first:
        result = q1;
        return true;
    case kernel::Candidate::second:
        result = q2;
        return true;
    case kernel::Candidate::no_direction:
        break;
    }
    return run.errors.fail_with(msg::unable_to_compute_tool_position);
}

// The drive along a line: from S, when the tool is not already there, to T.
void line_drive(Section2& run, Vec3 s, Vec3 t)
{
    MotionState& motion = run.motion;
    Vec3 toward;
    vec_sub(t, s, toward);
    Vec3 u{};
    vec_unit(toward, u);
    Vec3 sum;
    vec_add(u, motion.forward_direction, sum);
    // For unit vectors, a sum shorter than 1 means that the way from S to T turns more than 120
    // degrees from the direction of travel. With T straight behind, the sum is 0 and the statement
    // ends before a record is started. contouring_statement calls turn_direction first, which
    // normalises the direction.
    if (vec_length(sum) < 1.0f) {
        run.errors.report_error(msg::cannot_find_cs);
        return;
    }
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_motion, cl::subtype_gto);
    int index = 1;
    if (!place_on_part_surface(motion, s, run.errors))
        return;
    Vec3 gap;
    vec_sub(s, motion.tool_position, gap);
    // Measured after S has been placed on the part surface. Within the tolerance S is left out and
    // the record starts with T.
    if (vec_length(gap) > run.tolerances.point_tolerance)
        index = record_tool_position(motion, record, index, s);
    if (!place_on_part_surface(motion, t, run.errors))
        return;
    index = record_tool_position(motion, record, index, t);
    // index is the next free real slot and a real takes two data words, so an index of 7 gives N =
    // 12.
    record.n = 2 * (index - 1);
    cl_write_record(run.cl);
}

// The drive around a circle from S to T, in the sense the direction of travel gives at S.
void circle_drive(Section2& run, CanonEntry& slot, const Vec3& s, const Vec3& t)
{
    Circle c = circle_of(slot);
    // Both angles are taken in the XY plane about the centre, and the tangent below is built on +Z
    // as well; the circle's own axis plays no part in the choice of sense.
    Real start = polar_angle(s[0] - c.centre[0], s[1] - c.centre[1]);
    Real end = polar_angle(t[0] - c.centre[0], t[1] - c.centre[1]);
    Vec3 radial;
    vec_sub(s, c.centre, radial);
    Vec3 tangent{};
    // Z x radial points counterclockwise: a radial of (1,0,0) gives a tangent of (0,1,0).
    vec_cross(Vec3{0.0f, 0.0f, 1.0f}, radial, tangent);
    vec_unit(tangent, tangent);
    const Vec3& fd = run.motion.forward_direction;
    Vec3 with, against;
    vec_add(fd, tangent, with);
    vec_sub(fd, tangent, against);
    // The sum is the longer one exactly when the direction of travel has a positive component
    // along the counterclockwise tangent. A direction square to the tangent makes both lengths
    // equal and counts as CCW.
    const Token sense = vec_length(with) >= vec_length(against) ? code::ccw : code::clw;
    arc_generate(run, run.tolerances.point_tolerance, start, end, 0.0f, c, sense);
}

// The point of the offset drive surface nearest to the tool.
bool drive_start(Section2& run, const CanonEntry& drive, Vec3& s)
{
    if (is_spline(drive)) {
        kernel::SplinePoint found;
        if (!spline_nearest(run, drive, run.motion.tool_position, found))
            return run.errors.fail_with(msg::spline_drive_failure);
        s = found.point;
        return true;
    }
    const Values values = values_of(drive);
    const auto count = static_cast<std::size_t>(std::min(drive.value_count(), 7));
    // The span is cut to the number of values the entry really has, at most seven, so the padding
    // zeros of values_of are not passed on.
    return kernel::nearest_point(run.motion.tool_position, drive.type(), std::span<const Real>(values).first(count), s,
                                 run.errors);
}

// With the tool axis along +Z and travel along +X, GLF gives +Y, GRT gives -Y and GBK gives -X.
// Any other major word keeps the direction. The result replaces the stored direction, so the turn
// also counts for later statements.
void turn_direction(MotionState& motion, Token major)
{
    Vec3& fd = motion.forward_direction;
    if (major == code::glf)
        vec_cross(motion.tool_axis, fd, fd);
    else if (major == code::grt)
        vec_cross(fd, motion.tool_axis, fd);
    else if (major == code::gbk)
        vec_scale(-1.0f, fd, fd);
    vec_unit(fd, fd);
}

// TGT is accepted for the drive surface only.
bool is_go_modifier(Token t, bool drive)
{
    return t == code::past || t == code::to || t == code::on || (drive && t == code::tgt);
}

// An optional modifier and its comma at pos, then the surface. pos moves past the surface.
bool read_go_surface(Section2& run, ArgumentReader& args, int& pos, bool drive, Token& modifier, CanonEntry& slot)
{
    // Without a minor word, modifier keeps the default the caller put in it. With pos = 2, a bare
    // name leaves pos at 3, while modifier, comma and name leave it at 5.
    Token t = args.token(pos);
    if (token::is_minor(t)) {
        if (!is_go_modifier(t, drive))
            return run.errors.fail_with(msg::syntax_error);
        modifier = t;
        if (!args.comma(pos + 1))
            return false;
        pos += 2;
    }
    if (!fetch_surface(run, args, pos, slot))
        return false;
    ++pos;
    return true;
}

} // namespace

// Gives the point a vertical axis and radius 0, so that the circle code serves for points too.
// Offset by TO with a cutter of diameter 10 and no thickness, it becomes a circle of radius 5
// around the point. The coordinates are read out before the header is rewritten.
void point_as_circle(CanonEntry& slot)
{
    const Vec3 p{slot.value(1), slot.value(2), slot.value(3)};
    slot.set_header(slot.name(), canon_type::circle);
    slot.set_value(1, p[0]);
    slot.set_value(2, p[1]);
    slot.set_value(3, p[2]);
    slot.set_value(4, 0.0f);
    slot.set_value(5, 0.0f);
    slot.set_value(6, 1.0f);
    slot.set_value(7, 0.0f);
}

// Shifts the surface by the cutter radius plus the thickness, so that the tool centre can be
// treated as a point on it: diameter 10 and thickness 0.5 give 5.5. ON leaves the surface as it
// is, whatever its kind. Points must have been through point_as_circle, since with any other
// modifier they are refused here.
bool offset_surface(Section2& run, Token modifier, CanonEntry& slot, Real thickness)
{
    if (modifier == code::on)
        return true;
    const Real off = run.motion.cutter.diameter / 2.0f + thickness;
    if (is_line(slot))
        return offset_line(run, modifier, slot, off);
    if (is_circle(slot)) {
        offset_circle(run.motion, modifier, slot, off);
        return true;
    }
    if (is_spline(slot))
        return offset_spline(run, modifier, slot, off);
    return run.errors.fail_with(msg::impossible_geometry);
}

// Two lines meet in one point, which goes straight to result. Pairs with a circle and no spline
// give two candidates, settled by choose_candidate from the tool position and direction of travel,
// so motion must be up to date before the call. A spline against a line or circle is left to the
// spline search.
bool pick_intersection(Section2& run, const CanonEntry& a, const CanonEntry& b, Vec3& result)
{
    const Values va = values_of(a);
    const Values vb = values_of(b);
    const auto line = [](const Values& v) { return std::span<const Real, 4>(v.data(), 4); };
    const auto circle = [](const Values& v) { return std::span<const Real, 7>(v.data(), 7); };
    Vec3 q1, q2;
    if (is_line(a) && is_line(b))
        return kernel::line_line_intersection(line(va), line(vb), result, run.errors);
    if (is_spline(a) != is_spline(b)) {
        const CanonEntry& spline = is_spline(a) ? a : b;
        const CanonEntry& other = is_spline(a) ? b : a;
        if (!is_line(other) && !is_circle(other))
            return false;
        int index = 0;
        Real offset = 0.0f;
        kernel::spline_reference_of(spline, index, offset);
        kernel::SplineCursor cursor = spline_cursor(run);
        // The values of the surface that is not the spline, matching other.
        const Values& check = is_spline(a) ? vb : va;
        return kernel::spline_crossing(run.canon, cursor, other.type(), check, index, offset, run.motion.tool_position,
                                       result, run.errors);
    }
    if (is_circle(a) && is_circle(b)) {
        if (!kernel::circle_circle_intersection(circle(va), circle(vb), q1, q2, run.errors))
            return false;
    } else if (is_line(a) && is_circle(b)) {
        if (!kernel::circle_line_intersection(circle(vb), line(va), q1, q2, run.errors))
            return false;
    } else if (is_circle(a) && is_line(b)) {
        if (!kernel::circle_line_intersection(circle(va), line(vb), q1, q2, run.errors))
            return false;
    } else {
        // Two splines end here, as does a point that was not turned into a circle; the answer is
        // false without a message.
        return false;
    }
    return choose_candidate(run, q1, q2, result);
}

bool go_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    MotionState& motion = run.motion;
    int pos = 2;
    Token drive_modifier = code::to;
    Token check_modifier = code::to;
    CanonEntry drive, check;
    if (!read_go_surface(run, args, pos, true, drive_modifier, drive) || !args.comma(pos))
        return true;
    ++pos;
    if (!read_go_surface(run, args, pos, false, check_modifier, check))
        return true;
    if (args.token(pos) != token::line_feed) {
        if (!args.comma(pos))
            return true;
        ++pos;
        Token ps_modifier = motion.ps_modifier;
        CanonEntry plane;
        if (!read_go_surface(run, args, pos, false, ps_modifier, plane))
            return true;
        if (!is_line(plane)) {
            run.errors.fail_with(msg::syntax_error);
            return true;
        }
        if (!args.end(pos))
            return true;
        // For good, whatever becomes of the rest of the statement; no angle check here.
        motion.ps_modifier = ps_modifier;
        motion.ps_normal = {plane.value(1), plane.value(2), plane.value(3)};
        motion.ps_distance = plane.value(4);
    }
    if (drive.type() == canon_type::point)
        point_as_circle(drive);
    if (check.type() == canon_type::point)
        point_as_circle(check);
    if (!offset_surface(run, drive_modifier, drive, motion.ds_thick) ||
        !offset_surface(run, check_modifier, check, motion.cs_thick))
        return true;
    Vec3 q;
    if (!pick_intersection(run, drive, check, q) || !place_on_part_surface(motion, q, run.errors))
        return true;
    write_tool_move(run, q);
    return true;
}

// Finds S, the point of the offset drive surface nearest to the tool, and T, where that surface
// meets the offset check surface, then hands both to the drive for the surface's kind. The order
// matters: offsets come before S and T, and the turn comes before T, because choosing between two
// crossings uses the new direction. Each path answers true, errors included.
bool contouring_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    MotionState& motion = run.motion;
    const bool on_drive = run.contouring_mode == code::ton;
    CanonEntry drive, check;
    if (!fetch_surface(run, args, 2, drive))
        return true;
    if (drive.type() == canon_type::point) {
        // With TON the drive surface is not offset, so a point would stay a circle of radius 0
        // with nothing to travel around.
        if (on_drive) {
            run.errors.report_error(msg::cannot_drive_point_with_ton);
            return true;
        }
        point_as_circle(drive);
    }
    const Token drive_modifier = on_drive ? code::on : code::to;
    if (!args.comma(3))
        return true;
    Token check_modifier = code::to;
    int pos = 4;
    if (!token::is_name(args.token(4))) {
        // Taken as it stands: offset_surface decides what it does.
        check_modifier = args.token(4);
        if (!args.comma(5))
            return true;
        pos = 6;
    }
    if (!fetch_surface(run, args, pos, check) || !args.end(pos + 1))
        return true;
    if (check.type() == canon_type::point)
        point_as_circle(check);
    if (!offset_surface(run, drive_modifier, drive, motion.ds_thick) ||
        !offset_surface(run, check_modifier, check, motion.cs_thick))
        return true;
    Vec3 s;
    if (!drive_start(run, drive, s))
        return true;
    // Done only once the surfaces are read and offset and S is found, so an earlier error leaves
    // the direction unturned. If T is not found, the turn has already been made.
    turn_direction(motion, args.token(1));
    Vec3 t;
    if (!pick_intersection(run, drive, check, t))
        return true;
    if (is_line(drive))
        line_drive(run, s, t);
    else if (is_circle(drive))
        circle_drive(run, drive, s, t);
    else
        spline_drive(run, drive, s, t);
    return true;
}

bool contouring_mode_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    // The mode changes only when the word stands alone in the statement. contouring_statement
    // compares it with TON; with any other word the drive surface is offset as for TO.
    if (args.end(2))
        run.contouring_mode = args.token(1);
    return true;
}

} // namespace vorl::sec2
