// A job's options: values that make sense alone, then together.
#include "job_options.h"

#include "command_line.h"
#include "contour_start.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace vorl::dxf {

namespace {

// Within what a drawing's coordinates may reach.
bool value_of(const std::string& text, double& value)
{
    // The bound also turns away a NaN, since its comparison is false.
    return cli::number_argument(text, value) && std::fabs(value) <= 1.0e7;
}

// A ramp this steep is a plunge.
constexpr double steepest_ramp = 45.0;
// More tabs than this hold nothing better and only slow the cut.
constexpr long most_tabs = 100;
// Tool numbers as a machine's magazine has them.
constexpr long highest_tool = 9999;

} // namespace

// Checks one value alone and stores it; whatever depends on other options waits for
// job_command_line, as the options may come in any order. A list refused midway may already have
// changed job.
std::string job_option_value(const std::string& name, const std::string& value, JobOptions& job)
{
    double v = 0.0;
    if (name == "--drill-tools") {
        job.drill_tools.clear();
        std::stringstream list(value);
        std::string item;
        while (std::getline(list, item, ',')) {
            char* end = nullptr;
            const long tool = std::strtol(item.c_str(), &end, 10);
            // Text after the digits stops strtol before the end of the item, so "3x" is refused. A
            // number too big for a long comes back as the largest long and fails the upper limit.
            if (item.empty() || *end != '\0' || tool < 1 || tool > highest_tool)
                return "option '--drill-tools' needs tool numbers from 1 to " + std::to_string(highest_tool) +
                       ": '" + value + "'";
            job.drill_tools.push_back(static_cast<int>(tool));
        }
        // getline gives no item after a last comma, so "1,2," would pass as "1,2" without the look
        // at the value's end. An empty value leaves the list empty, which is tested first because
        // back() needs a character.
        if (job.drill_tools.empty() || value.back() == ',')
            return "option '--drill-tools' needs tool numbers from 1 to " + std::to_string(highest_tool) + ": '" +
                   value + "'";
        return {};
    }
    if (name == "--tabs") {
        // N[,W[,H]]
        std::stringstream list(value);
        std::string item;
        std::vector<std::string> items;
        while (std::getline(list, item, ','))
            items.push_back(item);
        char* end = nullptr;
        const long n = items.empty() ? 0 : std::strtol(items[0].c_str(), &end, 10);
        const std::string usage = "option '--tabs' needs N[,W[,H]]: a count from 1 to " +
                                  std::to_string(most_tabs) + ", a width and a height above 0: '" + value + "'";
        // The order matters: end is still null when there are no items, and the test for that
        // comes before it is read.
        if (items.empty() || items.size() > 3 || items[0].empty() || *end != '\0' || n < 1 || n > most_tabs ||
            value.back() == ',')
            return usage;
        job.tabs = static_cast<int>(n);
        // "4,6,2" gives 4 tabs 6 wide and 2 high. With "4" alone both sizes stay 0, which
        // job_command_line replaces with its defaults, and sizes from an earlier --tabs are
        // dropped.
        double w = 0.0, h = 0.0;
        if (items.size() > 1 && (!value_of(items[1], w) || !(w > 0.0)))
            return usage;
        if (items.size() > 2 && (!value_of(items[2], h) || !(h > 0.0)))
            return usage;
        job.tab_width = w;
        job.tab_height = h;
        return {};
    }
    if (name == "--pocket") {
        job.pocket_layers.clear();
        std::stringstream list(value);
        std::string item;
        while (std::getline(list, item, ','))
            if (!item.empty())
                job.pocket_layers.push_back(item);
        // An empty name between two commas is passed over, but a comma at either end is refused.
        if (job.pocket_layers.empty() || value.back() == ',' || value.front() == ',')
            return "option '--pocket' needs layer names: '" + value + "'";
        return {};
    }
    // These are levels, so zero and negative values are allowed. That is why the two depths need a
    // flag: a given 0 could not be told from none.
    if (name == "--top" || name == "--drill-depth" || name == "--pocket-depth") {
        if (!value_of(value, v))
            return "option '" + name + "' needs a number: '" + value + "'";
        if (name == "--top") {
            job.top = v;
        } else if (name == "--pocket-depth") {
            job.pocket_depth = v;
            job.has_pocket_depth = true;
        } else {
            job.drill_depth = v;
            job.has_drill_depth = true;
        }
        return {};
    }
    // From here on the values are sizes, feeds or angles, where 0 in JobOptions means not given; a
    // typed 0 is therefore refused.
    if (!value_of(value, v) || !(v > 0.0))
        return "option '" + name + "' needs a value above 0: '" + value + "'";
    // The last branch takes whatever name is not tested before it as the peck, so a new option
    // needs its own branch above that one.
    if (name == "--step")
        job.step = v;
    else if (name == "--finish")
        job.finish = v;
    else if (name == "--ramp") {
        if (!(v < steepest_ramp))
            return "option '--ramp' needs an angle above 0 and below " + std::to_string(int(steepest_ramp)) +
                   " degrees: '" + value + "'";
        job.ramp = v;
    }
    else if (name == "--stepover")
        job.stepover = v;
    else if (name == "--plunge-feed")
        job.plunge_feed = v;
    else if (name == "--drill-max")
        job.drill_max = v;
    else
        job.peck = v;
    return {};
}

