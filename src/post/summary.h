// The summary after posting: what a shop needs to quote the job.
#pragma once

#include <iosfwd>
#include <string>

namespace vorl::post {

struct Post;

// Machining time in minutes: cutting at the program's feeds, rapids at --rapid, dwells, tool
// changes at --tool-change-time.
double machining_minutes(const Post& post);
void print_summary(const Post& post, const std::string& output, std::ostream& out);

} // namespace vorl::post
