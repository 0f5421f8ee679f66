// The command line of vorlsim, read with the shared option table: its values checked here.
#include "options.h"

#include "command_line.h"
#include "option_parser.h"

#include <ostream>
#include <sstream>

namespace vorl::sim {

namespace {

// Turns the arguments of vorlsim into an Options value, or into a refused line that carries one
// message. The shared parser first splits the arguments by the option table; then a loop checks
// each value and stores it, and the checks that involve two options or the inputs run once the
// loop is over. The first fault found ends the parse, so one message is reported at a time. Two
// small helpers take apart comma lists and drawing names. The help text is plain output and shares
// no state with the parse.
CommandLine error(const std::string& message) { return cli::refused_line<CommandLine>(message); }

// Numbers separated by commas, each a whole decimal number.
bool number_list(const std::string& text, std::vector<double>& numbers)
{
    // Cleared first, so the count the caller checks is that of this text alone. On a false return
    // the list may hold the numbers read before the bad one.
    numbers.clear();
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        double value = 0.0;
        if (!cli::number_argument(part, value))
            return false;
        numbers.push_back(value);
    }
    // getline gives no last empty part after a trailing comma: "10,2," yields just 10 and 2, so
    // the ending is looked at here. An empty text never enters the loop and is refused here as
    // well.
    return !text.empty() && text.back() != ',';
}

DrawingName drawing_name(const std::string& value)
{
    // DRAWING:LAYER, the layer after the last colon; a name without one is every layer.
    const auto colon = value.rfind(':');
    // A colon in front has no file name before it, so the whole value stays the file.
    // "plate.dxf:OUTER" gives plate.dxf and OUTER, "a:b:L" gives a:b and L, and "plate.dxf:" an
    // empty layer, which again means every layer.
    if (colon == std::string::npos || colon == 0)
        return {value, ""};
    return {value.substr(0, colon), value.substr(colon + 1)};
}

// Each name here needs its branch in parse_command_line: a name that takes a value and has none
// falls through to the last else and is stored as the part's depth.
constexpr cli::OptionSpec option_specs[] = {
    {"--cutter", cli::Takes::value}, {"--stock", cli::Takes::value},     {"--stock-dxf", cli::Takes::value}, {"--grid", cli::Takes::value},    {"--floor", cli::Takes::value},
    {"--part", cli::Takes::value},   {"--part-depth", cli::Takes::value}, {"--tolerance", cli::Takes::value}, {"--report", cli::Takes::value},  {"--picture", cli::Takes::value},
    {"--no-picture"},   {"--threads", cli::Takes::value}, {"--regions", cli::Takes::value},
};

} // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments)
{
    CommandLine line;
    Options& o = line.options;
    const cli::ParsedCommandLine parsed = cli::parse_command_line(option_specs, arguments);
    if (!parsed.error.empty())
        return error(parsed.error);
    // Answered before any value is checked or an input asked for, so "--help" works without a CL
    // data file. Help wins when both are given.
    if (parsed.help || parsed.version) {
        line.action = parsed.help ? CommandLine::Action::help : CommandLine::Action::version;
        return line;
    }
    const bool have_input = !parsed.operands.empty();
    // The order is kept, since the files cut the one stock in turn.
    o.inputs = parsed.operands;
    for (const cli::ParsedOption& option : parsed.options) {
        const std::string name(option.name);
        const std::string& value = option.value;
        if (name == "--no-picture") {
            o.no_picture = true;
            continue;
        }
        std::vector<double> numbers;
        double number = 0.0;
        if (name == "--cutter") {
            // With "10,5" the corner equals half the diameter and passes as a ball end; "10,6" is
            // refused.
            if (!number_list(value, numbers) || numbers.empty() || numbers.size() > 2 || !(numbers[0] > 0.0) ||
                (numbers.size() == 2 && (numbers[1] < 0.0 || numbers[1] > numbers[0] / 2.0)))
                return error("option '--cutter' needs D[,R]: a diameter above 0 and a corner radius from 0 to half "
                             "the diameter: '" + value + "'");
            o.cutter_diameter = numbers[0];
            // The corner is set along with the diameter even when left out, so whenever one
            // optional holds a value the other does too.
            o.cutter_corner = numbers.size() == 2 ? numbers[1] : 0.0;
        } else if (name == "--stock") {
            // The two corners of the box stand three places apart in the list. Equal values are
            // refused too, so the stock has an extent along each axis.
            if (!number_list(value, numbers) || numbers.size() != 6 || !(numbers[3] > numbers[0]) ||
                !(numbers[4] > numbers[1]) || !(numbers[5] > numbers[2]))
                return error("option '--stock' needs x0,y0,z0,x1,y1,z1 with each first value below its second: '" +
                             value + "'");
            o.stock = Stock{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]};
        } else if (name == "--stock-dxf" || name == "--part") {
            if (value.empty())
                return error("option '" + name + "' needs a drawing: DRAWING[:LAYER]");
            (name == "--part" ? o.part : o.stock_drawing) = drawing_name(value);
        } else if (name == "--regions") {
            if (value.empty())
                return error("option '--regions' needs a regions file");
            o.regions = value;
        } else if (name == "--report" || name == "--picture") {
            if (value.empty())
                return error("option '" + name + "' needs a file name");
            (name == "--report" ? o.report : o.picture) = value;
        } else if (name == "--threads") {
            // The range is tested before the cast, so a number too large for an int never reaches
            // it. 2.5 is refused because it differs from its whole part, 2.
            if (!cli::number_argument(value, number) || number < 1.0 || number > 256.0 || number != static_cast<int>(number))
                return error("option '--threads' needs a whole number from 1 to 256: '" + value + "'");
            o.threads = static_cast<int>(number);
        } else if (!cli::number_argument(value, number)) {
            // The options handled from here on take one plain number; the condition above has
            // already read it into `number` for the branches below.
            return error("option '" + name + "' needs a number: '" + value + "'");
        } else if (name == "--grid" || name == "--tolerance") {
            // Zero is refused for both. emplace() makes the optional grid hold a value and returns
            // a reference to it, so one assignment serves either target.
            if (!(number > 0.0))
                return error("option '" + name + "' needs a number above 0: '" + value + "'");
            (name == "--grid" ? o.grid.emplace() : o.tolerance) = number;
        } else if (name == "--floor") {
            // Any number will do, as a height may be negative or zero.
            o.floor = number;
        } else {
            // What remains is "--part-depth".
            o.part_depth = number;
        }
    }
    // These checks wait until every option is read, so the order on the command line doesn't
    // matter, and a bad value is reported before a missing file.
    if (!have_input)
        return error("no CL data file given");
    if (o.stock && o.stock_drawing)
        return error("options '--stock' and '--stock-dxf' both give the stock: one of them");
    // A regions name is never stored empty, so an empty string here means the option was not
    // given.
    if (o.part && !o.regions.empty())
        return error("options '--part' and '--regions' both give the part: one of them");
    if (o.part_depth && !o.part)
        return error("option '--part-depth' needs '--part'");
    // The action is still the default, run.
    return line;
}

