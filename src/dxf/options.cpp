// The command line of vorldxf: the shared option table, then what each option means to the drawing.
#include "options.h"

#include "command_line.h"
#include "drawing_reader.h"
#include "job_options.h"
#include "names.h"
#include "option_parser.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace vorl::dxf {

namespace {

// Within what a drawing's coordinates may reach.
bool number_of(const std::string& text, double& value)
{
    // The size is tested only once the text has been accepted as a number. The comparison is also
    // false for a NaN or an infinity, so both are refused. Callers give up on a false return and
    // do not use value.
    return cli::number_argument(text, value) && std::fabs(value) <= 1.0e7;
}

// Only the message goes into the refused line, so the options gathered up to that point are not
// carried along with it.
CommandLine error(const std::string& message) { return cli::refused_line<CommandLine>(message); }

// A new option needs more than its row here: either a branch of its own in parse_command_line or,
// if it takes a value for the job, its name in job_valued. Without one it falls through to the
// last branch there and is read as a clearance. Help and version have no rows, as the parser
// reports them in fields of their own.
constexpr cli::OptionSpec option_specs[] = {
    {"--output", cli::Takes::value, 'o'}, {"--layer", cli::Takes::value},      {"--names", cli::Takes::value},
    {"--side", cli::Takes::value},        {"--cutter", cli::Takes::value},     {"--start", cli::Takes::value},
    {"--depth", cli::Takes::value},       {"--clearance", cli::Takes::value},  {"--direction", cli::Takes::value},
    {"--feed", cli::Takes::value},        {"--profile", cli::Takes::optional_value}, {"--program"},
    {"--job"},                            {"--top", cli::Takes::value},        {"--drill-max", cli::Takes::value},
    {"--drill-depth", cli::Takes::value}, {"--peck", cli::Takes::value},       {"--step", cli::Takes::value},
    {"--plunge-feed", cli::Takes::value}, {"--drill-tools", cli::Takes::value}, {"--finish", cli::Takes::value},
    {"--tabs", cli::Takes::value},        {"--ramp", cli::Takes::value},
    {"--pocket", cli::Takes::value},      {"--pocket-depth", cli::Takes::value}, {"--stepover", cli::Takes::value},
};

// Tells which options have their text handed unread to job_option_value. --job itself is not among
// them, being a plain switch that the loop deals with earlier.
bool is_job_option(std::string_view name)
{
    static constexpr std::string_view job_valued[] = {"--top",  "--drill-max",   "--drill-depth", "--peck",
                                                      "--step", "--plunge-feed", "--drill-tools", "--finish",
                                                      "--tabs", "--ramp",
                                                      "--pocket", "--pocket-depth", "--stepover"};
    for (std::string_view v : job_valued)
        if (name == v)
            return true;
    return false;
}

} // namespace

