// The header of the G-code: title, source, date, how it was posted, tools, extents and time.
#include "header.h"

#include "clock.h"
#include "comments.h"
#include "dialects.h"
#include "post.h"
#include "post_records.h"
#include "summary.h"

#include <algorithm>
#include <cstdio>

namespace vorl::post {

namespace {

std::string posted_at()
{
    const clock::Date d = clock::current_date();
    const clock::TimeOfDay t = clock::current_time();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, t.hour, t.minute);
    return text;
}

std::string how_posted(const Post& p)
{
    const Options& o = p.options;
    const bool mm = o.units == Units::mm;
    std::string text = std::string(p.dialect->name) + ", " + (mm ? "mm" : "inch");
    if (p.dialect->path_blending)
        text += o.blend_exact ? ", G61" : ", G64 P" + p.out.format.text_of(o.blend ? *o.blend : mm ? 0.01 : 0.0005);
    if (o.arc_fit != p.tolerance)
        text += ", --arc-fit " + p.out.format.text_of(o.arc_fit);
    if (o.feed)
        text += ", --feed " + p.out.format.text_of(*o.feed);
    if (o.line_numbers)
        text += ", --line-numbers";
    return text;
}

// Each tool with the cutter of its first naming; a program that names none, the cutter of its
// first motion.
std::string tool_list(Post& p, const Summary& figures)
{
    std::string tools;
    for (const int tool : figures.tools) {
        const auto named = std::find_if(p.named_tools.begin(), p.named_tools.end(),
                                        [&](const NamedTool& t) { return t.tool == tool; });
        const std::optional<CutterChange> cutter =
            named == p.named_tools.end() ? std::nullopt : named->cutter;
        tools += (tools.empty() ? "" : ", ") + std::to_string(tool) + " " + cutter_text(p, cutter);
    }
    if (!tools.empty())
        return tools;
    return p.first_cutter ? "none named, the cutter " + cutter_text(p, p.first_cutter) : "none named";
}

} // namespace

void write_header(Post& p, const Summary& figures, double minutes)
{
    const int decimals = p.out.format.decimals;
    if (p.title && !p.title->empty()) {
        const int isn = p.isn;
        p.isn = p.title_isn;
        p.out.block(comment(p, "TITLE: ", *p.title));
        p.isn = isn;
    }
    // The file's name alone: the program reads the same however the post was run.
    for (const std::string& input : p.options.inputs)
        p.out.block(comment(p, "CL DATA: ", input.substr(input.rfind('/') + 1)));
    p.out.block(comment(p, "POSTED: ", posted_at()));
    p.out.block(comment(p, "FOR: ", how_posted(p)));
    p.out.block(comment(p, "TOOLS: ", tool_list(p, figures)));
    p.out.block(comment(p, "CUTS: ", figures.cut_extents.any ? extents_text(figures.cut_extents, decimals) : "none"));
    p.out.block(comment(p, "MACHINING TIME: ", minutes_text(minutes) + ", " + clock_text(minutes)));
}

} // namespace vorl::post