// The defaults are written out by hand: the 4000000 cells repeat most_cells and the 0.01 repeats
// the tolerance in Options, so a change there needs one here.
void print_help(std::ostream& out)
{
    out << "Usage: vorlsim [options] FILE.CLF [FILE.CLF ...]\n"
           "Cuts the stock in the computer with the CL data file FILE.CLF and the cutters of the\n"
           "FILE.PRO beside it, and tells where the path makes a rapid into stock, cuts below the\n"
           "floor, gouges the part or leaves material uncut. Several files cut one stock in the\n"
           "order given, as vorlpost joins them: between two, the tool goes up to the clearance\n"
           "and across at rapid; each file's cutters come from its own .PRO.\n"
           "\n"
           "Options:\n"
           "  --cutter D[,R]           the cutter for every move: diameter and corner radius (0 flat,\n"
           "                           D/2 a ball end); without it the CUTR statements of FILE.PRO\n"
           "  --stock x0,y0,z0,x1,y1,z1  the stock block (default: around the cutting moves)\n"
           "  --stock-dxf DRAWING[:LAYER]  the stock: the closed outline of the drawing, from the\n"
           "                           lowest cut to the highest feed move\n"
           "  --grid STEP              the cell size (default: the finest within 4000000 cells)\n"
           "  --floor Z                the table or fixture: a cut below it is a fault\n"
           "  --part DRAWING[:LAYER]   the finished part's closed outline (inner chains are holes):\n"
           "                           gouges into it and material left joined to it\n"
           "  --part-depth Z           the part's bottom, down to which it is judged (default the\n"
           "                           stock's bottom)\n"
           "  --regions FILE           the regions a job meant to cut (PART.regions, written by\n"
           "                           vorldxf --job): material taken below each region's floor is\n"
           "                           a gouge, material left above it uncut; tabs are neither\n"
           "  --tolerance T            the depth a fault must pass (default 0.01)\n"
           "  --report FILE            the report as JSON as well (- for standard output)\n"
           "  --picture FILE           the picture (default PART.sim.png beside the first FILE.CLF,\n"
           "                           PART its name up to the first dot)\n"
           "  --no-picture             no picture\n"
           "  --threads N              threads that cut (default: the processors there are)\n"
           "  --help                   this text\n"
           "  --version                the version\n"
           "\n"
           "Exit status 0 when no fault is found, 2 when one is, 1 when the simulation could not\n"
           "run. The model and the report are described in docs/sim.md.\n";
}


} // namespace vorl::sim
