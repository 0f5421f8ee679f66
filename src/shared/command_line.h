// --help and --version, answered alike by every program of the system.
#pragma once

#include <string>
#include <string_view>

namespace vorl::cli {

// "<program> (VORL) <version>": the line --version prints.
std::string version_line(std::string_view program);

// When "--help" or "--version" is the only argument, prints the usage text or the version line
// on standard output and ends the process with status 0. Any other command line is left to
// the program, so every other first argument stays its file name.
void answer_help_or_version(int argc, char** argv, std::string_view program, std::string_view usage);

// The number an option's value holds: the whole text a decimal number, finite. False otherwise.
bool number_argument(const std::string& text, double& value);

} // namespace vorl::cli
