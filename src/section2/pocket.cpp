// POC: reading the pocket, its convexity, the offset loops and their output innermost first.
#include "pocket.h"

#include "section2.h"

#include <algorithm>
#include <cmath>

namespace vorl::sec2 {

namespace {

constexpr int data_numbers = 7;
constexpr Real unit_normal_tolerance = 5.0e-5f; // |(a, b, c)| must be 1.0 within this
// sin 78 degrees: a bottom whose normal lies farther than this from the tool axis is too steep
// to project the corners onto.
constexpr Real extreme_cant_sine = 0.9781476f;
constexpr Real same_normal_tolerance = 5.0e-5f; // a corner's turn against the turn at P1

// Each loop is one CL record: more loops than sequence numbers could never be written.
constexpr std::size_t max_loops = cl::max_sequence;

// p moved along the axis onto the bottom n . x = d, where k = n . axis.
Vec3 onto_bottom(const Vec3& p, const Vec3& normal, Real d, Real k, const Vec3& axis)
{
    Real e = d - vec_dot(normal, p);
    if (e == 0.0f)
        return p;
    Vec3 along, q;
    vec_scale(e / k, axis, along);
    vec_add(p, along, q);
    return q;
}

// p moved along the (unit) axis into the plane through the origin across it.
Vec3 across_axis(const Vec3& p, const Vec3& axis)
{
    Vec3 along, q;
    vec_scale(vec_dot(p, axis), axis, along);
    vec_sub(p, along, q);
    return q;
}

bool finite_value(ArgumentReader& args, int position, Real& v) { return args.value(position, v) && std::isfinite(v); }

void report_bad_data(Section2& run) { run.errors.report_error(msg::bad_pocket_data); }
void report_input_error(Section2& run) { run.errors.report_error(msg::pocket_input_error); }

Vec3 midpoint(const Vec3& p, const Vec3& q)
{
    Vec3 m;
    vec_add(p, q, m);
    vec_scale(0.5f, m, m);
    return m;
}

// The start corner becomes the edge's midpoint and its end corner leaves the polygon.
void merge_edge(PocketPolygon& polygon, int start, int end)
{
    polygon.corner(start) = midpoint(polygon.corner(start), polygon.corner(end));
    for (int k = end; k < polygon.n; ++k)
        polygon.corner(k) = polygon.corner(k + 1);
    --polygon.n;
    polygon.wrap();
}

// The edge from corner start to corner end, as a vector.
Vec3 edge_of(const PocketPolygon& polygon, int start, int end)
{
    Vec3 e;
    vec_sub(polygon.corner(end), polygon.corner(start), e);
    return e;
}

PocketLoop closed_loop(const PocketPolygon& polygon, int number)
{
    PocketLoop loop;
    loop.number = number;
    for (int k = 1; k <= polygon.n; ++k)
        loop.points.push_back(polygon.corner(k));
    loop.points.push_back(polygon.corner(1));
    return loop;
}

// The feed records the output writes besides the first, by the number of loops.
int extra_feed_records(const PocketData& data, std::size_t loops)
{
    if (loops == 1)
        return data.plunge_feed != data.finish_feed ? 1 : 0;
    return (data.plunge_feed != data.rough_feed ? 1 : 0) + (data.rough_feed != data.finish_feed ? 1 : 0);
}

void write_loop(Section2& run, const PocketLoop& loop)
{
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_motion, cl::subtype_gto);
    int index = 1;
    for (const Vec3& p : loop.points)
        index = record_tool_position(run.motion, record, index, p);
    record.n = cl::words_per_point * static_cast<int>(loop.points.size());
    cl_write_record(run.cl);
}

// Plunge feed, the plunge to the innermost loop's first corner, then the loops from the
// innermost out, with the roughing feed before the roughing loops and the finishing feed before
// loop 1.
void write_pocket(Section2& run, const PocketData& data, const std::vector<PocketLoop>& loops)
{
    write_feed_record(run, data.plunge_feed);
    write_tool_move(run, loops.back().points.front());

    if (loops.size() == 1 && data.plunge_feed != data.finish_feed)
        write_feed_record(run, data.finish_feed);
    if (loops.size() >= 2 && data.plunge_feed != data.rough_feed)
        write_feed_record(run, data.rough_feed);
    for (auto loop = loops.rbegin(); loop != loops.rend(); ++loop) {
        if (loop->number == 1 && loops.size() >= 2 && data.rough_feed != data.finish_feed)
            write_feed_record(run, data.finish_feed);
        write_loop(run, *loop);
    }
}

// The arguments of the statement, read from left to right.
class PocketReader {
public:
    explicit PocketReader(Section2& run) : run_(run), args_(run.arguments()) {}

