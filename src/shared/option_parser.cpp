// One table-driven reading of a command line for the programs past the design.
#include "option_parser.h"

#include "command_line.h"

#include <iostream>
#include <ostream>

namespace vorl::cli {

namespace {

// Sorts a program's arguments into options and operands by its table, and answers help, version
// and refusals. The strings from arguments_of go to parse_command_line, which stops at the first
// error; the caller turns the result into an Action for answer_command_line. Parsed option names
// are views of the table's text, which must outlive the result.
constexpr OptionSpec builtin_specs[] = {{"--help"}, {"--version"}};

// The program's own table is searched first, then the built-in names. Only a whole name matches,
// dashes included; abbreviations give null.
const OptionSpec* find_long(std::span<const OptionSpec> specs, std::string_view name)
{
    for (const OptionSpec& s : specs)
        if (s.name == name)
            return &s;
    for (const OptionSpec& s : builtin_specs)
        if (s.name == name)
            return &s;
    return nullptr;
}

const OptionSpec* find_letter(std::span<const OptionSpec> specs, char letter)
{
    for (const OptionSpec& s : specs)
        if (s.letter != 0 && s.letter == letter)
            return &s;
    return nullptr;
}

// Starts from a fresh result, so what was read before the error is dropped: "--help --bogus" gives
// the error with help still false.
ParsedCommandLine refused(std::string message)
{
    ParsedCommandLine line;
    line.error = std::move(message);
    return line;
}

} // namespace

ParsedCommandLine parse_command_line(std::span<const OptionSpec> specs, std::span<const std::string> arguments)
{
    ParsedCommandLine line;
    bool only_operands = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The size test comes first: it makes "" and "-" operands and keeps argument[1] in range
        // below.
        if (only_operands || argument.size() < 2 || argument[0] != '-') {
            line.operands.push_back(argument);
            line.operand_positions.push_back(i);
            continue;
        }
        // Only the first "--" is dropped; a later one is an operand.
        if (argument == "--") {
            only_operands = true;
            continue;
        }
        const OptionSpec* spec = nullptr;
        std::string value;
        bool has_value = false;
        if (argument[1] == '-') {
            // Splits at the first "=": "--a=b=c" gives the name "--a" and the value "b=c". Without
            // "=", substr takes the whole argument.
            const auto eq = argument.find('=');
            const std::string_view name = std::string_view(argument).substr(0, eq);
            spec = find_long(specs, name);
            if (spec == nullptr)
                return refused("unknown option '" + std::string(name) + "'");
            if (eq != std::string::npos) {
                if (spec->takes == Takes::nothing)
                    return refused("option '" + std::string(name) + "' takes no value");
                value = argument.substr(eq + 1);
                has_value = true;
            }
        } else {
            spec = find_letter(specs, argument[1]);
            if (spec == nullptr)
                return refused("unknown option '" + argument + "'");
            // Everything after the letter is the value, so "-o=x" gives "=x". Letters cannot be
            // grouped: "-ab" is refused when a takes no value.
            if (argument.size() > 2) {
                if (spec->takes == Takes::nothing)
                    return refused("unknown option '" + argument + "'");
                value = argument.substr(2);
                has_value = true;
            }
        }
        // Kept before the step below moves i on to the value.
        const std::size_t position = i;
        // The next argument is taken whatever it looks like, even "--help" or "--". An optional
        // value is not looked for there.
        if (spec->takes == Takes::value && !has_value) {
            if (i + 1 >= arguments.size())
                return refused("option '" + std::string(spec->name) + "' needs a value");
            value = arguments[++i];
        }
        if (spec->name == "--help")
            line.help = true;
        else if (spec->name == "--version")
            line.version = true;
        else
            line.options.push_back({spec->name, std::move(value), has_value, position});
    }
    return line;
}

std::vector<std::string> arguments_of(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

int answer_command_line(Action action, std::string_view program, std::string_view refusal,
                        void (*print_help)(std::ostream&))
{
    // Each case but run gives a status to end with; -1 lies outside the 0 to 255 of exit statuses,
    // so it cannot be mistaken for one.
    switch (action) {
    case Action::help:
        print_help(std::cout);
        return 0;
    case Action::version:
        std::cout << version_line(program) << '\n';
        return 0;
    case Action::error:
        report_usage_error(std::cerr, program, refusal);
        return usage_status;
    case Action::run:
        break;
    }
    return -1;
}

void report_usage_error(std::ostream& err, std::string_view program, std::string_view message)
{
    err << program << ": " << message << '\n' << "Try '" << program << " --help'.\n";
}

} // namespace vorl::cli