// Fills in the job from the contour's options and returns the line, turned into an error at the
// first check that fails. Needs every option already read. The order counts: defaults are worked
// out from values copied or checked just before them.
CommandLine job_command_line(CommandLine line, bool have_cutter)
{
    Options& o = line.options;
    JobOptions& job = o.job_options;
    auto error = [&](const std::string& message) {
        line.action = CommandLine::Action::error;
        line.message = message;
        return line;
    };
    if (o.profile)
        return error("--job and --profile are two ways of cutting: give one");
    if (o.contour.inside || o.contour.has_start)
        return error("--side and --start belong to a profile: a job finds the sides from the nesting");
    if (!have_cutter)
        return error("a job needs the cutter: give --cutter D");
    if (!(o.contour.feed > 0.0))
        return error("a job needs the cutting feed: give --feed F");
    job.cutter = o.contour.cutter;
    job.depth = o.contour.depth;
    job.feed = o.contour.feed;
    job.clearance = o.contour.clearance;
    job.climb = o.contour.climb;
    // 0 means no plunge feed was given: a feed of 300 then plunges at 150.
    if (!(job.plunge_feed > 0.0))
        job.plunge_feed = job.feed / 2.0;
    // Z grows upwards, so the bottom must be the smaller number. The tab sizes below rely on the
    // height being above 0 after this.
    if (!(job.depth < job.top))
        return error("a job needs the part's bottom below its top (" + number(job.top) + "): give --depth Z");
    if (job.tabs > 0) {
        if (!(job.tab_width > 0.0))
            job.tab_width = job.cutter;
        if (!(job.tab_height > 0.0))
            job.tab_height = (job.top - job.depth) / 3.0;
        // Only a height the user gave can fail: with top 0 and depth -6 the default is 2, while a
        // given 6 would reach the full height and is refused.
        if (!(job.tab_height < job.top - job.depth))
            return error("tabs of height " + number(job.tab_height) + " are not below the part's height (" +
                         number(job.top - job.depth) + ")");
    }
    // The flag is tested and not the depth, because a floor at 0 is valid under a higher top.
    if (!job.pocket_layers.empty() && !job.has_pocket_depth)
        return error("pockets need their floor: give --pocket-depth Z");
    if (job.has_pocket_depth && job.pocket_layers.empty())
        return error("--pocket-depth needs the pockets' layers: give --pocket LAYER");
    if (job.has_pocket_depth && !(job.pocket_depth < job.top))
        return error("--pocket-depth " + number(job.pocket_depth) + " is not below the top (" + number(job.top) + ")");
    // A cutter of 6 allows a stepover up to 3. The 0 of an option not given passes and leaves the
    // choice to default_stepover.
    if (job.stepover > job.cutter / 2.0)
        return error("--stepover " + number(job.stepover) + " leaves material between a pocket's loops: give at most the cutter radius (" +
                     number(job.cutter / 2.0) + ")");
    if (job.has_drill_depth && !(job.drill_depth < job.top))
        return error("--drill-depth " + number(job.drill_depth) + " is not below the top (" + number(job.top) + ")");
    return line;
}

} // namespace vorl::dxf
