// The summary after posting: lengths, machining time, tools and extents.
#include "summary.h"

#include "console_format.h"
#include "post.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace vorl::post {

namespace {

std::string fixed(double value, int decimals) { return fmt::fixed_text(value, decimals); }

// Rounds to whole seconds before splitting, so a carry reaches the minutes and hours: 59.995 min
// is 3599.7 s, rounds to 3600 and reads 1:00:00, never 0:59:60.
std::string clock_time(double minutes)
{
    const long seconds = std::lround(minutes * 60.0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

} // namespace

// Reads low and high without looking at the any flag; print_summary tests that flag before it
// calls here.
std::string extents_text(const Extents& e, int decimals)
{
    constexpr char axes[3] = {'X', 'Y', 'Z'};
    std::string text;
    for (std::size_t k = 0; k < 3; ++k)
        text += std::string(k ? " " : "") + axes[k] + " " + fixed(e.low[k], decimals) + " to " + fixed(e.high[k], decimals);
    return text;
}

std::string minutes_text(double minutes) { return fixed(minutes, 2) + " min"; }

std::string clock_text(double minutes) { return clock_time(minutes); }

double machining_minutes(const Summary& s, const Options& o)
{
    // Cutting time is already in minutes; dwells and tool changes are in seconds, hence the 60.
    // Three changes at 10 s add 0.5 min. The rapid rate is a divisor, in length units per minute,
    // so it must not be zero.
    return s.cut_minutes + s.rapid_length / o.rapid + s.dwell_seconds / 60.0 + s.tool_changes * o.tool_change_time / 60.0;
}

double machining_minutes(const Post& p) { return machining_minutes(p.summary, p.options); }

void print_summary(const Post& p, const std::string& output, std::ostream& out)
{
    const Summary& s = p.summary;
    const bool mm = p.options.units == Units::mm;
    const std::string unit = mm ? "mm" : "in";
    // The same decimals prepare() sets for the G-code output, to be kept in step with it.
    const int decimals = mm ? 3 : 4;
    out << "Summary of " << output << " (" << p.options.dialect << ", " << (mm ? "mm" : "inch") << ")\n";
    out << "  cutting moves     " << fixed(s.cut_length, decimals) << " " << unit << ", " << fixed(s.cut_minutes, 2)
        << " min at the program's feeds\n";
    out << "  rapid moves       " << fixed(s.rapid_length, decimals) << " " << unit << ", "
        << fixed(s.rapid_length / p.options.rapid, 2) << " min at " << fixed(p.options.rapid, 0) << " " << unit
        << "/min\n";
    out << "  dwells            " << fixed(s.dwell_seconds, 1) << " s\n";
    out << "  tool changes      " << s.tool_changes << " at " << fixed(p.options.tool_change_time, 1) << " s\n";
    out << "  machining time    " << minutes_text(machining_minutes(p)) << " (" << clock_text(machining_minutes(p))
        << ")\n";
    out << "  tools used        ";
    if (s.tools.empty())
        out << "none named";
    for (std::size_t k = 0; k < s.tools.size(); ++k)
        out << (k ? ", " : "") << s.tools[k];
    out << "\n";
    if (s.extents.any) {
        out << "  extents           " << extents_text(s.extents, decimals) << "\n";
    } else {
        out << "  extents           no motion\n";
    }
    // Joined files: each one's share, the moves from the file before counted with it.
    if (p.options.inputs.size() < 2 || p.after_file.size() != p.options.inputs.size())
        return;
    // Each after_file entry is the running total post_pass stored after that file, so a file's
    // share is its entry less the one before: cutting lengths of 100 and 250 give shares of 100
    // and 150.
    Summary before;
    for (std::size_t k = 0; k < p.after_file.size(); ++k) {
        const Summary& after = p.after_file[k];
        // Only the figures that add up are subtracted; the tools and extents of own are not filled
        // in, and must not be printed from it.
        Summary own;
        own.cut_length = after.cut_length - before.cut_length;
        own.rapid_length = after.rapid_length - before.rapid_length;
        own.cut_minutes = after.cut_minutes - before.cut_minutes;
        own.dwell_seconds = after.dwell_seconds - before.dwell_seconds;
        own.tool_changes = after.tool_changes - before.tool_changes;
        const std::string& input = p.options.inputs[k];
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        std::string name = "  " + input.substr(input.rfind('/') + 1);
        // Pads to 20 columns; a longer name still gets one blank before the figures.
        name.resize(std::max<std::size_t>(name.size() + 1, 20), ' ');
        out << name << minutes_text(machining_minutes(own, p.options)) << ", cutting " << fixed(own.cut_length, decimals)
            << " " << unit << ", rapid " << fixed(own.rapid_length, decimals) << " " << unit << ", tool changes "
            << own.tool_changes << "\n";
        before = after;
    }
}

} // namespace vorl::post