    // The seven numbers, each followed by a comma.
    bool numbers(PocketData& data)
    {
        Real* fields[data_numbers] = {&data.stepover,   &data.roughing_offset, &data.finish_offset,  &data.plunge_feed,
                                      &data.rough_feed, &data.finish_feed,     &data.boundary_offset};
        for (Real* field : fields) {
            if (!finite_value(args_, position_, *field)) {
                report_bad_data(run_);
                return false;
            }
            if (!args_.comma(position_ + 1))
                return false;
            position_ += 2;
        }
        // Loops that never move inward would never finish, and a second loop outside the
        // first would cut into the wall that the first one finishes.
        if (!(data.stepover > 0.0f) || !(data.roughing_offset > 0.0f) || !(data.finish_offset >= 0.0f)) {
            report_bad_data(run_);
            return false;
        }
        return true;
    }

    // A named plane, or a, b, c, d; each followed by a comma.
    bool bottom(Vec3& normal, Real& d)
    {
        std::array<Real, 4> plane{};
        if (token::is_name(args_.token(position_))) {
            CanonEntry named;
            if (!args_.entry(position_, named) || named.value_count() < 4) {
                report_bad_data(run_);
                return false;
            }
            for (int k = 0; k < 4; ++k)
                plane[static_cast<std::size_t>(k)] = named.value(k + 1);
            if (!args_.comma(position_ + 1))
                return false;
            position_ += 2;
        } else {
            for (Real& v : plane) {
                if (!finite_value(args_, position_, v)) {
                    report_bad_data(run_);
                    return false;
                }
                if (!args_.comma(position_ + 1))
                    return false;
                position_ += 2;
            }
        }
        normal = {plane[0], plane[1], plane[2]};
        d = plane[3];
        return true;
    }

    // The corners up to the end of the statement, each projected along the tool axis onto the
    // bottom.
    bool corners(const Vec3& normal, Real d, Real k, PocketPolygon& polygon)
    {
        const Vec3& axis = run_.motion.tool_axis;
        polygon.n = 0;
        for (;;) {
            CanonEntry named;
            if (polygon.n == pocket_max_corners || !args_.entry(position_, named) || named.value_count() < 3) {
                report_input_error(run_);
                return false;
            }
            ++polygon.n;
            const Vec3 p{named.value(1), named.value(2), named.value(3)};
            polygon.corner(polygon.n) = onto_bottom(p, normal, d, k, axis);
            if (args_.token(position_ + 1) == token::line_feed)
                break;
            if (!args_.comma(position_ + 1))
                return false;
            position_ += 2;
        }
        if (polygon.n < pocket_min_corners) {
            report_input_error(run_);
            return false;
        }
        polygon.wrap();
        return true;
    }

private:
    Section2& run_;
    ArgumentReader args_;
    int position_ = 2;
};

} // namespace

void PocketPolygon::wrap()
{
    if (n < 1)
        return;
    entry(1) = corner(n >= 2 ? n - 1 : n);
    entry(2) = corner(n);
    entry(n + 3) = corner(1);
}

bool pocket_convex(const PocketPolygon& polygon)
{
    auto turn = [&polygon](int i, Vec3& normal) {
        Vec3 first, second, cross;
        vec_sub(polygon.entry(i + 1), polygon.entry(i), first);
        vec_sub(polygon.entry(i + 2), polygon.entry(i + 1), second);
        vec_cross(first, second, cross);
        return vec_unit(cross, normal) != 0;
    };
    Vec3 reference;
    if (!turn(2, reference))
        return false;
    for (int i = 1; i <= polygon.n + 1; ++i) {
        Vec3 normal, difference;
        if (!turn(i, normal))
            return false;
        vec_sub(normal, reference, difference);
        if (!(vec_length(difference) < same_normal_tolerance))
            return false;
    }
    return true;
}

