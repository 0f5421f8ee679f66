// Reading vorl's command line: long options, each value in the next argument or after "=".
#include "options.h"

namespace vorl::driver {

const std::string_view usage_text =
    "Usage: vorl [OPTION...] PART.src\n"
    "   or: vorl [OPTION...] DRAWING.dxf\n"
    "Runs the part program PART.src through Section 1 (vorlsec1) and Section 2 (vorlsec2) and,\n"
    "when asked, the post processor (vorlpost) and the plotter (ORBISCO, headless). A drawing\n"
    "(a name ending in .dxf) is first made into the part program PART.src by vorldxf. Each\n"
    "stage's console listing goes to a file beside its outputs; vorl prints one line per stage:\n"
    "what ran, the files it wrote and its error count. It stops after the first stage that\n"
    "reports errors and repeats that stage's error lines on standard error.\n"
    "\n"
    "  --dxf-options OPTS   options for vorldxf, split at blanks: '--profile --cutter 8'; only\n"
    "                       with a drawing (vorl sets --program and --output)\n"
    "  --post DIALECT       post the CL data for linuxcnc (PART.ngc) or grbl (PART.nc)\n"
    "  --post-options OPTS  more options for vorlpost, split at blanks: '--units inch --feed 300'\n"
    "  --plot               draw the tool path into PPLOT1.PNG (and PPLOT.TEM), fitted (/FT)\n"
    "  --plot-options OPTS  plot options for ORBISCO, split at blanks: '/SC0.15 /PX20 /PY20';\n"
    "                       implies --plot\n"
    "  --sim[=OPTS]         simulate the cut with vorlsim into PART.sim.png after Section 2 (and\n"
    "                       the post), OPTS split at blanks: '--stock 0,0,-5,40,40,0 --floor -5';\n"
    "                       a drawing's outline is the part (--part); faults stop the run\n"
    "  --outdir DIR         write every output in DIR, created when missing (default: the\n"
    "                       folder of PART.src); the inputs are never written\n"
    "  --listing            print each stage's listing instead of writing it to a file\n"
    "  --keep-going         go on after a stage that reports errors\n"
    "  --help               show this text and end\n"
    "  --version            show the version and end\n"
    "\n"
    "Files, PART being the name of PART.src (or DRAWING.dxf) up to its first \".\": PART.src\n"
    "(drawing, listing PART.LD), PART.PRO and PART.CAN (Section 1, listing PART.L1), PART.CLF\n"
    "(Section 2, listing PART.L2), PART.ngc or PART.nc (post, listing PART.LG), PART.sim.png\n"
    "(simulation, listing PART.LS), PPLOT.TEM and PPLOT1.PNG (plotter, listing PART.LP).\n"
    "The stage programs are taken from vorl's own folder, else from $PATH.\n"
    "Exit status: 0 when every stage ended with 0 errors, 2 when a stage reported errors, 1 when\n"
    "a program or file is missing or a stage could not run to its end.\n";

bool is_drawing(std::string_view source)
{
    constexpr std::string_view suffix = ".dxf";
    if (source.size() < suffix.size())
        return false;
    std::string_view end = source.substr(source.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if ((end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i]) != suffix[i])
            return false;
    return true;
}

std::vector<std::string> split_at_blanks(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t position = 0;
    for (;;) {
        position = text.find_first_not_of(" \t", position);
        if (position == std::string_view::npos)
            return words;
        std::size_t end = text.find_first_of(" \t", position);
        words.emplace_back(
            text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position));
        position = end;
    }
}

