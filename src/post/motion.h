// The motion mapping: FROM and GTO points as G0/G1, the points after a circle record as G2/G3
// where they lie on it, the rapid mark.
#pragma once

#include "cl_input.h"
#include "gcode_writer.h"

namespace vorl::post {

struct Post;

void post_motion(Post& post, const Item& item);

// One straight move to a CL point: G0 when rapid, otherwise G1 at the feed in force (an error
// when there is none). Nothing is written when the posted position is already there.
bool straight_move(Post& post, const Point& target, bool rapid);

// The feed of a feed move: the CL data's, else --feed; an error naming the ISN when neither.
bool feed_in_force(Post& post, double& feed);

GridPoint grid_of(const Post& post, const Point& point);

} // namespace vorl::post
