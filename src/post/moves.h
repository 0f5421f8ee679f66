// Straight moves and what every move adds to the summary: what the motion mapping and the cycles
// both use.
#pragma once

#include "cl_input.h"
#include "gcode_writer.h"

#include <optional>

namespace vorl::post {

struct Post;

// One straight move to a CL point: G0 when rapid, otherwise G1 at the feed in force (an error
// when there is none). Nothing is written when the posted position is already there.
bool straight_move(Post& post, const Point& target, bool rapid);

// The feed of a feed move: the CL data's, else --feed; an error naming the ISN when neither.
bool feed_in_force(Post& post, double& feed);

GridPoint grid_of(const Post& post, const Point& point);

// The lengths, time and extents of one move from `from` (none: where the machine stands) to
// `target`: a cut at `feed`, or a rapid move when there is none.
void account_move(Post& post, const std::optional<Point>& from, const Point& target, double length,
                  std::optional<double> feed);

} // namespace vorl::post
