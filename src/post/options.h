// The command line of vorlpost.
#pragma once

#include "post.h"
#include "option_parser.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vorl::post {

struct CommandLine {
    using Action = cli::Action;
    Action action = Action::run;
    Options options;
    std::string message; // for Action::error
};

CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The output file when --output is not given: the CL file's name up to its first "." in the
// current folder, with the dialect's extension.
std::string default_output_name(const std::string& input, std::string_view extension);

void print_help(std::ostream& out);

} // namespace vorl::post
