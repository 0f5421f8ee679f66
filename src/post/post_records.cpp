// What the post-processor, text and control records become.
#include "post_records.h"

#include "comments.h"
#include "dialects.h"
#include "post.h"
#include "vocab_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace vorl::post {

namespace {

// Turns post-processor, text and control records into G-code blocks, comments or changes to the
// machine state in Post. The run picks a routine from the dialect's table by the record's subtype
// and calls it with p.isn already set. Parameters are read as slots of two words, each holding a
// real or a minor word, and minor words are compared as vocabulary indexes. Records a routine
// cannot map go to post_unmapped. Some effects wait for the next motion: the rapid mark, and the
// spindle restart that change_tool requests and resume_spindle writes.
int minor_of(Token code) { return code::vocabulary_index(code); }

} // namespace

// The statement's text of a text record: its bytes after the word and "/", trimmed.
std::string record_text(const cl::ClRecord& r)
{
    // Each 16-bit word holds two characters, low byte first: 0x4241 gives "AB".
    std::string text;
    for (int k = 1; k <= r.n; ++k) {
        const auto w = static_cast<std::uint16_t>(r.word(k));
        text.push_back(static_cast<char>(w & 0xFF));
        text.push_back(static_cast<char>(w >> 8));
    }
    const auto slash = text.find('/');
    if (slash != std::string::npos)
        text.erase(0, slash + 1);
    // Done before trimming, so that NUL padding at the end goes too. A line break left inside
    // would split the block in two.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\0'; }, ' ');
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

namespace {

// The first real among a record's slots, counted from `from`.
std::optional<double> first_real(const cl::ClRecord& r, int from = 1)
{
    for (int k = from; k <= r.n / 2; ++k)
        if (!r.slot_is_minor(k))
            return r.real(k);
    return std::nullopt;
}

bool whole_number(double value, int& number)
{
    // The negated comparison also rejects NaN, and the bound keeps the cast within int. 12.0
    // passes; 2.5, -1 and 1000000 do not.
    if (!(std::abs(value) < 1.0e6) || value != std::floor(value) || value < 0.0)
        return false;
    number = static_cast<int>(value);
    return true;
}

void spindle_words(Post& p)
{
    p.spindle_said_off = false;
    p.out.block(join_words(
        {p.speed ? p.out.speed_word(*p.speed) : std::string(), p.spindle == Spindle::clockwise ? "M3" : "M4"}));
}

} // namespace

void Post::warn(const std::string& word, const std::string& text)
{
    if (warned.insert({file, isn, word}).second && messages != nullptr)
        *messages << "vorlpost: warning: " << file_label << "ISN " << isn << ": " << text << "\n";
}

bool Post::fail(const std::string& text)
{
    return error.fail(file_label + "ISN " + std::to_string(isn) + ": " + text);
}

bool Post::holds(double value, const std::string& what)
{
    if (out.format.holds(value))
        return true;
    if (value != value)
        return fail(what + " is not a number: the CL data is damaged");
    char largest[32];
    std::snprintf(largest, sizeof largest, "%g", NumberFormat::largest_steps * out.format.resolution());
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", value);
    return fail(what + " of " + shown + " is beyond the G-code's numbers (at most " + largest + ")");
}

void Extents::extend(const Point& p)
{
    if (!any) {
        low = high = p;
        any = true;
        return;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
    }
}

std::string record_word(const Post& p, const cl::ClRecord& r)
{
    const int major = code::major_base + r.subtype;
    const std::string word = p.vocabulary.word_of(major);
    return word.empty() ? "WORD " + std::to_string(major) : word;
}

namespace {

constexpr int bmill_kind_part_surface = 51;

} // namespace

std::string statement_text(const Post& p, const cl::ClRecord& r)
{
    const std::string word = record_word(p, r);
    std::string values;
    const auto add = [&values](const std::string& value) {
        if (!values.empty())
            values.push_back(',');
        values += value;
    };
    int first_slot = 1;
    if (r.type == cl::type_post && r.subtype == cl::subtype_bmill) {
        // A ball mill record starts with two integer words: its kind and its slot count.
        if (r.n >= 2) {
            add(std::to_string(r.word(1)));
            add(std::to_string(r.word(2)));
        }
        first_slot = 2;
    }
    // A ball mill record of kind 51 ends with the part surface's modifier: the minor word's code
    // itself (799 for TO), not an ordinal, and a second word that means nothing (the listing
    // shows both as integers).
    const bool modifier_slot_last = r.type == cl::type_post && r.subtype == cl::subtype_bmill && r.n >= 2 &&
                                    r.word(1) == bmill_kind_part_surface;
    for (int k = first_slot; k <= r.n / 2; ++k) {
        if (modifier_slot_last && k == r.n / 2) {
            const std::string name = p.vocabulary.word_of(r.word(2 * k - 1));
            add(name.empty() ? std::to_string(r.word(2 * k - 1)) : name);
            add(std::to_string(r.word(2 * k)));
        } else if (r.slot_is_minor(k)) {
            const int minor = code::minor_base + r.slot_minor(k);
            const std::string name = p.vocabulary.word_of(minor);
            add(name.empty() ? "WORD " + std::to_string(minor) : name);
        } else {
            add(p.out.format.text_of(r.real(k)));
        }
    }
    return word + "/" + values;
}

void write_preamble(Post& p)
{
    if (p.preamble_out)
        return;
    p.preamble_out = true;
    p.out.block(join_words({p.options.units == Units::mm ? "G21" : "G20", std::string(p.dialect->preamble)}));
    if (p.dialect->path_blending) {
        // What the part can bear off its path at a corner the controller rounds to keep its speed.
        const double blend = p.options.blend ? *p.options.blend : p.options.units == Units::mm ? 0.01 : 0.0005;
        p.out.block(p.options.blend_exact ? "G61" : "G64 P" + p.out.format.text_of(blend));
    }
}

namespace {

void text_comment(Post& p, const cl::ClRecord& r, std::string_view label)
{
    const std::string text = record_text(r);
    if (!text.empty())
        p.out.block(comment(p, label, text));
}

// A record as its statement, as a comment: the word and its "/" lead.
std::string record_comment(Post& p, const std::string& statement)
{
    const auto slash = statement.find('/');
    return comment(p, std::string_view(statement).substr(0, slash + 1), std::string_view(statement).substr(slash + 1));
}

} // namespace

void post_title(Post& p, const cl::ClRecord& r) { text_comment(p, r, "TITLE: "); }

void post_remark(Post& p, const cl::ClRecord& r) { text_comment(p, r, "PPR: "); }

void post_insert(Post& p, const cl::ClRecord& r)
{
    const std::string text = record_text(r);
    if (text.empty())
        return;
    if (accepts_text(*p.dialect, text)) {
        p.out.block(text);
        return;
    }
    p.warn("INS", "INS/ " + text + ": " + std::string(p.dialect->name) +
                      " cannot read it (a word it does not know, or more than 79 characters); written as a comment");
    p.out.block(comment(p, "INS/ ", text));
}

void post_feed(Post& p, const cl::ClRecord& r)
{
    for (int k = 1; k <= r.n / 2; ++k)
        if (r.slot_is_minor(k) && r.slot_minor(k) != minor_of(code::per_minute)) {
            post_unmapped(p, r);
            return;
        }
    const auto feed = first_real(r);
    if (feed && !p.holds(*feed, "FED"))
        return;
    if (!feed || !(*feed > 0.0)) {
        post_unmapped(p, r);
        return;
    }
    p.feed = *feed;
}

void post_spindle(Post& p, const cl::ClRecord& r)
{
    std::optional<double> speed;
    std::optional<Spindle> turn;
    bool stop = false, restart = false;
    for (int k = 1; k <= r.n / 2; ++k) {
        if (!r.slot_is_minor(k)) {
            if (speed) {
                post_unmapped(p, r);
                return;
            }
            speed = r.real(k);
            if (!p.holds(*speed, "SPN"))
                return;
            continue;
        }
        const int word = r.slot_minor(k);
        if (word == minor_of(code::revolutions))
            continue;
        if (word == minor_of(code::clw))
            turn = Spindle::clockwise;
        else if (word == minor_of(code::ccw))
            turn = Spindle::counter_clockwise;
        else if (word == minor_of(code::spindle_stop) || word == minor_of(code::off))
            stop = true;
        else if (word == minor_of(code::on))
            restart = true;
        else {
            post_unmapped(p, r);
            return;
        }
    }
    // The spindle is stated here: a restart left from a tool change is not wanted any more.
    p.spindle_resume = false;
    if (stop) {
        p.out.block("M5");
        p.spindle = Spindle::off;
        p.spindle_said_off = true;
        return;
    }
    if (speed) {
        if (!(*speed > 0.0)) {
            post_unmapped(p, r);
            return;
        }
        p.speed = *speed;
    }
    if (turn)
        p.spindle = *turn;
    else if (speed || restart)
        p.spindle = p.spindle == Spindle::off ? Spindle::clockwise : p.spindle;
    if (p.spindle == Spindle::off)
        return;
    spindle_words(p);
}

void post_coolant(Post& p, const cl::ClRecord& r)
{
    const int flood = [&] {
        int ordinal = 0, length = 0;
        return p.vocabulary.find_word("FLOOD,", p.vocabulary.section2_start, ordinal, length) ? ordinal : -1;
    }();
    const int mist = [&] {
        int ordinal = 0, length = 0;
        return p.vocabulary.find_word("MIST,", p.vocabulary.section2_start, ordinal, length) ? ordinal : -1;
    }();
    if (r.n != 2 || !r.slot_is_minor(1)) {
        post_unmapped(p, r);
        return;
    }
    const int word = r.slot_minor(1);
    if (word == minor_of(code::on) || word == flood) {
        p.out.block("M8");
        p.coolant = true;
        p.coolant_said_off = false;
    } else if (word == mist) {
        p.out.block("M7");
        p.coolant = true;
        p.coolant_said_off = false;
    } else if (word == minor_of(code::off)) {
        p.out.block("M9");
        p.coolant = false;
        p.coolant_said_off = true;
    } else {
        post_unmapped(p, r);
    }
}

namespace {

// Reports a bad record itself through post_unmapped, so a caller that gets false just returns.
// post_length_offset uses it for offset numbers too.
bool tool_number_of(Post& p, const cl::ClRecord& r, int& tool)
{
    const auto value = first_real(r);
    if (r.n != 2 || !value || !whole_number(*value, tool)) {
        post_unmapped(p, r);
        return false;
    }
    return true;
}

// Counts every change but lists each tool once, in order of first use: tools 1, 2, 1 give three
// changes and the list 1, 2.
void count_tool(Post& p, int tool)
{
    ++p.summary.tool_changes;
    if (std::find(p.summary.tools.begin(), p.summary.tools.end(), tool) == p.summary.tools.end())
        p.summary.tools.push_back(tool);
}

// A naming of the tool: the first pass keeps it, its cutter to come with the next motion; the
// second reads what the first found.
const NamedTool& name_tool(Post& p, int tool)
{
    if (p.tools_named == p.named_tools.size()) {
        p.named_tools.push_back({tool, std::nullopt});
        p.cutter_awaited = true;
    }
    return p.named_tools[p.tools_named++];
}

// G43 H n, unless it is the offset in force.
void length_offset(Post& p, int offset)
{
    if (p.length_offset == offset)
        return;
    p.length_offset = offset;
    p.out.block("G43 H" + std::to_string(offset));
}

// The spindle stops for the change (M6 stops it; a manual change needs it stopped); the cut
// after it expects it turning as before. It starts again at the next motion, not here: the new
// tool's SPN usually follows, and the new tool must not first spin at the old one's speed.
void change_tool(Post& p, const cl::ClRecord& r, bool by_pause)
{
    int tool = 0;
    if (!tool_number_of(p, r, tool))
        return;
    // A file joined after another may load the tool that one left in the spindle: it is there.
    const bool kept = p.tool_kept == tool;
    p.tool_kept.reset();
    if (kept)
        return;
    p.tool_loaded = tool;
    const bool turning = p.spindle != Spindle::off;
    p.out.block(comment(p, "TOOL ", std::to_string(tool) + ": " + cutter_text(p, name_tool(p, tool).cutter)));
    if (!by_pause) {
        // The new tool's length offset before its first move, as the tool table holds it: the
        // offset in force belongs to the tool that went out.
        p.out.block("T" + std::to_string(tool) + " M6");
        p.length_offset.reset();
        length_offset(p, tool);
    } else
        p.out.block(join_words({turning ? "M5" : "", "M0 " + comment(p, "LOAD TOOL ", std::to_string(tool))}));
    if (by_pause && turning)
        p.spindle_said_off = true;
    count_tool(p, tool);
    if (turning)
        p.spindle_resume = true;
}

} // namespace

void take_cutter(Post& p)
{
    if (p.motion_seen && !p.cutter_awaited)
        return;
    std::optional<CutterChange> in_force;
    if (const CutterChange c = cutter_at(p.cutters, p.isn); c.diameter > 0.0f)
        in_force = c;
    if (!p.motion_seen)
        p.first_cutter = in_force;
    if (p.cutter_awaited)
        p.named_tools.back().cutter = in_force;
    p.motion_seen = true;
    p.cutter_awaited = false;
}

std::string cutter_text(Post& p, const std::optional<CutterChange>& cutter)
{
    if (!cutter)
        return "D not known";
    return "D" + p.out.format.text_of(cutter->diameter) + " R" + p.out.format.text_of(cutter->corner);
}

void resume_spindle(Post& p)
{
    if (!p.spindle_resume)
        return;
    p.spindle_resume = false;
    if (p.spindle != Spindle::off) {
        p.out.block(p.spindle == Spindle::clockwise ? "M3" : "M4");
        p.spindle_said_off = false;
    }
}

void post_tool_change(Post& p, const cl::ClRecord& r) { change_tool(p, r, false); }

void post_tool_change_by_pause(Post& p, const cl::ClRecord& r) { change_tool(p, r, true); }

void post_tool_select(Post& p, const cl::ClRecord& r)
{
    int tool = 0;
    if (!tool_number_of(p, r, tool))
        return;
    name_tool(p, tool);
    p.out.block("T" + std::to_string(tool));
    if (std::find(p.summary.tools.begin(), p.summary.tools.end(), tool) == p.summary.tools.end())
        p.summary.tools.push_back(tool);
}

void post_length_offset(Post& p, const cl::ClRecord& r)
{
    int offset = 0;
    if (!tool_number_of(p, r, offset))
        return;
    length_offset(p, offset);
}

void post_as_comment(Post& p, const cl::ClRecord& r) { p.out.block(record_comment(p, statement_text(p, r))); }

void post_dwell(Post& p, const cl::ClRecord& r)
{
    const auto seconds = first_real(r);
    if (seconds && !p.holds(*seconds, record_word(p, r)))
        return;
    if (r.n != 2 || !seconds || *seconds < 0.0) {
        post_unmapped(p, r);
        return;
    }
    p.out.block("G4 P" + p.out.format.text_of(*seconds));
    p.summary.dwell_seconds += *seconds;
}

void post_stop(Post& p, const cl::ClRecord&) { p.out.block("M0"); }

void post_optional_stop(Post& p, const cl::ClRecord&) { p.out.block("M1"); }

void post_end(Post& p, const cl::ClRecord&)
{
    if (p.ended)
        return;
    if (p.cycle_block_out) {
        p.out.block(std::string(p.dialect->cycles.cancel));
        p.out.motion.clear();
    }
    p.cycle_block_out = false;
    // A file that another follows ends no program: the spindle, coolant and tool run on into it.
    if (!p.last_file)
        return;
    // Each state said once: what the file last said stays said. A state it never said is said
    // here, whatever the CL data did, so the machine stops whatever it was doing before.
    p.out.block(join_words({p.spindle_said_off ? "" : "M5", p.coolant_said_off ? "" : "M9"}));
    p.out.block("M2");
    p.spindle = Spindle::off;
    p.coolant = false;
    p.ended = true;
}

// Writes nothing; the mark waits in Post for the motion that follows.
void post_rapid(Post& p, const cl::ClRecord&) { p.rapid_next = true; }

void post_nothing(Post&, const cl::ClRecord&) {}

void post_unmapped(Post& p, const cl::ClRecord& r)
{
    const std::string text = statement_text(p, r);
    p.out.block(record_comment(p, text));
    const auto slash = text.find('/');
    p.warn(text.substr(0, slash),
           text + " has no mapping in " + std::string(p.dialect->name) + "; written as a comment");
}

} // namespace vorl::post
