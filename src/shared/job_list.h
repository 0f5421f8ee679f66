// The list of the part programs of a job too big for one, in the order they run: written by
// vorldxf beside them (PART.job), read by vorl, which runs only the parts it names.
#pragma once

#include <string>
#include <vector>

namespace vorl {

// A job holds at most this many parts: far more than the names of one drawing let it need.
constexpr std::size_t most_job_parts = 999;
// A part's file name, without its folder: the program's own file names are no longer.
constexpr std::size_t longest_part_name = 255;

// "VORL JOB 1", "PARTS n", one file name a line, "END".
std::string job_list_text(const std::vector<std::string>& parts);

// The part programs named by the list at `path`; false, with `problem` naming the file and the
// line, when it is not a list as job_list_text writes one (a name with a folder, a name twice,
// a count that does not match, too many parts, text after END).
bool read_job_list(const std::string& path, std::vector<std::string>& parts, std::string& problem);

} // namespace vorl
