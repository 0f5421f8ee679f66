// Comments of the G-code: the one way outside text (a title, a PPR, a record the post cannot
// map) reaches the file, in a form no controller acts on.
#pragma once

#include <string>
#include <string_view>

namespace vorl::post {

struct Post;

// "(<label><text>)". The label is fixed text of ours and leads the comment, so no word of the
// text can open an active comment: LinuxCNC acts on comments that begin with MSG, PY, LOG,
// DEBUG, PRINT, ABORT or PROBEOPEN. "(" and ")" in the text become "[" and "]", control and
// non-ASCII bytes blanks, and the dialect's real-time bytes (GRBL's "!", "~", "?") are dropped.
// A comment longer than the controller's line is cut to fit, with a warning naming the ISN.
std::string comment(Post& post, std::string_view label, std::string_view text);

// Whether a comment of this text (what stands between its brackets) is one LinuxCNC acts on:
// its first word, after any blanks and in any case, is one of the active words.
bool active_comment(std::string_view text);

} // namespace vorl::post
