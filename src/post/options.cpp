// The command line of vorlpost: the shared option table, then what each option means to the post.
#include "options.h"

#include "command_line.h"
#include "dialects.h"
#include "option_parser.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace vorl::post {

namespace {

CommandLine error(const std::string& message) { return cli::refused_line<CommandLine>(message); }

// Each name needs its own branch in apply_option, apart from --feed and --rapid: the last branch
// there takes whatever is left as a feed, and stores it as the rapid rate unless the name is
// --feed.
constexpr cli::OptionSpec option_specs[] = {
    {"--dialect", cli::Takes::value}, {"--units", cli::Takes::value},         {"--output", cli::Takes::value},   {"--feed", cli::Takes::value},
    {"--rapid", cli::Takes::value},   {"--tool-change-time", cli::Takes::value}, {"--blend", cli::Takes::value}, {"--arc-fit", cli::Takes::value},
    {"--line-numbers"},  {"--summary"},
};

// The problem with an option's value, empty when it was taken.
std::string apply_option(Options& o, std::string_view name, const std::string& value)
{
    // The name is a view, so it is copied into a string that the message in the last branch can be
    // joined from.
    const std::string option(name);
    double number = 0.0;
    if (name == "--line-numbers") {
        o.line_numbers = true;
    } else if (name == "--summary") {
        o.summary = true;
    } else if (name == "--dialect") {
        // Only the name is stored. Looking it up here refuses an unknown dialect while the command
        // line is read, before any posting.
        if (find_dialect(value) == nullptr)
            return "unknown dialect '" + value + "' (" + dialect_choices() + ")";
        o.dialect = value;
    } else if (name == "--units") {
        if (value == "mm")
            o.units = Units::mm;
        else if (value == "inch")
            o.units = Units::inch;
        else
            return "unknown units '" + value + "' (mm or inch)";
    } else if (name == "--output") {
        if (value.empty())
            return "option '--output' needs a file name";
        o.output = value;
    } else if (name == "--blend") {
        // G64 P0 would let LinuxCNC round corners as far as it likes: a tolerance is above 0.
        if (value == "exact")
            o.blend_exact = true;
        else if (!cli::number_argument(value, number) || !(number > 0.0))
            return "option '--blend' needs a tolerance above 0 or 'exact': '" + value + "'";
        else
            o.blend = number;
    } else if (name == "--arc-fit") {
        // 0 is taken because it turns the fitting off in post_motion. A negative value is refused,
        // so the -1.0 that stands for the post tolerance comes only from the default in Options.
        if (!cli::number_argument(value, number) || number < 0.0)
            return "option '--arc-fit' needs a tolerance, 0 or more: '" + value + "'";
        o.arc_fit = number;
    } else if (name == "--tool-change-time") {
        // 0 is a valid time here, unlike a feed: it is not used as a divisor but simply adds
        // nothing for a change.
        if (!cli::number_argument(value, number) || number < 0.0)
            return "option '--tool-change-time' needs a number of seconds, 0 or more: '" + value + "'";
        o.tool_change_time = number;
    } else {
        // Written as a negated test, the condition also refuses a value that is not a number,
        // since such a value compares false with 0.
        if (!cli::number_argument(value, number) || !(number > 0.0))
            return "option '" + option + "' needs a feed above 0: '" + value + "'";
        if (name == "--feed")
            o.feed = number;
        else
            o.rapid = number;
    }
    return {};
}

} // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments)
{
    // o refers into line, so the options are filled in the object that is returned. On a problem
    // that half-filled line is dropped and error() builds a new one.
    CommandLine line;
    Options& o = line.options;
    const cli::ParsedCommandLine parsed = cli::parse_command_line(option_specs, arguments);
    if (!parsed.error.empty())
        return error(parsed.error);
    // Options are applied in the order parsed, so a repeated one overwrites its earlier value. A
    // --blend tolerance and 'exact' are the exception: they set separate fields, and
    // write_preamble looks at blend_exact first, so 'exact' wins in either order.
    for (const cli::ParsedOption& option : parsed.options)
        if (std::string problem = apply_option(o, option.name, option.value); !problem.empty())
            return error(problem);
    // Help wins when both are asked for. This comes after the options are applied, so a bad value
    // is refused even beside --help.
    if (parsed.help)
        line.action = CommandLine::Action::help;
    else if (parsed.version)
        line.action = CommandLine::Action::version;
    o.inputs = parsed.operands;
    // Only a run needs a file; help and version pass with none.
    if (o.inputs.empty() && line.action == CommandLine::Action::run)
        return error("no CL data file given");
    return line;
}

std::string default_output_name(const std::string& input, std::string_view extension)
{
    // With "parts/B.ROUGH.CLF" and ".ngc", the folder goes first and leaves "B.ROUGH.CLF", then
    // the cut at the first dot leaves "B", and the result is "B.ngc". The folder must go before
    // the dot is sought, or a dot in a folder's name would end the name there.
    const auto slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    // A name that starts with its dot, such as ".CLF", leaves nothing, and so does an input that
    // ends in a slash; either gives "post.ngc" for that extension.
    if (name.empty())
        name = "post";
    return name + std::string(extension);
}

void print_help(std::ostream& out)
{
    // The defaults in this text are typed by hand. A change to those in Options, or to the blend
    // values in write_preamble, has to be made here too.
    out << "Usage: vorlpost [options] FILE.CLF [FILE.CLF...]\n"
           "Posts the CL data file FILE.CLF to G-code for a LinuxCNC or a GRBL controller. Several\n"
           "files are joined into one program, in the order given: one header, each file's moves,\n"
           "its tool changes (not of the tool already loaded), one program end after the last; the\n"
           "tool goes up to the highest point of the files so far and across before each next\n"
           "file's first move. Messages name the file of an ISN (\"B.CLF: ISN 12: ...\").\n"
           "\n"
           "Options:\n"
           "  --dialect linuxcnc|grbl  the controller (default linuxcnc)\n"
           "  --units mm|inch          what the part program's numbers are: G21 or G20, 3 or 4\n"
           "                           decimals (default mm; nothing is converted)\n"
           "  --output FILE            the G-code file (default: the first CL file's name in the\n"
           "                           current folder with .ngc for linuxcnc, .nc for grbl; - for\n"
           "                           stdout)\n"
           "  --feed F                 feed for moves before the CL data sets one (without it such a\n"
           "                           move is an error)\n"
           "  --blend TOL|exact        how far linuxcnc may round a corner off the path: G64 P TOL\n"
           "                           (default 0.01 mm, 0.0005 in); exact: G61\n"
           "  --arc-fit TOL            runs of CL points no circle record covers as G2/G3 where an\n"
           "                           arc stays within TOL of every point and chord (default the\n"
           "                           post tolerance, 0.001 mm, 0.0001 in); 0: every point a block\n"
           "  --line-numbers           N10, N20, ... before every block\n"
           "  --summary                after posting, print the lengths of cutting and rapid moves,\n"
           "                           the machining time, the tools used and the extents (of all\n"
           "                           the files; then each one's time)\n"
           "  --rapid F                rapid rate for the summary's time (default 5000 per minute)\n"
           "  --tool-change-time S     seconds a tool change takes, for the summary (default 10)\n"
           "  --help                   this text\n"
           "  --version                the version\n"
           "\n"
           "Exit status 0 when the G-code file is written (and the summary, with --summary), 1\n"
           "otherwise (no G-code is then left under its name): a CL file missing, empty, not CL\n"
           "data or given twice is refused, naming it. The mapping of every record is in\n"
           "docs/post.md.\n";
}


} // namespace vorl::post
