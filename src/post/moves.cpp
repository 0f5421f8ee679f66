// Straight moves and what every move adds to the summary: below the motion mapping and the
// cycles, which both move the tool.
#include "moves.h"

#include "post.h"

#include <cmath>

namespace vorl::post {

namespace {

double distance(const Point& a, const Point& b)
{
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace

void account_move(Post& p, const std::optional<Point>& from, const Point& target, double length,
                  std::optional<double> feed)
{
    // The presence of a feed is what makes the move a cut. It must be above 0, as it divides the
    // length: 50 at 200 per minute adds 0.25 minutes.
    if (feed) {
        p.summary.cut_length += length;
        p.summary.cut_minutes += length / *feed;
        if (from)
            p.summary.extend_cut(*from);
        p.summary.extend_cut(target);
    } else {
        p.summary.rapid_length += length;
        p.summary.extend(target);
    }
}

GridPoint grid_of(const Post& p, const Point& point)
{
    return {p.out.format.quantize(point[0]), p.out.format.quantize(point[1]), p.out.format.quantize(point[2])};
}

bool feed_in_force(Post& p, double& feed)
{
    if (p.feed)
        feed = *p.feed;
    else if (p.options.feed)
        feed = *p.options.feed;
    else
        return p.fail("a feed move before any feed is set: give FED in the part program, or --feed");
    return p.holds(feed, "the feed");
}

bool straight_move(Post& p, const Point& target, bool rapid)
{
    const GridPoint grid = grid_of(p, target);
    // The old position is kept for the length before the exact CL point replaces it, which happens
    // even when no block follows.
    const std::optional<Point> from = p.position;
    p.position = target;
    // The comparison is on the grid: with 3 decimals, 12.3456 and 12.3461 are both 12346 steps.
    // Such a move needs no feed and adds no length.
    if (p.out.at(grid)) {
        p.summary.extend(target);
        return true;
    }
    double feed = 0.0;
    if (!rapid && !feed_in_force(p, feed))
        return false;
    const std::string axes = p.out.axis_words(grid);
    const std::string motion = p.out.motion_word(rapid ? "G0" : "G1");
    p.out.block(join_words({motion, axes, rapid ? std::string() : p.out.feed_word(feed)}));
    // Without a known start the length counts as 0; the target still enters the extents.
    account_move(p, from, target, from ? distance(*from, target) : 0.0,
                 rapid ? std::nullopt : std::optional<double>(feed));
    return true;
}

} // namespace vorl::post
