// A DXF file is pairs of lines, a group code and its value. The library trusts what it reads, so
// the pairs are checked here first, in one pass over the text as it was read: a file that is not
// made of them, or whose numbers are not numbers, never reaches it.
#include "drawing_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace vorl::drawing {

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A line that holds a whole number of at most `digits` digits, blanks around it.
bool whole_number(std::string_view s, std::size_t digits, long& n)
{
    s = trimmed(s);
    if (s.empty() || s.size() > digits)
        return false;
    n = 0;
    for (char c : s) {
        if (!is_digit(c))
            return false;
        n = n * 10 + (c - '0');
    }
    return true;
}

bool group_code(std::string_view s, long& code) { return whole_number(s, 4, code) && code <= 1071; }

// What a group code's value is, by the ranges of the DXF reference.
enum class ValueKind { text, real, integer };

ValueKind kind_of(long code)
{
    const auto in = [code](long first, long last) { return code >= first && code <= last; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return ValueKind::real;
    if (in(60, 99) || in(160, 179) || in(270, 299) || in(370, 389) || in(400, 409) || in(420, 429) || in(440, 459) ||
        in(1060, 1071))
        return ValueKind::integer;
    return ValueKind::text;
}

// A decimal number as the DXF reference writes them: a sign, digits with at most one point, an
// exponent. Everything else (nan, inf, hexadecimal, trailing letters, nothing) is refused, and so
// is a value beyond what a double holds.
bool decimal_number(std::string_view s, bool whole)
{
    std::size_t p = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-'))
        ++p;
    const std::size_t first = p;
    std::size_t digits = 0;
    while (p < s.size() && is_digit(s[p]))
        ++p, ++digits;
    if (!whole && p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && is_digit(s[p]))
            ++p, ++digits;
    }
    if (digits == 0)
        return false;
    if (!whole && p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        if (p < s.size() && (s[p] == '+' || s[p] == '-'))
            ++p;
        std::size_t exponent = 0;
        while (p < s.size() && is_digit(s[p]))
            ++p, ++exponent;
        if (exponent == 0)
            return false;
    }
    if (p != s.size())
        return false;
    if (whole)
        return digits <= 18;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data() + first, s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

// A value for a message: short, and only what can be printed.
std::string shown(std::string_view s)
{
    constexpr std::size_t most_shown = 20;
    std::string text;
    for (char c : s.substr(0, most_shown))
        text += (c >= ' ' && c <= '~') ? c : '?';
    return "'" + text + (s.size() > most_shown ? "...'" : "'");
}

std::string at_line(std::size_t line) { return "line " + std::to_string(line); }

// Counts an entity declares against what it holds: a polyline's vertices (90 and 10), a spline's
// knots, control and fit points (72/40, 73/10, 74/11).
struct EntityCounts {
    std::string kind;
    std::size_t line = 0;
    long declared[4] = {-1, -1, -1, -1};
    long held[4] = {0, 0, 0, 0};
    std::string fault() const
    {
        static const char* what[4] = {"vertices", "knots", "control points", "fit points"};
        for (int i = 0; i < 4; ++i)
            if (declared[i] >= 0 && held[i] > declared[i])
                return kind + " at line " + std::to_string(line) + " holds more " + what[i] + " (" +
                       std::to_string(held[i]) + ") than it declares (" + std::to_string(declared[i]) + ")";
        return {};
    }
};

// The lines of the text, one after the other; a cut line is written back shorter in place
// (the write position never passes the read position), so the text is never copied.
class LineCursor {
public:
    explicit LineCursor(std::string& text) : text_(text) {}
    bool at_end() const { return read_ >= text_.size(); }
    std::size_t number() const { return number_; }
    std::size_t written() const { return write_; }
    // The next line, without its line feed.
    std::string_view next()
    {
        const char* base = text_.data();
        const void* nl = std::memchr(base + read_, '\n', text_.size() - read_);
        const std::size_t end =
            nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : text_.size();
        line_begin_ = read_;
        line_end_ = end;
        read_ = nl != nullptr ? end + 1 : end;
        ++number_;
        return {base + line_begin_, line_end_ - line_begin_};
    }
    // The line just read goes on to the library, its first `keep` characters only.
    void keep(std::size_t keep)
    {
        const std::size_t n = std::min(keep, line_end_ - line_begin_);
        if (write_ != line_begin_)
            std::memmove(text_.data() + write_, text_.data() + line_begin_, n);
        write_ += n;
        text_[write_++] = '\n';
    }
    void keep_whole() { keep(line_end_ - line_begin_); }
    // Everything from here on is left out.
    void finish() { text_.resize(write_); }
    bool only_blanks_follow() const { return trimmed_all(std::string_view(text_).substr(read_)).empty(); }

private:
    static std::string_view trimmed_all(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
            s.remove_prefix(1);
        return s;
    }
    std::string& text_;
    std::size_t read_ = 0, write_ = 0, number_ = 0, line_begin_ = 0, line_end_ = 0;
};

} // namespace

