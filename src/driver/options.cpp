// Reading vorl's command line: the shared option table, then what each option means to the run.
#include "options.h"

#include "option_parser.h"

#include "dialect_names.h"
#include "shell_words.h"

namespace vorl::driver {

// main prints this text as it stands, adding a line end only to the version line, so the last line
// here must keep its own. An option added to option_specs and apply_option needs its lines here by
// hand; nothing ties the three together.
const std::string_view usage_text =
    "Usage: vorl [OPTION...] PART.src\n"
    "   or: vorl [OPTION...] DRAWING.dxf\n"
    "Runs the part program PART.src through Section 1 (vorlsec1) and Section 2 (vorlsec2) and,\n"
    "when asked, the post processor (vorlpost) and the plotter (ORBISCO, headless). A drawing\n"
    "(a name ending in .dxf) is first made into the part program PART.src by vorldxf; a\n"
    "PART.src that vorldxf did not make from that drawing is never replaced. Each stage's\n"
    "console listing goes to a file beside its outputs; vorl prints one line per stage: what\n"
    "ran, its counts of errors and warnings (or how it ended: killed, refused) and the files\n"
    "it really wrote, and repeats the stage's warning lines on standard error. It stops after\n"
    "the first stage that reports errors and repeats that stage's error lines too.\n"
    "\n"
    "  --dxf-options OPTS   options for vorldxf, split into words as a shell would (quotes and\n"
    "                       backslash): '--profile --layer \"MILL: T1\"'; only with a drawing\n"
    "                       (vorl sets --program and --output)\n"
    "  --post DIALECT       post the CL data for linuxcnc (PART.ngc) or grbl (PART.nc)\n"
    "  --post-options OPTS  more options for vorlpost, split alike: '--units inch --feed 300'\n"
    "  --plot               draw the tool path into PPLOT1.PNG (and PPLOT.TEM), fitted (/FT)\n"
    "  --plot-options OPTS  plot options for ORBISCO, split alike: '/SC0.15 /PX20 /PY20';\n"
    "                       implies --plot\n"
    "  --sim[=OPTS]         simulate the cut with vorlsim into PART.sim.png after Section 2 (and\n"
    "                       the post); from a drawing its outline is the part (--part), for a\n"
    "                       job the regions it cut (--regions); a fault stops the run\n"
    "  --sim-options OPTS   options for vorlsim, split alike: '--stock 0,0,-5,40,40,0 --floor -5';\n"
    "                       implies --sim\n"
    "  --outdir DIR         write every output in DIR, created when missing (default: the\n"
    "                       folder of PART.src); the inputs are never written\n"
    "  --listing            print each stage's listing instead of writing it to a file\n"
    "  --keep-going         go on after a stage that reports errors\n"
    "  --strict             a stage's warnings stop the run as errors do\n"
    "  --help               show this text and end\n"
    "  --version            show the version and end\n"
    "\n"
    "Files, PART being the name of PART.src (or DRAWING.dxf) up to its first \".\": PART.src\n"
    "(drawing, listing PART.LD), PART.PRO and PART.CAN (Section 1, listing PART.L1), PART.CLF\n"
    "(Section 2, listing PART.L2), PART.ngc or PART.nc (post, listing PART.LG), PART.sim.png\n"
    "(simulation, listing PART.LS), PPLOT.TEM and PPLOT1.PNG (plotter, listing PART.LP).\n"
    "A job too big for one part program runs as the parts vorldxf lists in PART.job:\n"
    "PART-1.src, PART-2.src ... through both sections in turn, one post of them all, and the\n"
    "simulation (PART-1.sim.png) and picture (PART-1.plot.png) of each.\n"
    "The stage programs are taken from vorl's own folder, else from $PATH. One run of a part\n"
    "at a time: the lock .PART.vorl-lock in the output folder lasts as long as the run.\n"
    "Exit status: 0 when every stage ended with 0 errors, 2 when a stage reported errors (or\n"
    "warnings, with --strict), 1 when a program or file is missing, another run of the part is\n"
    "in progress, a stage could not run to its end or the console output could not be written.\n";

// Compares the last four characters without regard to case, so "PART.DXF" and "part.dxf" are both
// drawings and "part.dxf.src" is not. Only the name is looked at, never the file.
bool is_drawing(std::string_view source)
{
    constexpr std::string_view suffix = ".dxf";
    // A name shorter than the suffix has to leave here: the subtraction below is unsigned and
    // would wrap round, and substr throws on a start past the end.
    if (source.size() < suffix.size())
        return false;
    std::string_view end = source.substr(source.size() - suffix.size());
    // Only the source's letters are folded, as the suffix is already in small letters. The folding
    // covers A to Z and does not depend on the locale.
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if ((end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i]) != suffix[i])
            return false;
    return true;
}