bool offset_polygon(const PocketPolygon& from, int pass, const PocketData& data, Real diameter, PocketPolygon& to)
{
    to.n = from.n;
    for (int k = 1; k <= from.n; ++k) {
        const Vec3& p = from.corner(k);
        Vec3 a, b, s, towards, cross;
        vec_sub(from.entry(k + 1), p, towards);
        if (vec_unit(towards, a) == 0)
            return false;
        vec_sub(from.entry(k + 3), p, towards);
        if (vec_unit(towards, b) == 0)
            return false;
        vec_add(a, b, towards);
        if (vec_unit(towards, s) == 0)
            return false;
        vec_cross(a, s, cross);
        Real c = vec_length(cross); // the sine of half the corner's angle
        if (!(c > 0.0f))
            return false;
        Real distance = 0.0f;
        if (pass == 0)
            distance = diameter / (2.0f * c);
        else if (pass == 1)
            distance = data.finish_offset / c;
        else
            distance = std::min(data.roughing_offset / c, data.stepover / c);
        Vec3 moved;
        vec_scale(distance, s, moved);
        vec_add(p, moved, to.corner(k));
        if (!std::isfinite(to.corner(k)[0]) || !std::isfinite(to.corner(k)[1]) || !std::isfinite(to.corner(k)[2]))
            return false;
    }
    to.wrap();
    return true;
}

void merge_collapsed_edges(PocketPolygon& before, PocketPolygon& after)
{
    for (;;) {
        if (after.n <= 2)
            return;
        bool merged = false;
        // Edges Pn P1, P1 P2, ..., Pn-1 Pn.
        for (int j = 0; j < after.n && !merged; ++j) {
            int start = j == 0 ? after.n : j;
            int end = j == 0 ? 1 : j + 1;
            if (vec_dot(edge_of(after, start, end), edge_of(before, start, end)) <= 0.0f) {
                merge_edge(before, start, end);
                merge_edge(after, start, end);
                merged = true;
            }
        }
        if (!merged)
            return;
    }
}

bool pocket_finished(const PocketPolygon& polygon, Real stepover)
{
    if (polygon.n <= 2)
        return true;
    const Real width = 2.0f * stepover;
    bool tried = false;
    for (int i = 1; i <= polygon.n - 1; ++i) {
        const Vec3& start = polygon.corner(i);
        Vec3 along;
        if (vec_unit(edge_of(polygon, i, i + 1), along) == 0)
            continue;
        tried = true;
        bool narrow = true;
        for (int j = 1; j <= polygon.n && narrow; ++j) {
            if (j == i || j == i + 1)
                continue;
            Vec3 towards, unit, cross;
            vec_sub(polygon.corner(j), start, towards);
            if (vec_unit(towards, unit) == 0)
                continue; // on the edge's start: no distance from its line
            vec_cross(along, unit, cross);
            narrow = vec_length(cross) * vec_length(towards) <= width;
        }
        if (narrow)
            return true;
    }
    // Corners that all lie on one another (the cutter just fits the pocket) are a point: no
    // offset of it could follow.
    return !tried;
}

bool pocket_loops(const PocketPolygon& boundary, const PocketData& data, Real diameter, std::vector<PocketLoop>& loops,
                  bool& too_many)
{
    loops.clear();
    too_many = false;
    PocketPolygon polygon = boundary;
    int pass = 0;
    bool offset = true;
    if (data.boundary_offset == 0.0f) {
        pass = 1;
        offset = false; // the boundary itself is loop 1
    }
    for (;;) {
        if (offset) {
            PocketPolygon next;
            if (!offset_polygon(polygon, pass, data, diameter, next))
                return false;
            merge_collapsed_edges(polygon, next);
            polygon = next;
        }
        offset = true;
        if (loops.size() == max_loops) {
            too_many = true;
            return false;
        }
        loops.push_back(closed_loop(polygon, static_cast<int>(loops.size()) + 1));
        ++pass;
        if (pocket_finished(polygon, data.stepover))
            return true;
    }
}