// Works in three stages: the shared parser splits the arguments by the table, the loop checks and
// stores each option by itself, and the tests after the loop judge how the options go together.
// Those last tests must wait for the end, because the options may come in any order. No drawing is
// opened here.
CommandLine parse_command_line(const std::vector<std::string>& arguments)
{
    CommandLine line;
    Options& o = line.options;
    // These record that something was given, for the tests after the loop.
    bool have_cutter = false, job_options_given = false;
    const cli::ParsedCommandLine parsed = cli::parse_command_line(option_specs, arguments);
    if (!parsed.error.empty())
        return error(parsed.error);
    // With three or more words, only the first two are quoted and looked at for the hint.
    if (parsed.operands.size() > 1) {
        CommandLine wrong =
            error("one drawing at a time: '" + parsed.operands[0] + "' and '" + parsed.operands[1] + "'");
        // "--profile OUTLINE" for "--profile=OUTLINE": the layer cannot follow after a blank.
        for (std::size_t k = 0; k < 2; ++k)
            for (const cli::ParsedOption& option : parsed.options)
                if (option.name == "--profile" && !option.has_value &&
                    option.position + 1 == parsed.operand_positions[k]) {
                    // With "--profile OUTLINE part.dxf" k is 0, so OUTLINE is noted as the layer
                    // and 1 - k picks part.dxf as the drawing. Whether the drawing really has such
                    // a layer is left to refusal_text.
                    wrong.stray_layer = parsed.operands[k];
                    wrong.stray_drawing = parsed.operands[1 - k];
                }
        return wrong;
    }
    if (!parsed.operands.empty())
        o.input = parsed.operands[0];
    // Help wins when both are asked for. The loop below still runs, so a wrong value is refused
    // even beside a request for help.
    if (parsed.help)
        line.action = CommandLine::Action::help;
    else if (parsed.version)
        line.action = CommandLine::Action::version;
    for (const cli::ParsedOption& option : parsed.options) {
        const std::string_view name = option.name;
        const std::string& value = option.value;
        if (name == "--job") {
            o.job = true;
            continue;
        }
        if (name == "--program") {
            o.program = true;
            continue;
        }
        if (name == "--profile") {
            // The layer is optional, so it is only taken in the form --profile=LAYER.
            o.profile = true;
            o.profile_layer = value;
            // A bare --profile passes and means the only closed chain. An equals sign with nothing
            // after it is refused, or it would look the same as no layer at all.
            if (option.has_value && value.empty())
                return error("option '--profile=' needs a layer name");
            continue;
        }
        double number = 0.0;
        if (is_job_option(name)) {
            // The job's options are checked and stored in one call; an empty answer means the
            // value was taken.
            if (const std::string why = job_option_value(std::string(name), value, o.job_options); !why.empty())
                return error(why);
            // Only noted for now, since --job may still follow later on the line.
            job_options_given = true;
            continue;
        }
        if (name == "--output") {
            if (value.empty())
                return error("option '--output' needs a file name");
            o.output = value;
        } else if (name == "--layer") {
            o.layer = value;
        } else if (name == "--names") {
            // The letters are tried on a name book that is then dropped, so that a wrong choice is
            // refused here. Only the text is kept in the options.
            NameBook probe;
            if (const std::string why = probe.choose(value); !why.empty())
                return error("--names: " + why);
            o.names = value;
        } else if (name == "--side") {
            if (value != "outside" && value != "inside")
                return error("option '--side' takes outside or inside, not '" + value + "'");
            // The test above has left just two possible words, so one comparison settles it:
            // outside gives false.
            o.contour.inside = value == "inside";
        } else if (name == "--direction") {
            if (value != "climb" && value != "conventional")
                return error("option '--direction' takes climb or conventional, not '" + value + "'");
            o.contour.climb = value == "climb";
        } else if (name == "--cutter") {
            // Zero and negative diameters fail here, while one of 20000000 already fails in
            // number_of.
            if (!number_of(value, number) || !(number > 0.0))
                return error("option '--cutter' needs a diameter above 0: '" + value + "'");
            o.contour.cutter = number;
            have_cutter = true;
        } else if (name == "--start") {
            // The first comma divides the text: "12.5,-3" gives x = 12.5 and y = -3. Anything
            // after a second comma stays in the part for y. Both numbers go into locals first, so
            // the start is set only when both are good.
            const auto comma = value.find(',');
            double x = 0.0, y = 0.0;
            if (comma == std::string::npos || !number_of(value.substr(0, comma), x) ||
                !number_of(value.substr(comma + 1), y))
                return error("option '--start' needs X,Y: '" + value + "'");
            o.contour.start = {x, y};
            // The origin is a valid start, so the coordinates alone could not show that one was
            // given.
            o.contour.has_start = true;
        } else if (name == "--feed") {
            if (!number_of(value, number) || !(number > 0.0))
                return error("option '--feed' needs a feed above 0: '" + value + "'");
            o.contour.feed = number;
        } else if (name == "--depth") {
            // No sign test here, as the part surface may lie at or below zero.
            if (!number_of(value, number))
                return error("option '--depth' needs a number: '" + value + "'");
            o.contour.depth = number;
        } else {
            // This branch does not look at the name: --clearance is the one option of the table
            // not dealt with above.
            if (!number_of(value, number) || !(number > 0.0))
                return error("option '--clearance' needs a height above 0: '" + value + "'");
            o.contour.clearance = number;
        }
    }
    // Help and version leave before the tests below, so they need neither a drawing nor a matching
    // set of options.
    if (line.action != CommandLine::Action::run)
        return line;
    if (o.input.empty())
        return error("no drawing given");
    // This must come before the profile tests: a job takes --cutter and --feed without --profile,
    // which the last of them would refuse.
    if (o.job)
        return job_command_line(line, have_cutter);
    if (job_options_given)
        return error("--top, --step, --finish, --tabs, --ramp, --plunge-feed, the pocket and drill options belong to a job: give --job too");
    if (o.profile && !have_cutter)
        return error("a profile needs the cutter: give --cutter D");
    // The feed needs no flag of its own, since the loop stores only feeds above 0.
    if (!o.profile && (have_cutter || o.contour.has_start || o.contour.feed > 0.0))
        return error("--cutter, --start and --feed belong to a profile: give --profile too");
    return line;
}

