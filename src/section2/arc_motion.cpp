// The arc generator with its chord rule, the circle record, and the ARC statement.
#include "arc_motion.h"

#include "motion_state.h"
#include "section2.h"
#include "vocab_codes.h"

#include <cmath>

namespace vorl::sec2 {

namespace {

// |part surface normal . circle axis| up to this (the circle's plane tilted 80 degrees or more
// from the part surface) leaves no arc to lay out on the part surface: cos 80 degrees.
constexpr Real steepest_circle = 0.1736481f;

// Where an arc starts or ends.
enum class Anchor {
    none,          // no end given: a full circle
    angle,         // polar angle in radians
    point,         // the polar angle of the point seen from the centre
    line,          // where the circle touches the line
    tangent_left,  // tangent start from the tool position, circle on the left
    tangent_right, // the same, circle on the right
};

struct ArcEnd {
    Anchor anchor = Anchor::none;
    Real angle = 0.0f;
    Vec3 point{};         // z 0
    Vec3 normal{};        // line: a, b, c
    Real distance = 0.0f; // line: d
};

struct ArcInput {
    Real tol = 0.0f;
    Token sense = 0;
    ArcEnd start;
    ArcEnd end;
    Real k = 0.0f;
    Circle circle;
};

bool is_sense(Token t) { return t == code::clw || t == code::ccw; }
bool is_parallel(Token t) { return t == code::tgt || t == code::parallel; }

bool is_position(const CanonEntry& e)
{
    return e.type() == canon_type::point || e.type() == canon_type::vector || e.type() == canon_type::circle;
}

// Reads the ARC arguments after the tolerance one at a time. False after a reported failure:
// "BAD INPUT DATA" for an argument of the wrong kind, the reader's message for a missing comma.
class ArcReader {
public:
    ArcReader(Section2& run, ArcInput& input) : run_(run), args_(run.arguments()), in_(input) {}

    bool read()
    {
        int pos = 3;
        State state = State::start;
        bool word_pending = false; // the end state left its word to the part surface state
        for (;;) {
            if (!word_pending) {
                if (!args_.comma(pos))
                    return false;
                ++pos;
            }
            word_pending = false;
            Token t = args_.token(pos);
            switch (state) {
            case State::start:
                if (is_sense(t)) {
                    if (in_.sense != 0)
                        return bad();
                    in_.sense = t;
                    ++pos;
                    continue;
                }
                if (!read_end(pos, in_.start, true))
                    return false;
                state = State::end;
                break;
            case State::end:
                if (token::is_minor(t) && !is_parallel(t)) {
                    // Any other word means there is no end; it belongs to the part surface state.
                    word_pending = true;
                    state = State::part_surface;
                    continue;
                }
                if (!read_end(pos, in_.end, false))
                    return false;
                state = State::part_surface;
                break;
            case State::part_surface:
                if (!token::is_minor(t))
                    return bad();
                // A word whose circle is the last argument is the side word.
                if (args_.token(pos + 1) == token::comma && args_.token(pos + 3) == token::line_feed)
                    return read_side(pos);
                if (!read_part_surface(pos))
                    return false;
                state = State::side;
                break;
            case State::side:
                return read_side(pos);
            }
            ++pos; // past the last token of the argument
        }
    }

private:
    enum class State { start, end, part_surface, side };

    bool bad() { return run_.errors.fail_with(msg::bad_input_data); }

    // A start or end: an angle, a named position, the tool position, a tangent start (start
    // only) or TGT with a line. pos moves to the last token read.
    bool read_end(int& pos, ArcEnd& end, bool is_start)
    {
        Token t = args_.token(pos);
        Real value = 0.0f;
        if (args_.value(pos, value)) {
            end.anchor = Anchor::angle;
            end.angle = value * degrees_to_radians;
            return true;
        }
        if (token::is_name(t)) {
            CanonEntry named;
            if (!args_.entry(pos, named) || !is_position(named))
                return bad();
            end.anchor = Anchor::point;
            end.point = {named.value(1), named.value(2), 0.0f};
            return true;
        }
        if (is_start && t == code::present_position) {
            const Vec3& p = run_.motion.tool_position;
            end.anchor = Anchor::point;
            end.point = {p[0], p[1], 0.0f};
            return true;
        }
        if (is_start && (t == code::left || t == code::right)) {
            end.anchor = t == code::left ? Anchor::tangent_left : Anchor::tangent_right;
            return true;
        }
        if (is_parallel(t)) {
            if (!args_.comma(pos + 1))
                return false;
            pos += 2;
            CanonEntry line;
            if (!args_.entry(pos, line) || line.type() != canon_type::line)
                return bad();
            end.anchor = Anchor::line;
            end.normal = {line.value(1), line.value(2), line.value(3)};
            end.distance = line.value(4);
            return true;
        }
        return bad();
    }

