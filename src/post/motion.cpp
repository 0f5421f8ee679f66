// The motion mapping: FROM and GTO points as G0/G1, the points after a circle record as G2/G3
// where they lie on it, the rapid mark.
#include "motion.h"

#include "arc_fit.h"
#include "cycles.h"
#include "join.h"
#include "moves.h"
#include "post.h"
#include "post_records.h"

#include <cmath>
#include <limits>

namespace vorl::post {

namespace {

constexpr double two_pi = 6.283185307179586;
// The points on a circle are one block as far as one arc reproduces them, up to a turn.
constexpr std::size_t steps_per_arc = std::numeric_limits<std::size_t>::max();

const char* plane_word(ArcPlane plane)
{
    switch (plane) {
    case ArcPlane::xy:
        return "G17";
    case ArcPlane::zx:
        return "G18";
    case ArcPlane::yz:
        break;
    }
    // The yz case leaves the switch and lands here, so there is a value on every path.
    return "G19";
}

// The arc's extreme points along the plane's axes count in the extents.
void extend_by_arc(Post& p, const Point& centre, double radius, double start, double sweep, int sense, PlaneAxes ax,
                   const Point& from)
{
    // A circle reaches its extremes along u and v at 0, 90, 180 and 270 degrees. Each angle is
    // taken as the turn from the start in the arc's own sense, wrapped into 0 to one turn, and
    // counts when the sweep reaches it. Counter-clockwise from 90 with a sweep of 180, the angle
    // 180 is 90 on and counts; 0 wraps from -90 to 270 and does not.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * (two_pi / 4.0);
        double turned = sense * (angle - start);
        turned -= two_pi * std::floor(turned / two_pi);
        if (turned > sweep)
            continue;
        // The third coordinate is that of the end the caller passes. account_move has already
        // counted both ends, so a rising arc keeps its full height in the box.
        Point q = from;
        q[static_cast<std::size_t>(ax.u)] = centre[static_cast<std::size_t>(ax.u)] + radius * std::cos(angle);
        q[static_cast<std::size_t>(ax.v)] = centre[static_cast<std::size_t>(ax.v)] + radius * std::sin(angle);
        p.summary.extend_cut(q);
    }
}

bool arc_move(Post& p, const ArcSpan& span, const Point& target, ArcPlane plane)
{
    // The feed is settled before the plane or motion word changes, so a refusal leaves the writer
    // as it was.
    double feed = 0.0;
    if (!feed_in_force(p, feed))
        return false;
    const PlaneAxes ax = axes_of(plane);
    // All three axes must have a posted position here. Both callers see to it with a straight move
    // to points[0] first.
    const GridPoint start{*p.out.position[0], *p.out.position[1], *p.out.position[2]};
    const GridPoint end = grid_of(p, target);
    // On a full turn the end equals the start on both plane axes, so these are flagged rather than
    // left to a comparison with the last position.
    std::array<bool, 3> always{};
    always[static_cast<std::size_t>(ax.u)] = true;
    always[static_cast<std::size_t>(ax.v)] = true;
    std::string plane_change;
    if (p.out.plane != plane_word(plane)) {
        p.out.plane = plane_word(plane);
        plane_change = p.out.plane;
    }
    const std::string motion = p.out.motion_word(span.counter_clockwise ? "G3" : "G2");
    const std::string axes = p.out.axis_words(end, always);
    std::string offsets;
    constexpr char letters[3] = {'I', 'J', 'K'};
    // The centre is given relative to the start, in whole grid steps, so the subtraction adds no
    // rounding: with 3 decimals, a centre at 15000 and a start at 10000 give I5.
    for (int a = 0; a < 3; ++a) {
        if (a != ax.u && a != ax.v)
            continue;
        const auto k = static_cast<std::size_t>(a);
        if (!offsets.empty())
            offsets.push_back(' ');
        offsets.push_back(letters[k]);
        offsets += p.out.format.text(span.centre[k] - start[k]);
    }
    p.out.block(join_words({plane_change, motion, axes, offsets, p.out.feed_word(feed)}));

    const auto w = static_cast<std::size_t>(ax.w);
    const Point from{p.out.format.value_of(start[0]), p.out.format.value_of(start[1]), p.out.format.value_of(start[2])};
    const double rise = p.out.format.value_of(end[w] - start[w]);
    // The arc's length in its plane and the rise along the third axis are the legs of a right
    // triangle: 3 along the arc and 4 up make 4 and 3 into 5.
    account_move(p, from, target, std::hypot(span.sweep * span.radius, rise), feed);
    Point centre{};
    for (std::size_t k = 0; k < 3; ++k)
        centre[k] = p.out.format.value_of(span.centre[k]);
    const double start_angle =
        std::atan2(from[static_cast<std::size_t>(ax.v)] - centre[static_cast<std::size_t>(ax.v)],
                   from[static_cast<std::size_t>(ax.u)] - centre[static_cast<std::size_t>(ax.u)]);
    extend_by_arc(p, centre, span.radius, start_angle, span.sweep, span.counter_clockwise ? 1 : -1, ax, target);
    p.position = target;
    return true;
}

bool circle_motion(Post& p, const Item& item, const Circle& circle, ArcPlane plane)
{
    const std::vector<Point>& points = item.points;
    // The way onto the circle is a straight move; the arcs start at its first point.
    if (!straight_move(p, points[0], p.rapid_next))
        return false;
    p.rapid_next = false;
    std::size_t i = 0;
    // i is the point the tool stands at. With five points and an arc that holds up to index 3, i
    // goes from 0 to 3, and one straight move reaches index 4.
    while (i + 1 < points.size()) {
        const auto span =
            fit_arc(points, i, grid_of(p, points[i]), circle, plane, p.out.format, p.tolerance, steps_per_arc);
        if (span) {
            if (!arc_move(p, *span, points[span->last], plane))
                return false;
            i = span->last;
        } else {
            if (!straight_move(p, points[i + 1], false))
                return false;
            ++i;
        }
    }
    return true;
}

// Points no circle record covers: arcs where one holds a run of them within --arc-fit, straight
// moves elsewhere.
bool chord_motion(Post& p, const Item& item)
{
    const std::vector<Point>& points = item.points;
    if (!straight_move(p, points[0], false))
        return false;
    std::size_t i = 0;
    while (i + 1 < points.size()) {
        // No circle is known here, so the fit also supplies the plane that arc_move needs.
        if (const auto fitted = fit_chords(points, i, grid_of(p, points[i]), p.out.format, p.options.arc_fit)) {
            if (!arc_move(p, fitted->span, points[fitted->span.last], fitted->plane))
                return false;
            i = fitted->span.last;
        } else {
            if (!straight_move(p, points[i + 1], false))
                return false;
            ++i;
        }
    }
    return true;
}

} // namespace

