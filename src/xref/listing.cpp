// The paged listing file of vorlxrf: headers with date and time, source lines, cross references.
#include "listing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace vorl::xref {

namespace {

// SOURCE_DATE_EPOCH is honoured only as a plain non-negative number of seconds.
bool epoch_from_environment(std::time_t& seconds)
{
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    // The first character must be a digit because strtoll itself would skip leading blanks and
    // take a sign; an empty value fails here too.
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // errno catches a number too large for long long, and *end catches trailing characters, so
    // "12x" is refused as a whole instead of being read as 12.
    if (errno != 0 || *end != '\0')
        return false;
    seconds = static_cast<std::time_t>(value);
    return true;
}

// Expects 0 to 99: with a blank as lead, 7 gives " 7" and 12 gives "12"; a hundreds digit would be
// dropped.
std::string two_digits(int value, char lead)
{
    std::string field(2, lead);
    field[1] = static_cast<char>('0' + value % 10);
    if (value >= 10)
        field[0] = static_cast<char>('0' + value / 10 % 10);
    return field;
}

std::string number_text(LineNumber number) { return std::to_string(number); }

// Right-justified in width columns; a number too wide for them keeps one blank before it, so
// that neighbouring numbers never run together.
std::string number_field(LineNumber number, std::size_t width)
{
    std::string digits = number_text(number);
    // In 5 columns 123 becomes "  123", while 12345 takes the other path and fills six columns.
    if (digits.size() < width)
        return std::string(width - digits.size(), ' ') + digits;
    return ' ' + digits;
}

std::string line_prefix(LineNumber number)
{
    std::string digits = number_text(number);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), ' ');
    return digits + ":\t";
}

} // namespace

std::tm header_clock()
{
    std::tm when{};
    std::time_t seconds = 0;
    if (epoch_from_environment(seconds)) {
        // UTC keeps the header the same in every time zone.
        gmtime_r(&seconds, &when);
    } else {
        seconds = std::time(nullptr);
        localtime_r(&seconds, &when);
    }
    return when;
}

std::string header_date(const std::tm& when)
{
    // tm_mon counts from 0 and tm_year from 1900, so month 0 of year 124 prints as " 1" and "24".
    return two_digits(when.tm_mon + 1, ' ') + "-" + two_digits(when.tm_mday, '0') + "-" +
           two_digits((when.tm_year + 1900) % 100, '0');
}

std::string header_time(const std::tm& when)
{
    return two_digits(when.tm_hour, ' ') + ":" + two_digits(when.tm_min, '0') + ":" + two_digits(when.tm_sec, '0');
}

std::string first_header_line(std::string_view file_name)
{
    return "  VORL Cross Reference of: " + std::string(file_name);
}

std::string second_header_line(const std::tm& when)
{
    return "  Date: " + header_date(when) + "   Time: " + header_time(when) + "\t\t\t\tPage: ";
}

std::string expand_tabs(std::string_view text)
{
    std::string expanded;
    expanded.reserve(text.size());
    for (char c : text) {
        if (c == '\t') {
            // The blank comes before the test, so a tab already on a stop still advances: after
            // "ab" it adds 6 blanks, after 8 characters it adds 8.
            do
                expanded += ' ';
            while (expanded.size() % 8 != 0);
        } else {
            expanded += c;
        }
    }
    return expanded;
}

// New headers show from the next start_page on; the current page and the page number stay as they
// are.
void Listing::set_headers(std::string first, std::string second)
{
    first_header_ = std::move(first);
    second_header_ = std::move(second);
}

void Listing::start_page()
{
    ++page_;
    lines_ = 0;
    if (!first_page_)
        out_ << '\f';
    first_page_ = false;
    out_ << first_header_ << '\n' << second_header_ << page_ << "\n\n";
}

void Listing::count_line()
{
    // Testing before counting means that a full page starts no successor until a 61st line comes.
    // Call this before writing the line, or the header would follow it. It does not open the first
    // page, since lines_ starts at 0; the caller does that with start_page.
    if (lines_ >= page_lines)
        start_page();
    ++lines_;
}

void Listing::list_source_line(LineNumber number, std::string_view text)
{
    // A piece cut from a long line, or a last line without one, still ends its listing line.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    count_line();
    if (!narrow_) {
        out_ << line_prefix(number) << text << '\n';
        return;
    }
    std::string expanded = expand_tabs(text);
    // The first listing line holds 70 characters; with its newline the text must be shorter.
    if (expanded.size() + 1 <= static_cast<std::size_t>(narrow_width)) {
        out_ << line_prefix(number) << expanded << '\n';
        return;
    }
    out_ << line_prefix(number) << std::string_view(expanded).substr(0, narrow_width) << '\n';
    // The remainder is counted separately, so it may fall on the next page. It is not split again:
    // 200 characters give 70 and 130, and exactly 70 leave a second line with only the tab.
    count_line();
    out_ << '\t' << std::string_view(expanded).substr(narrow_width) << '\n';
}

void Listing::list_symbol(std::string_view name, const std::vector<LineNumber>& lines)
{
    constexpr std::size_t name_columns = 12;
    constexpr std::size_t number_columns = 5;
    std::string line(name);
    // The max keeps a name longer than 12 characters whole; its numbers then start further right
    // on that first line.
    line.resize(std::max(line.size(), name_columns), ' ');
    std::size_t on_line = 0;
    for (LineNumber number : lines) {
        // The line is written only when another number needs room, so 12 numbers give one line and
        // 13 give two. The write after the loop puts out the last line, or the name alone when
        // there are no numbers.
        if (on_line == static_cast<std::size_t>(references_per_line)) {
            count_line();
            out_ << line << '\n';
            line.assign(name_columns, ' ');
            on_line = 0;
        }
        line += number_field(number, number_columns);
        ++on_line;
    }
    count_line();
    out_ << line << '\n';
}

void Listing::list_cross_reference(const SymbolTable& symbols)
{
    symbols.for_each(
        [this](const std::string& name, const std::vector<LineNumber>& lines) { list_symbol(name, lines); });
}

} // namespace vorl::xref