namespace {

// optional: a value only after "=".
enum class Takes { nothing, value, optional };

struct OptionRow {
    std::string_view name;
    Takes takes;
};

constexpr OptionRow option_rows[] = {
    {"--dxf-options", Takes::value}, {"--post", Takes::value},         {"--post-options", Takes::value},
    {"--plot", Takes::nothing},      {"--plot-options", Takes::value}, {"--outdir", Takes::value},
    {"--listing", Takes::nothing},   {"--keep-going", Takes::nothing}, {"--help", Takes::nothing},
    {"--version", Takes::nothing},   {"--sim", Takes::optional},
};

const OptionRow* find_option(std::string_view name)
{
    for (const OptionRow& row : option_rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

// Answers the problem with the option, empty when it was taken.
std::string apply_option(Options& options, std::string_view name, const std::string& value)
{
    if (name == "--dxf-options") {
        options.dxf_options_given = true;
        for (std::string& word : split_at_blanks(value)) {
            // The drawing's program is the part program of the run, named by vorl in the output
            // folder; the drawing comes last, which a "--" among the options would spoil.
            std::string bare = word.substr(0, word.find('='));
            if (bare == "--output" || word == "-o" || bare == "--program")
                return "--dxf-options cannot hold " + bare + ": vorl sets it (PART.src in the output folder)";
            if (word == "--")
                return "--dxf-options cannot hold --: vorl names the drawing last";
            options.dxf_options.push_back(std::move(word));
        }
    } else if (name == "--post") {
        if (value != "linuxcnc" && value != "grbl")
            return "--post takes linuxcnc or grbl, not '" + value + "'";
        options.post_dialect = value;
    } else if (name == "--post-options") {
        for (std::string& word : split_at_blanks(value)) {
            // vorl names the output itself, beside the other outputs.
            if (word == "--output" || word.starts_with("--output=") || word == "--dialect" ||
                word.starts_with("--dialect="))
                return "--post-options cannot hold " + word.substr(0, word.find('=')) +
                       ": vorl sets it (use --post and --outdir)";
            options.post_options.push_back(std::move(word));
        }
    } else if (name == "--plot") {
        options.plot = true;
    } else if (name == "--plot-options") {
        options.plot = true;
        for (std::string& word : split_at_blanks(value))
            options.plot_options.push_back(std::move(word));
    } else if (name == "--sim") {
        options.sim = true;
        for (std::string& word : split_at_blanks(value)) {
            // vorl names the picture beside the other outputs, and the CL data last.
            const std::string bare = word.substr(0, word.find('='));
            if (bare == "--picture" || bare == "--no-picture" || word == "--")
                return "--sim cannot hold " + bare + ": vorl sets it (PART.sim.png in the output folder)";
            options.sim_options.push_back(std::move(word));
        }
    } else if (name == "--outdir") {
        if (value.empty())
            return "--outdir needs a folder name";
        options.outdir = value;
    } else if (name == "--listing") {
        options.listing = true;
    } else if (name == "--keep-going") {
        options.keep_going = true;
    } else if (name == "--help") {
        options.help = true;
    } else if (name == "--version") {
        options.version = true;
    }
    return {};
}

} // namespace

ParsedOptions parse_options(const std::vector<std::string>& arguments)
{
    Options options;
    std::vector<std::string> files;
    bool options_end = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_end || !argument.starts_with("-") || argument == "-") {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_end = true;
            continue;
        }
        std::size_t equals = argument.find('=');
        std::string_view name = std::string_view(argument).substr(0, equals);
        const OptionRow* row = find_option(name);
        if (!row)
            return {std::nullopt, "unknown option " + std::string(name)};
        std::string value;
        if (row->takes == Takes::value) {
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return {std::nullopt, std::string(name) + " needs a value"};
        } else if (row->takes == Takes::optional) {
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
        } else if (equals != std::string::npos) {
            return {std::nullopt, std::string(name) + " takes no value"};
        }
        std::string problem = apply_option(options, name, value);
        if (!problem.empty())
            return {std::nullopt, problem};
    }
    if (options.help || options.version)
        return {options, {}};
    if (files.empty())
        return {std::nullopt, "no part program given"};
    if (files.size() > 1)
        return {std::nullopt, "one part program at a time ('" + files[0] + "', '" + files[1] + "')"};
    options.source = files[0];
    if (options.dxf_options_given && !is_drawing(options.source))
        return {std::nullopt,
                "--dxf-options is for a drawing (DRAWING.dxf), not for the part program " + options.source};
    return {options, {}};
}

} // namespace vorl::driver