// Opens the drawing only when parsing noted a stray word; any other refusal returns its message
// unchanged.
std::string refusal_text(const CommandLine& line)
{
    if (line.stray_layer.empty())
        return line.message;
    const Drawing on_layer = read_drawing(line.stray_drawing, line.stray_layer);
    // The hint is given only when the drawing could be read and has something on that layer.
    // Otherwise the word may just as well have been a second drawing, and the plain message
    // stands.
    if (!on_layer.fault.empty() || on_layer.entities.empty())
        return line.message;
    // For the example above this gives: one drawing at a time: 'OUTLINE' and 'part.dxf': did you
    // mean --profile=OUTLINE?
    return line.message + ": did you mean --profile=" + line.stray_layer + "?";
}

void print_help(std::ostream& out)
{
    // The pieces join into one string, so each line must carry its own line end. Names and
    // defaults are written out by hand, so a change to option_specs or to a default has to be
    // repeated here.
    out << "Usage: vorldxf [options] DRAWING.dxf\n"
           "Writes the geometry of a DXF drawing as part-program statements and, for a closed\n"
           "outline, the contour that cuts around it.\n"
           "\n"
           "Options:\n"
           "  -o, --output FILE          the statements to FILE (default: standard output)\n"
           "  --layer NAME               only the entities on layer NAME\n"
           "  --names P=A,L=K,...        the first letter of the names of points (P), lines (L),\n"
           "                             circles (C) and splines (S)\n"
           "  --profile[=LAYER]          after the geometry, a contour around the closed chain on\n"
           "                             LAYER (without LAYER: the only closed chain)\n"
           "  --side outside|inside      the side of the outline the cutter runs on (default outside)\n"
           "  --cutter D                 the cutter diameter (needed with --profile)\n"
           "  --start X,Y                the start point (default: beside the outline)\n"
           "  --depth Z                  the part surface, the plane z = Z (default 0)\n"
           "  --clearance H              the start height above the depth (default 10)\n"
           "  --feed F                   the cutting feed of the contour (FED/F; default: none)\n"
           "  --direction climb|conventional\n"
           "                             climb: the cutter to the left of its travel (default)\n"
           "  --job                      the whole part: holes drilled, cutouts and outlines cut (see\n"
           "                             below); needs --cutter, --depth and --feed\n"
           "  --program                  a whole part program (PNO first, FIN last); without it the\n"
           "                             statements are for GET\n"
           "  --help                     this text\n"
           "  --version                  the version\n"
           "\n"
           "With --job every closed chain is sorted by nesting: the outermost is an outline cut\n"
           "outside, a chain inside it a cutout cut inside, a chain inside a cutout a part again;\n"
           "circles up to the drill size are holes. --depth is the part's bottom, --clearance the\n"
           "travel height above its top. A job too big for one part program is written, with\n"
           "--program and -o PART.src, as PART-1.src, PART-2.src ... to run in turn, listed in\n"
           "PART.job.\n"
           "  --top Z                    the part's top (default 0)\n"
           "  --step S                   each profile in passes of at most S (default: one pass)\n"
           "  --finish A                 the passes leave A on the walls, one more pass at the\n"
           "                             depth takes it off (default: none)\n"
           "  --tabs N[,W[,H]]           N holding tabs of width W (default: the cutter diameter)\n"
           "                             and height H (default: a third of the part) on the\n"
           "                             outlines' last passes\n"
           "  --ramp ANGLE               enter each pass at the cutting feed at most ANGLE degrees\n"
           "                             down: round a helix in pockets and round cutouts where\n"
           "                             one fits, else to and fro along the approach (default:\n"
           "                             straight down at the plunge feed)\n"
           "  --plunge-feed F            the feed into the material from above and of the drills\n"
           "                             (default: half the feed)\n"
           "  --drill-max D              circles up to diameter D are holes (default: the cutter)\n"
           "  --drill-depth Z            the holes' bottom (default: the part's)\n"
           "  --peck Q                   holes deeper than Q drilled in pecks of Q\n"
           "  --drill-tools T,T,...      the drills' tool numbers, smallest drill first (default:\n"
           "                             counted on from the cutter's, 1)\n"
           "  --pocket LAYER[,LAYER]     the chains on these layers are pockets, the chains inside\n"
           "                             them islands left standing\n"
           "  --pocket-depth Z           the pockets' floor (needed with --pocket)\n"
           "  --stepover S               between a pocket's loops (default: 40% of the cutter)\n"
           "\n"
           "Exit status: 0 written, 1 a wrong command line, or the drawing could not be read or\n"
           "turned into statements.\n";
}

} // namespace vorl::dxf
