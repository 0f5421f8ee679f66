// The command line of vorlxrf: the -n and -o options, input file names and the listing file name.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::xref {

struct Options {
    bool narrow = false;                         // -n: tabs expanded, long lines wrapped for 80 columns
    std::optional<std::string> listing_argument; // the argument after -o, as given
    std::vector<std::string> inputs;             // the input arguments, in order, as given
};

// Reads the arguments after the program name. Option letters are case-insensitive and several
// may follow one "-"; each "o" takes the next argument. An unknown letter, or an "o" with no
// argument left, gives no options: the caller prints the usage text.
std::optional<Options> parse_options(const std::vector<std::string>& arguments);

// True when the last component of the path holds a ".".
bool has_extension(std::string_view name);

// The name an input argument is opened under: ".c" added when it has no extension.
std::string input_file_name(std::string_view argument);

// The listing file: the -o name (".x" added when it has no extension) or, without -o, the first
// input argument with its extension replaced by "x". Empty when there is neither.
std::string listing_file_name(const Options& options);

// The usage text on the error stream, then the parameter error line on the output stream.
void print_usage(std::ostream& out, std::ostream& err);

} // namespace vorl::xref
