// The post processor's run: options to G-code file.
#pragma once

#include "post.h"

#include <iosfwd>

namespace vorl::post {

// Posts options.inputs, one after the other, into one program; messages on err, the summary on
// out. Exit status 0 or 1.
int run_post(const Options& options, std::ostream& out, std::ostream& err);

// The record loop over an open CL input into an open writer; false with post.error set (or the
// input's message) on the first failure.
bool post_items(Post& post, ClInput& input);

} // namespace vorl::post
