// Several CL data files posted as one program: where one file ends and the next begins.
#pragma once

#include "cl_input.h"
#include "problem.h"

#include <optional>
#include <string>
#include <vector>

namespace vorl::post {

struct Post;

// The first input named twice, by the same name or by another that leads to the same file, as
// the message that refuses it; empty when every input is a file of its own.
std::string repeated_input(const std::vector<std::string>& inputs);

// The highest Z of each file's motion points; none for a file that does not move. False, with
// the problem naming the file, when one cannot be read to its end.
bool highest_points(const std::vector<std::string>& inputs, std::vector<std::optional<double>>& tops,
                    Problem& problem);

// Where a file after the first begins: the tool goes straight up to the clearance (the highest
// point of this file and of every file before it) before anything of the new file, its tool
// change too, reaches the machine; a comment names the file; the canned cycle, rapid mark and
// feed of the file before are not this one's; the plane is G17 again, as after the preamble.
void start_joined_file(Post& post, const std::string& name, std::optional<double> clearance);

// Before the first motion of a file after the first: across to above its first point at the
// clearance, for its first move may be a rapid at the cutting depth that only the file's own
// start made safe. Then the G-code's modal words and position are forgotten, so that the file's
// blocks read as they do when it is posted alone.
void cross_to_first_point(Post& post, const Point& first);

} // namespace vorl::post