bool pocket_within_walls(const PocketPolygon& boundary, const std::vector<PocketLoop>& loops, Real clearance,
                         Real tolerance)
{
    // The pocket's normal from the turn at P1 gives each wall its inward side, whichever way
    // round the corners go.
    Vec3 first, second, normal;
    vec_sub(boundary.entry(3), boundary.entry(2), first);
    vec_sub(boundary.entry(4), boundary.entry(3), second);
    vec_cross(first, second, normal);
    if (vec_unit(normal, normal) == 0)
        return false;
    for (int k = 1; k <= boundary.n; ++k) {
        const Vec3& start = boundary.corner(k);
        Vec3 along, inward;
        vec_sub(boundary.entry(k + 3), start, along);
        vec_cross(normal, along, inward);
        if (vec_unit(inward, inward) == 0)
            return false;
        for (const PocketLoop& loop : loops)
            for (const Vec3& p : loop.points) {
                Vec3 from_wall;
                vec_sub(p, start, from_wall);
                if (vec_dot(from_wall, inward) < clearance - tolerance)
                    return false;
            }
    }
    return true;
}

bool write_feed_record(Section2& run, Real value)
{
    cl::ClRecord& record = run.cl.buffer;
    record.start(cl::type_post, cl::subtype_feed);
    record.add_real(value);
    return cl_write_record(run.cl);
}

bool poc_statement(Section2& run)
{
    PocketReader reader(run);
    PocketData data;
    Vec3 normal;
    Real d = 0.0f;
    if (!reader.numbers(data) || !reader.bottom(normal, d))
        return true;
    const MotionState& motion = run.motion;
    if (!(std::fabs(vec_length(normal) - 1.0f) < unit_normal_tolerance)) {
        run.errors.report_error(msg::pocket_bottom_failed);
        return true;
    }
    Vec3 cross;
    vec_cross(normal, motion.tool_axis, cross);
    if (vec_length(cross) > extreme_cant_sine) {
        run.errors.report_error(msg::extreme_pocket_bottom_cant);
        return true;
    }
    Real k = vec_dot(normal, motion.tool_axis);
    PocketPolygon boundary;
    if (!reader.corners(normal, d, k, boundary))
        return true;
    if (!pocket_convex(boundary)) {
        run.errors.report_error(msg::concave_pocket_shape);
        return true;
    }
    // The walls stand along the tool axis through the corners, so the cutter's clearance from
    // them and the stepover are measured across the axis: the loops are laid out on the
    // boundary seen along the axis, then dropped onto the bottom. (Offsets taken in a tilted
    // bottom itself would bring the cutter closer to the walls than its radius.)
    PocketPolygon across = boundary;
    for (int c = 1; c <= across.n; ++c)
        across.corner(c) = across_axis(across.corner(c), motion.tool_axis);
    across.wrap();
    std::vector<PocketLoop> loops;
    bool too_many = false;
    bool computed = pocket_loops(across, data, motion.cutter.diameter, loops, too_many);
    // Every check comes before the first record: a pocket that cannot be written whole writes
    // nothing.
    long long records = 2 + static_cast<long long>(loops.size()) + extra_feed_records(data, loops.size());
    if (too_many || (computed && run.cl.next_sequence + records - 1 > cl::max_sequence)) {
        run.errors.report_error(msg::cl_sequence_overflow);
        return true;
    }
    if (!computed) {
        report_input_error(run);
        return true;
    }
    // Offsets whose edges collapsed were merged to midpoints; where the pocket is narrower than
    // the cutter those lie too close to a wall, and the cutter would cut into it.
    Real clearance = data.boundary_offset == 0.0f ? 0.0f : motion.cutter.diameter / 2.0f;
    if (!pocket_within_walls(across, loops, clearance, run.tolerances.point_tolerance)) {
        run.errors.report_error(msg::cutter_too_large_for_pocket);
        return true;
    }
    for (PocketLoop& loop : loops)
        for (Vec3& p : loop.points)
            p = onto_bottom(p, normal, d, k, motion.tool_axis);
    write_pocket(run, data, loops);
    return true;
}

} // namespace vorl::sec2
