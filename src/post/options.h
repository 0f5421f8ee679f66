// The command line of vorlpost.
#pragma once

#include "post.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vorl::post {

struct CommandLine {
    enum class Action { post, help, version, error } action = Action::post;
    Options options;
    std::string message; // for Action::error
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The output file when --output is not given: the CL file's name up to its first "." in the
// current folder, with the dialect's extension.
std::string default_output_name(const std::string& input, std::string_view extension);

void print_help(std::ostream& out);
void print_version(std::ostream& out);

} // namespace vorl::post
