// The command line of the programs past the design: one table of options, one reading of it,
// one wording for what it refuses.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::cli {

// A wrong command line ends every program with this status, after its message and a pointer to
// --help on standard error.
constexpr int usage_status = 1;

enum class Takes { nothing, value, optional_value };

struct OptionSpec {
    std::string_view name;         // the long name with its dashes: "--dialect"
    Takes takes = Takes::nothing;  // value: "--dialect grbl" or "--dialect=grbl"; optional_value:
                                   // only after "=", so "--profile" alone takes none
    char letter = 0;               // the short form, "-o", when there is one
};

struct ParsedOption {
    std::string_view name; // the option's long name, whichever form was given
    std::string value;
    bool has_value = false;    // a value was given (it may be empty: "--profile=")
    std::size_t position = 0;  // of the option among the arguments
};

struct ParsedCommandLine {
    std::vector<ParsedOption> options; // in the order given
    std::vector<std::string> operands; // file names: every argument that is not an option
    std::vector<std::size_t> operand_positions; // of each operand among the arguments
    bool help = false;                 // --help given: answered before anything else
    bool version = false;
    std::string error; // empty when the line was read; otherwise what is wrong with it
};

// Reads the arguments after the program name. Long options take their value after "=" or in the
// next argument; a short one in the next argument or joined ("-ofile"). "--" ends the options;
// "-" alone is an operand (standard input or output). --help and --version are known to every
// program and take no value.
ParsedCommandLine parse_command_line(std::span<const OptionSpec> specs, std::span<const std::string> arguments);

// The arguments of main as strings, the program name left out.
std::vector<std::string> arguments_of(int argc, char** argv);

// "<program>: <message>" and "Try '<program> --help'." on `err`.
void report_usage_error(std::ostream& err, std::string_view program, std::string_view message);

// What a program does after reading its command line.
enum class Action { run, help, version, error };

// A program's command line refused with `message`: `Line` holds an action and a message.
template <class Line>
Line refused_line(std::string message)
{
    Line line;
    line.action = Action::error;
    line.message = std::move(message);
    return line;
}

// The start of each main: --help and --version answered on standard output, a refused command
// line (its `refusal`) on standard error. The status to end with, or -1 when the program runs.
int answer_command_line(Action action, std::string_view program, std::string_view refusal,
                        void (*print_help)(std::ostream&));

} // namespace vorl::cli
