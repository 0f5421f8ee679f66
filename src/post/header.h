// The header of the G-code: comments that tell a machinist what the program is before it runs.
#pragma once

namespace vorl::post {

struct Post;
struct Summary;

// Before the preamble: the part's title, the CL file, the date, the dialect and options, the
// tools, the extents of the cutting moves and the machining time. `figures` is the summary of
// the whole program, from a first pass over the CL data; every line goes through the one
// comment form.
void write_header(Post& post, const Summary& figures, double machining_minutes);

} // namespace vorl::post