namespace {

// What the command line parser accepts. Each name needs a branch in apply_option as well: one
// without it would be taken there and do nothing.
constexpr cli::OptionSpec option_specs[] = {
    {"--dxf-options", cli::Takes::value}, {"--post", cli::Takes::value},    {"--post-options", cli::Takes::value}, {"--plot"},
    {"--plot-options", cli::Takes::value}, {"--outdir", cli::Takes::value}, {"--listing"},           {"--keep-going"},
    {"--strict"},             {"--sim", cli::Takes::optional_value}, {"--sim-options", cli::Takes::value},
};

// Answers the problem with the option, empty when it was taken.
std::string apply_option(Options& options, std::string_view name, const std::string& value)
{
    // The options passed on are one argument each, split into words as a shell would.
    SplitWords split;
    // Splitting comes before the branches, so unbalanced words are refused in one place, under the
    // option's own name. --sim is listed because its name lacks the ending; a new option ending in
    // -options is split with no change here.
    if (name.ends_with("-options") || name == "--sim") {
        split = split_words(value);
        if (!split.problem.empty())
            return std::string(name) + ": " + split.problem;
    }
    if (name == "--dxf-options") {
        options.dxf_options_given = true;
        // A refusal half way leaves the earlier words in options, which does not matter:
        // parse_options then answers with the problem and no options at all.
        for (std::string& word : split.words) {
            // The drawing's program is the part program of the run, named by vorl in the output
            // folder; the drawing comes last, which a "--" among the options would spoil.
            std::string bare = word.substr(0, word.find('='));
            // The cut at "=" catches both spellings: "--output=x.src" gives "--output", and a word
            // without "=" stays whole, since substr takes everything when find meets nothing.
            if (bare == "--output" || word == "-o" || bare == "--program")
                return "--dxf-options cannot hold " + bare + ": vorl sets it (PART.src in the output folder)";
            if (word == "--")
                return "--dxf-options cannot hold --: vorl names the drawing last";
            options.dxf_options.push_back(std::move(word));
        }
    } else if (name == "--post") {
        // Checked here so that an unknown dialect is refused before any stage runs. A later --post
        // replaces an earlier one, while the words of a repeated -options option add up.
        if (find_dialect_name(value) == nullptr)
            return "--post takes " + dialect_choices() + ", not '" + value + "'";
        options.post_dialect = value;
    } else if (name == "--post-options") {
        for (std::string& word : split.words) {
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
        // Set even when the value splits into no words, so the option alone is enough to ask for
        // the plot. The words themselves go on unchecked.
        options.plot = true;
        for (std::string& word : split.words)
            options.plot_options.push_back(std::move(word));
    } else if (name == "--sim" || name == "--sim-options") {
        // --sim=OPTS is --sim-options OPTS in one word.
        options.sim = true;
        for (std::string& word : split.words) {
            // vorl names the picture beside the other outputs, and the CL data last.
            const std::string bare = word.substr(0, word.find('='));
            // For the word "--" bare is "--" too, so the message names the right word in all three
            // cases.
            if (bare == "--picture" || bare == "--no-picture" || word == "--")
                return "--sim-options cannot hold " + bare + ": vorl sets it (PART.sim.png in the output folder)";
            options.sim_options.push_back(std::move(word));
        }
    } else if (name == "--outdir") {
        // An empty value can still arrive, as from --outdir "" in a shell, and would name no
        // folder.
        if (value.empty())
            return "--outdir needs a folder name";
        options.outdir = value;
    } else if (name == "--listing") {
        options.listing = true;
    } else if (name == "--keep-going") {
        options.keep_going = true;
    } else if (name == "--strict") {
        options.strict = true;
    }
    // Reached by every option that was not refused; the empty string is what parse_options takes
    // as success.
    return {};
}

} // namespace

// Answers either options with an empty problem or a problem without options; main tells the two
// apart by options alone. The first problem met is the one reported, and options are judged before
// the operands.
ParsedOptions parse_options(const std::vector<std::string>& arguments)
{
    Options options;
    const cli::ParsedCommandLine line = cli::parse_command_line(option_specs, arguments);
    if (!line.error.empty())
        return {std::nullopt, line.error};
    options.help = line.help;
    options.version = line.version;
    for (const cli::ParsedOption& option : line.options) {
        std::string problem = apply_option(options, option.name, option.value);
        if (!problem.empty())
            return {std::nullopt, problem};
    }
    const std::vector<std::string>& files = line.operands;
    // Help and version need no part program, so they leave before the operands are counted. A
    // refused option has already returned above, even beside --help.
    if (options.help || options.version)
        return {options, {}};
    if (files.empty())
        return {std::nullopt, "no part program given"};
    if (files.size() > 1)
        return {std::nullopt, "one part program at a time ('" + files[0] + "', '" + files[1] + "')"};
    options.source = files[0];
    // This waits until the operand is known, as the option may stand before the file name. The
    // flag is tested and not the word list, so an empty --dxf-options with a part program is
    // refused too.
    if (options.dxf_options_given && !is_drawing(options.source))
        return {std::nullopt,
                "--dxf-options is for a drawing (DRAWING.dxf), not for the part program " + options.source};
    return {options, {}};
}

} // namespace vorl::driver