    // ON or TO, a comma and a named plane: the part surface from here on, whatever follows.
    bool read_part_surface(int& pos)
    {
        Token word = args_.token(pos);
        if (word != code::on && word != code::to)
            return bad();
        if (!args_.comma(pos + 1))
            return false;
        pos += 2;
        CanonEntry plane;
        if (!args_.entry(pos, plane) || plane.type() != canon_type::line)
            return bad();
        MotionState& motion = run_.motion;
        motion.ps_normal = {plane.value(1), plane.value(2), plane.value(3)};
        motion.ps_distance = plane.value(4);
        motion.ps_modifier = word;
        return true;
    }

    // The side word, a comma and the named circle: the last of the statement's arguments.
    bool read_side(int pos)
    {
        Token word = args_.token(pos);
        if (word == code::inside)
            in_.k = -1.0f;
        else if (word == code::on)
            in_.k = 0.0f;
        else if (word == code::outside)
            in_.k = 1.0f;
        else
            return bad();
        if (!args_.comma(pos + 1))
            return false;
        CanonEntry named;
        if (!args_.entry(pos + 2, named) || named.type() != canon_type::circle)
            return bad();
        in_.circle = circle_of(named);
        in_.circle.centre[2] = 0.0f;
        return true;
    }

    Section2& run_;
    ArgumentReader args_;
    ArcInput& in_;
};

// The polar angle of a start or end seen from the centre C of the circle of radius r, the tool
// path running at radius r + k D/2. False, reported, for a tangent start that has no tangent.
bool anchor_angle(Section2& run, const ArcInput& in, const ArcEnd& end, Real& angle)
{
    const Vec3& c = in.circle.centre;
    switch (end.anchor) {
    case Anchor::angle:
        angle = end.angle;
        return true;
    case Anchor::point:
        angle = polar_angle(end.point[0] - c[0], end.point[1] - c[1]);
        return true;
    case Anchor::line: {
        // From the centre to the foot of its perpendicular on the line.
        Real e = end.distance - vec_dot(end.normal, c);
        angle = polar_angle(e * end.normal[0], e * end.normal[1]);
        return true;
    }
    case Anchor::tangent_left:
    case Anchor::tangent_right: {
        const Vec3& p = run.motion.tool_position;
        Real dx = p[0] - c[0], dy = p[1] - c[1];
        Real l = std::sqrt(dx * dx + dy * dy);
        // The tangent touches the circle the tool centre runs on.
        Real rr = in.circle.radius + in.k * (run.motion.cutter.diameter / 2.0f);
        if (!(l >= rr))
            return run.errors.fail_with(msg::bad_input_data);
        Real turn = std::atan2(std::sqrt(l * l - rr * rr), rr);
        Real base = polar_angle(dx, dy);
        angle = end.anchor == Anchor::tangent_left ? base + turn : base - turn;
        return true;
    }
    case Anchor::none:
        break;
    }
    return false;
}

} // namespace

Circle circle_of(const CanonEntry& entry)
{
    Circle c;
    c.centre = {entry.value(1), entry.value(2), entry.value(3)};
    c.axis = {entry.value(4), entry.value(5), entry.value(6)};
    c.radius = entry.value(7);
    return c;
}

Real polar_angle(Real x, Real y)
{
    if (x == 0.0f && y == 0.0f)
        return 0.0f;
    Real a = std::atan2(y, x);
    if (a < 0.0f)
        a += polar_turn;
    return a;
}

void write_circle_record(Section2& run, const Circle& circle)
{
    const MotionState& motion = run.motion;
    Vec3 centre = circle.centre;
    Vec3 axis = circle.axis;
    if (motion.transform_active) {
        xf_apply(motion.transform, centre, centre);
        mat_apply(motion.transform.rotation, axis, axis);
    }
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_circle, 0);
    for (int k = 0; k < 3; ++k) {
        record.set_real(1 + k, centre[static_cast<std::size_t>(k)]);
        record.set_real(4 + k, axis[static_cast<std::size_t>(k)]);
    }
    record.set_real(7, circle.radius);
    record.n = 14;
    cl_write_record(run.cl);
}

