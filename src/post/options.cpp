// The command line of vorlpost: long options in either form "--name value" or "--name=value".
#include "options.h"

#include "command_line.h"
#include "dialects.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace vorl::post {

namespace {

CommandLine error(const std::string& message)
{
    CommandLine line;
    line.action = CommandLine::Action::error;
    line.message = message;
    return line;
}

} // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments)
{
    CommandLine line;
    Options& o = line.options;
    bool have_input = false;
    bool only_files = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        if (only_files || argument.size() < 2 || argument.rfind("--", 0) != 0) {
            if (!only_files && argument.size() > 1 && argument[0] == '-')
                return error("unknown option '" + argument + "'");
            if (have_input)
                return error("one CL data file at a time: '" + o.input + "' and '" + argument + "'");
            o.input = argument;
            have_input = true;
            continue;
        }
        if (argument == "--") {
            only_files = true;
            continue;
        }
        std::string name = argument, value;
        bool has_value = false;
        if (const auto eq = argument.find('='); eq != std::string::npos) {
            name = argument.substr(0, eq);
            value = argument.substr(eq + 1);
            has_value = true;
        }
        const auto take_value = [&]() -> bool {
            if (has_value)
                return true;
            if (i + 1 >= arguments.size())
                return false;
            value = arguments[++i];
            return true;
        };
        if (name == "--help" || name == "--version" || name == "--line-numbers" || name == "--summary") {
            if (has_value)
                return error("option '" + name + "' takes no value");
            if (name == "--help")
                line.action = CommandLine::Action::help;
            else if (name == "--version" && line.action != CommandLine::Action::help)
                line.action = CommandLine::Action::version;
            else if (name == "--line-numbers")
                o.line_numbers = true;
            else if (name == "--summary")
                o.summary = true;
            continue;
        }
        if (name != "--dialect" && name != "--units" && name != "--output" && name != "--feed" && name != "--rapid" &&
            name != "--tool-change-time" && name != "--blend" && name != "--arc-fit")
            return error("unknown option '" + name + "'");
        if (!take_value())
            return error("option '" + name + "' needs a value");
        double number = 0.0;
        if (name == "--dialect") {
            if (find_dialect(value) == nullptr)
                return error("unknown dialect '" + value + "' (linuxcnc or grbl)");
            o.dialect = value;
        } else if (name == "--units") {
            if (value == "mm")
                o.units = Units::mm;
            else if (value == "inch")
                o.units = Units::inch;
            else
                return error("unknown units '" + value + "' (mm or inch)");
        } else if (name == "--output") {
            if (value.empty())
                return error("option '--output' needs a file name");
            o.output = value;
        } else if (name == "--blend") {
            // G64 P0 would let LinuxCNC round corners as far as it likes: a tolerance is above 0.
            if (value == "exact")
                o.blend_exact = true;
            else if (!cli::number_argument(value, number) || !(number > 0.0))
                return error("option '--blend' needs a tolerance above 0 or 'exact': '" + value + "'");
            else
                o.blend = number;
        } else if (name == "--arc-fit") {
            if (!cli::number_argument(value, number) || number < 0.0)
                return error("option '--arc-fit' needs a tolerance, 0 or more: '" + value + "'");
            o.arc_fit = number;
        } else if (name == "--tool-change-time") {
            if (!cli::number_argument(value, number) || number < 0.0)
                return error("option '--tool-change-time' needs a number of seconds, 0 or more: '" + value + "'");
            o.tool_change_time = number;
        } else {
            if (!cli::number_argument(value, number) || !(number > 0.0))
                return error("option '" + name + "' needs a feed above 0: '" + value + "'");
            if (name == "--feed")
                o.feed = number;
            else
                o.rapid = number;
        }
    }
    if (line.action == CommandLine::Action::post && !have_input)
        return error("no CL data file given");
    return line;
}

std::string default_output_name(const std::string& input, std::string_view extension)
{
    const auto slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (name.empty())
        name = "post";
    return name + std::string(extension);
}

void print_help(std::ostream& out)
{
    out << "Usage: vorlpost [options] FILE.CLF\n"
           "Posts the CL data file FILE.CLF to G-code for a LinuxCNC or a GRBL controller.\n"
           "\n"
           "Options:\n"
           "  --dialect linuxcnc|grbl  the controller (default linuxcnc)\n"
           "  --units mm|inch          what the part program's numbers are: G21 or G20, 3 or 4\n"
           "                           decimals (default mm; nothing is converted)\n"
           "  --output FILE            the G-code file (default: the CL file's name in the current\n"
           "                           folder with .ngc for linuxcnc, .nc for grbl; - for stdout)\n"
           "  --feed F                 feed for moves before the CL data sets one (without it such a\n"
           "                           move is an error)\n"
           "  --blend TOL|exact        how far linuxcnc may round a corner off the path: G64 P TOL\n"
           "                           (default 0.01 mm, 0.0005 in); exact: G61\n"
           "  --arc-fit TOL            runs of CL points no circle record covers as G2/G3 where an\n"
           "                           arc stays within TOL of every point and chord (default the\n"
           "                           post tolerance, 0.001 mm, 0.0001 in); 0: every point a block\n"
           "  --line-numbers           N10, N20, ... before every block\n"
           "  --summary                after posting, print the lengths of cutting and rapid moves,\n"
           "                           the machining time, the tools used and the extents\n"
           "  --rapid F                rapid rate for the summary's time (default 5000 per minute)\n"
           "  --tool-change-time S     seconds a tool change takes, for the summary (default 10)\n"
           "  --help                   this text\n"
           "  --version                the version\n"
           "\n"
           "Exit status 0 when the G-code file is written (and the summary, with --summary), 1\n"
           "otherwise (no G-code is then left under its name). The mapping of every record is in\n"
           "docs/post.md.\n";
}

// The version line every program of the system prints, with the project's version.
void print_version(std::ostream& out) { out << cli::version_line("vorlpost") << '\n'; }

} // namespace vorl::post
