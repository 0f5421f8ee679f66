// The motion mapping: FROM and GTO points as G0/G1, the points after a circle record as G2/G3
// where they lie on it, the rapid mark.
#pragma once

#include "cl_input.h"

namespace vorl::post {

struct Post;

void post_motion(Post& post, const Item& item);

} // namespace vorl::post