MotionPoints::MotionPoints(Section2& run) : run_(run) { run_.cl.buffer.start(cl::type_motion, cl::subtype_gto); }

void MotionPoints::add(const Vec3& p)
{
    index_ = record_tool_position(run_.motion, run_.cl.buffer, index_, p);
    if (index_ > 3 * cl::max_motion_points) {
        finish();
        run_.cl.buffer.start(cl::type_motion, cl::subtype_continuation);
    }
}

void MotionPoints::finish()
{
    if (index_ == 1)
        return;
    run_.cl.buffer.n = 2 * (index_ - 1);
    cl_write_record(run_.cl);
    index_ = 1;
}

bool arc_generate(Section2& run, Real& tol, Real& start, Real& end, Real k, Circle& circle, Token sense)
{
    MotionState& motion = run.motion;
    if (!(std::fabs(vec_dot(motion.ps_normal, circle.axis)) > steepest_circle))
        return run.errors.fail_with(msg::arc_generation_failed);
    Real r = circle.radius + k * (motion.cutter.diameter / 2.0f);
    circle.radius = r;
    // A circle without radius has no chords, and a tolerance of 0 or less no step angle; a zero
    // radius must not lower the tolerance to 0 for the rest of the run either.
    if (!(r > 0.0f) || !(tol > 0.0f))
        return run.errors.fail_with(msg::arc_generation_failed);
    if (r < tol)
        tol = r;
    // The chord whose height is tol spans the step angle.
    Real h = r - tol;
    Real q = std::sqrt(r * r - h * h);
    Real a = 2.0f * std::atan2(q, r);
    if (sense == code::clw && start < end)
        start += full_turn;
    if (sense == code::ccw && end < start)
        end += full_turn;
    Real sweep = end - start;
    Real steps = std::fabs(sweep) / a + 0.5f;
    if (!(steps < static_cast<Real>(max_arc_steps)))
        return run.errors.fail_with(msg::arc_generation_failed);
    int n = static_cast<int>(steps);
    if (n <= 0)
        n = 1;
    Real step = sweep / static_cast<Real>(n);

    write_circle_record(run, circle);
    MotionPoints points(run);
    Vec3 previous = motion.tool_position;
    const Vec3& c = circle.centre;
    const PartSurface surface(motion);
    for (int i = 0; i <= n; ++i) {
        // In the plane parallel to XY through the centre, whatever the circle's axis.
        Vec3 p{c[0] + r * std::cos(start), c[1] + r * std::sin(start), c[2]};
        if (!surface.place(p, run.errors))
            return run.errors.fail_with(msg::arc_generation_failed);
        points.add(p);
        Vec3 move;
        vec_sub(p, previous, move);
        vec_unit(move, motion.forward_direction);
        previous = p;
        start += step;
    }
    points.finish();
    return true;
}

bool arc_statement(Section2& run)
{
    ArgumentReader args = run.arguments();
    ArcInput in;
    if (!args.value(2, in.tol)) {
        run.errors.report_error(msg::bad_input_data);
        return true;
    }
    ArcReader reader(run, in);
    if (!reader.read())
        return true;
    Real start = 0.0f;
    Real end = 0.0f;
    if (!anchor_angle(run, in, in.start, start))
        return true;
    if (in.end.anchor == Anchor::none) {
        if (in.sense == code::ccw) {
            end = start + full_turn;
        } else if (in.sense == code::clw) {
            end = start - full_turn;
        } else {
            run.errors.report_error(msg::bad_input_data);
            return true;
        }
    } else if (!anchor_angle(run, in, in.end, end)) {
        return true;
    }
    // A failed arc has said why. Passed on, the statement would be refused a second time as a
    // post-processor statement for its circle's name: one fault, one message.
    arc_generate(run, in.tol, start, end, in.k, in.circle, in.sense);
    return true;
}

} // namespace vorl::sec2