std::string check_text_part(std::string_view part, bool first)
{
    static constexpr std::string_view binary_sentinel = "AutoCAD Binary DXF";
    if (first && part.substr(0, binary_sentinel.size()) == binary_sentinel)
        return "a binary DXF drawing: save it as an ASCII DXF";
    if (std::memchr(part.data(), '\0', part.size()) != nullptr)
        return "not a DXF drawing (it holds binary data)";
    return {};
}

std::string check_structure(std::string& text, DrawingText& out)
{
    if (std::string fault = check_text_part(text, true); !fault.empty())
        return fault;
    // Every line then ends in a line feed, which is where a cut line's own goes.
    if (!text.empty() && text.back() != '\n')
        text.push_back('\n');
    LineCursor lines(text);
    bool first = true, any = false;
    EntityCounts counts;
    out.marks.clear();
    while (!lines.at_end()) {
        const std::string_view code_line = lines.next();
        // A last line of blanks ends the file as well as a line feed does.
        if (lines.at_end() && trimmed(code_line).empty())
            break;
        long code = 0;
        if (code_line.size() > longest_library_line || !group_code(code_line, code))
            return first ? "not a DXF drawing (it does not begin with group codes)"
                         : "not a DXF drawing: " + at_line(lines.number()) + " should hold a group code";
        lines.keep_whole();
        if (lines.at_end())
            return "not a DXF drawing: the group code in " + at_line(lines.number()) + " has no value";
        const std::string_view raw = lines.next();
        const std::string_view value = trimmed(raw);
        any = true;
        if (first && code != 999) {
            if (code != 0 || value != "SECTION")
                return "not a DXF drawing (it does not begin with a SECTION)";
            first = false;
        }
        const ValueKind kind = kind_of(code);
        if (kind != ValueKind::text && raw.size() > longest_library_line) {
            return at_line(lines.number()) + " holds a number longer than " + std::to_string(longest_library_line) +
                   " characters";
        } else if (kind != ValueKind::text) {
            if (!decimal_number(value, kind == ValueKind::integer))
                return "damaged drawing: " + at_line(lines.number()) + " should hold " +
                       (kind == ValueKind::integer ? "a whole number" : "a decimal number") + ", not " + shown(value);
            lines.keep_whole();
        } else if (raw.size() <= longest_library_line) {
            lines.keep_whole();
        } else if (code == 0 || code == 2 || code == 8) {
            // Names the import uses: cut, they would name another layer or block.
            return at_line(lines.number()) + " holds a " + (code == 8 ? "layer name" : "name") + " longer than " +
                   std::to_string(longest_library_line) + " characters";
        } else {
            // Text the import does not use (an MTEXT value, a comment): its start is enough.
            lines.keep(longest_library_line);
        }
        if (code == 0) {
            if (const std::string f = counts.fault(); !f.empty())
                return "damaged drawing: " + f;
            counts = EntityCounts{std::string(value), lines.number() - 1};
            out.marks.push_back({lines.written() - raw.size() - 1, lines.written(), lines.number() - 1});
            if (value == "EOF") {
                if (!lines.only_blanks_follow())
                    out.warnings.push_back("the drawing goes on after its end (EOF at " + at_line(lines.number() - 1) +
                                           "): the rest is ignored");
                break;
            }
            continue;
        }
        long n = 0;
        const bool lw = counts.kind == "LWPOLYLINE", spline = counts.kind == "SPLINE";
        const auto declare = [&](int k) {
            if (!whole_number(value, 9, n))
                return false;
            counts.declared[k] = n;
            return true;
        };
        if ((lw && code == 90 && !declare(0)) || (spline && code == 72 && !declare(1)) ||
            (spline && code == 73 && !declare(2)) || (spline && code == 74 && !declare(3)))
            return "damaged drawing: a bad count in " + at_line(lines.number());
        if (lw && code == 10)
            ++counts.held[0];
        if (spline && code == 40)
            ++counts.held[1];
        if (spline && code == 10)
            ++counts.held[2];
        if (spline && code == 11)
            ++counts.held[3];
        // The library takes a POLYLINE's elevation for 0: it is noted here, where the value is seen.
        if (counts.kind == "POLYLINE" && code == 30) {
            double z = 0.0;
            const std::string_view digits = value.front() == '+' ? value.substr(1) : value;
            std::from_chars(digits.data(), digits.data() + digits.size(), z);
            if (!(std::fabs(z) <= flat_z))
                out.marks.back().elevated = true;
        }
    }
    if (!any)
        return "not a DXF drawing (the file is empty)";
    if (first)
        return "not a DXF drawing (it does not begin with a SECTION)";
    lines.finish();
    if (const std::string f = counts.fault(); !f.empty())
        return "damaged drawing: " + f;
    return {};
}

} // namespace vorl::drawing
