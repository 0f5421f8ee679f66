// The summary after posting: what a shop needs to quote the job.
#pragma once

#include <iosfwd>
#include <string>

namespace vorl::post {

struct Post;
struct Extents;
struct Options;
struct Summary;

// "X -51.962 to 51.962 Y ... Z ...", at the unit's decimals.
std::string extents_text(const Extents& extents, int decimals);
// "6.34 min", and the same as "0:06:21".
std::string minutes_text(double minutes);
std::string clock_text(double minutes);

// Machining time in minutes: cutting at the program's feeds, rapids at --rapid, dwells, tool
// changes at --tool-change-time.
double machining_minutes(const Post& post);
// The same for the figures of one summary (a file's part of the program).
double machining_minutes(const Summary& summary, const Options& options);
void print_summary(const Post& post, const std::string& output, std::ostream& out);

} // namespace vorl::post
