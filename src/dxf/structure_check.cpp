// A DXF file is pairs of lines, a group code and its value. The library trusts what it reads, so
// the pairs are checked here first: a file that is not made of them never reaches it.
#include "drawing_reader.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace vorl::dxf {

namespace {

// The carriage return goes too, so files with either kind of line ending read alike.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A line that holds a whole number of at most `digits` digits, blanks around it.
bool whole_number(std::string_view s, std::size_t digits, long& n)
{
    s = trimmed(s);
    // Blanks are already gone, so "  0" counts as one digit. The limit also keeps n from
    // overflowing: nine digits fit a 32-bit long.
    if (s.empty() || s.size() > digits)
        return false;
    n = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        n = n * 10 + (c - '0');
    }
    return true;
}

// A sign is not a digit, so a negative code is refused as well.
bool group_code(std::string_view s, long& code) { return whole_number(s, 4, code) && code <= 1071; }

// Counts an entity declares against what it holds: a polyline's vertices (90 and 10), a spline's
// knots, control and fit points (72/40, 73/10, 74/11).
struct EntityCounts {
    std::string kind;
    long line = 0;
    // -1 stands for a count the entity has not declared; such a count is not checked.
    long declared[4] = {-1, -1, -1, -1};
    long held[4] = {0, 0, 0, 0};
    std::string fault() const
    {
        static const char* what[4] = {"vertices", "knots", "control points", "fit points"};
        // Only too many is a fault: 5 vertices held against 4 declared is reported, 3 against 4
        // passes. The first kind over its count is the one named.
        for (int i = 0; i < 4; ++i)
            if (declared[i] >= 0 && held[i] > declared[i])
                return kind + " at line " + std::to_string(line) + " holds more " + what[i] + " (" +
                       std::to_string(held[i]) + ") than it declares (" + std::to_string(declared[i]) + ")";
        return {};
    }
};

} // namespace

// Returns the first fault found, or empty text when the pairs hold together.
std::string structure_fault(const std::string& text)
{
    static constexpr std::string_view binary_sentinel = "AutoCAD Binary DXF";
    if (text.compare(0, binary_sentinel.size(), binary_sentinel) == 0)
        return "a binary DXF drawing: save it as an ASCII DXF";
    if (text.find('\0') != std::string::npos)
        return "not a DXF drawing (it holds binary data)";
    std::vector<std::string_view> lines;
    // The lines are views into text, not copies, so they are good only as long as text is.
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        lines.push_back(rest.substr(0, nl));
        if (nl == std::string_view::npos)
            break;
        rest.remove_prefix(nl + 1);
    }
    // One blank line at the end is dropped; otherwise it would be taken for a group code. A second
    // one is still a fault.
    if (!lines.empty() && trimmed(lines.back()).empty())
        lines.pop_back();
    if (lines.empty())
        return "not a DXF drawing (the file is empty)";
    bool first = true;
    EntityCounts counts;
    // i is the index of the code and i + 1 that of its value. Messages count lines from 1, hence i
    // + 1 for the code and i + 2 for the value.
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        long code = 0;
        if (!group_code(lines[i], code))
            return first ? "not a DXF drawing (it does not begin with group codes)"
                         : "not a DXF drawing: line " + std::to_string(i + 1) + " should hold a group code";
        if (i + 1 >= lines.size())
            return "not a DXF drawing: the group code in line " + std::to_string(i + 1) + " has no value";
        const std::string_view value = trimmed(lines[i + 1]);
        // Comments (code 999) may stand before the first SECTION, so first stays true until
        // another code comes.
        if (first && code != 999) {
            if (code != 0 || value != "SECTION")
                return "not a DXF drawing (it does not begin with a SECTION)";
            first = false;
        }
        // Code 0 starts the next entity, which means the one before is complete: its counts are
        // checked before they are replaced.
        if (code == 0) {
            if (const std::string f = counts.fault(); !f.empty())
                return "damaged drawing: " + f;
            counts = EntityCounts{std::string(value), static_cast<long>(i + 1)};
            continue;
        }
        long n = 0;
        // The same codes mean other things in other entities, so they are counted only under these
        // two kinds.
        const bool lw = counts.kind == "LWPOLYLINE", spline = counts.kind == "SPLINE";
        const auto declare = [&](int k) {
            if (!whole_number(value, 9, n))
                return false;
            counts.declared[k] = n;
            return true;
        };
        // declare runs only when kind and code match, and is false for a value that is not a plain
        // whole number.
        if ((lw && code == 90 && !declare(0)) || (spline && code == 72 && !declare(1)) ||
            (spline && code == 73 && !declare(2)) || (spline && code == 74 && !declare(3)))
            return "damaged drawing: a bad count in line " + std::to_string(i + 2);
        if (lw && code == 10)
            ++counts.held[0];
        if (spline && code == 40)
            ++counts.held[1];
        if (spline && code == 10)
            ++counts.held[2];
        if (spline && code == 11)
            ++counts.held[3];
    }
    // The last entity has no code 0 after it when the file stops early, so it is checked here.
    if (const std::string f = counts.fault(); !f.empty())
        return "damaged drawing: " + f;
    return {};
}

} // namespace vorl::dxf