void post_motion(Post& p, const Item& item)
{
    if (item.points.empty())
        return;
    constexpr const char* coordinates[3] = {"a motion point's X", "a motion point's Y", "a motion point's Z"};
    // Every point is checked before the first block, so a bad last point does not leave half the
    // item posted.
    for (const Point& point : item.points)
        for (std::size_t k = 0; k < 3; ++k) {
            if (!std::isfinite(point[k])) {
                p.fail("a motion point that is not a number: the CL data is damaged");
                return;
            }
            if (!p.holds(point[k], coordinates[k]))
                return;
        }
    // The spindle has to turn again before the item's first own move, which may already cut.
    cross_to_first_point(p, item.points.front());
    take_cutter(p);
    resume_spindle(p);
    if (item.from) {
        // Positioning: the rapid mark waits for the motion after it.
        for (const Point& point : item.points)
            if (!straight_move(p, point, true))
                return;
        return;
    }
    // Each point is a hole while a cycle is in force. The rapid mark is dropped so that it cannot
    // reach the motion after the cycle.
    if (p.cycle) {
        p.rapid_next = false;
        for (const Point& hole : item.points)
            if (!post_hole(p, hole))
                return;
        return;
    }
    if (item.circle) {
        if (const auto plane = arc_plane_of(*item.circle)) {
            circle_motion(p, item, *item.circle, *plane);
            return;
        }
    }
    // With the rapid mark set, the loop below posts the item instead: G0 to the first point, G1 to
    // the others.
    if (p.options.arc_fit > 0.0 && !p.rapid_next) {
        chord_motion(p, item);
        return;
    }
    for (const Point& point : item.points) {
        if (!straight_move(p, point, p.rapid_next))
            return;
        p.rapid_next = false;
    }
}

} // namespace vorl::post
