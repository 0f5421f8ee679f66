// The canon print statement: entries by name or all of them, in the fixed listing layout.
#include "canon_print.h"

#include "console_format.h"
#include "undefined_names.h"
#include "vocab_codes.h"

#include <cstdio>
#include <ostream>

namespace vorl::sec1 {

namespace {

constexpr int value_width = 10;
constexpr int value_decimals = 5;

std::string type_text(Word type)
{
    // The step through 16 bits holds the text to four hex digits and a blank; a negative word
    // widened directly would gain leading F digits.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(static_cast<std::uint16_t>(type)));
    return buffer;
}

// Matrices print in their rows of four, splines a point of five values to a line.
int values_per_line(Word type)
{
    // The high byte of the type decides: 1024 to 1279 is hex 0400 to 04FF, 1280 to 1535 is 0500 to
    // 05FF. The low byte has no influence on the layout.
    auto word = static_cast<std::uint16_t>(type);
    if (word >= 1024 && word <= 1279)
        return 4;
    if (word >= 1280 && word <= 1535)
        return 5;
    return 6;
}

bool is_spline_type(Word type)
{
    auto word = static_cast<std::uint16_t>(type);
    return word >= 1280 && word <= 1535;
}

// Upper-case names only: generated names and every other name above "Z" stay out of the listing.
bool is_listed(Token name) { return token::is_name(name) && token::name_letter(name) <= 'Z'; }

void print_entry(const CanonEntry& entry, std::ostream& out) { out << format_canon_entry(entry); }

// The named entry; a spline itself rather than the reference that fetching it gives.
void print_named(Token name, GeometryContext& geometry, std::ostream& out)
{
    CanonEntry entry;
    // A missing name ends only its own listing; print_names goes on with the next one.
    if (!fetch_entry(geometry.canon, geometry.reference, name, entry)) {
        report_not_in_canon(geometry.errors, name);
        return;
    }
    // A two-value spline entry whose first word is the requested name itself stands for the full
    // spline, and its second word is the canon index to read that from. If the first word is
    // another name, the entry is printed as a reference.
    if (is_spline_type(entry.type()) && entry.value_count() == 2 && entry.words[2] == static_cast<Word>(name)) {
        CanonEntry spline;
        if (geometry.canon.entry_at(entry.words[3], spline))
            print_entry(spline, out);
        return;
    }
    print_entry(entry, out);
}

void print_names(const Statement& statement, GeometryContext& geometry, std::ostream& out)
{
    ArgumentReader args = geometry.reader(statement);
    // Names sit at even positions and separators at odd ones: in PRT/P1,P2 the names are tokens 2
    // and 4, the comma 3 and the line feed 5. Each name is printed before its separator is
    // checked, so a syntax error later in the list leaves the earlier entries on the listing.
    for (int position = 2;; position += 2) {
        Token name = args.token(position);
        if (!token::is_name(name)) {
            geometry.errors.report_error(msg::syntax_error);
            return;
        }
        print_named(name, geometry, out);
        Token next = args.token(position + 1);
        if (next == token::line_feed)
            return;
        if (next != token::comma) {
            args.end(position + 1);
            return;
        }
    }
}

void print_all(const Canon& canon, std::ostream& out)
{
    CanonEntry entry;
    // Entries lie one behind the other from index 1, so adding an entry's length gives the start
    // of the next; next_free is the first index past the last entry.
    for (int index = 1; index < canon.next_free() && canon.entry_at(index, entry); index += entry.length())
        print_entry(entry, out);
}

} // namespace

std::string name_text(Token name)
{
    return std::string(1, token::name_letter(name)) + std::to_string(token::name_number(name));
}

std::string format_canon_entry(const CanonEntry& entry)
{
    int count = entry.value_count();
    if (count == 0 || !is_listed(entry.name()))
        return {};
    std::string head = fmt::blanks(4) + fmt::pad_right(name_text(entry.name()), 5) + type_text(entry.type());
    // A reference to a spline prints on one line: the base spline's name from the first value,
    // then the second value as a number.
    if (is_spline_type(entry.type()) && count == 2) {
        auto base = static_cast<Token>(entry.words[2]);
        return head + fmt::blanks(5) + fmt::pad_right(name_text(base), 5) +
               fmt::real_field(entry.value(2), value_width, value_decimals) + '\n';
    }
    std::string text;
    int per_line = values_per_line(entry.type());
    for (int n = 1; n <= count; ++n) {
        // The 14 blanks match the width of the head (4 blanks, name in 5, type in 5), so
        // continuation values line up under the first row.
        if ((n - 1) % per_line == 0)
            text += n == 1 ? head : fmt::blanks(14);
        text += fmt::real_field(entry.value(n), value_width, value_decimals);
        // The last value closes a partly filled line, and a full last line gets just one line end:
        // 7 values at 6 per line give lines of 6 and 1.
        if (n % per_line == 0 || n == count)
            text += '\n';
    }
    return text;
}

void print_canon(const Statement& statement, GeometryContext& geometry, std::ostream& out)
{
    if (!geometry.canon.has_entries())
        return;
    out << "\n\n";
    Token argument = statement.tokens[2];
    if (token::is_name(argument)) {
        print_names(statement, geometry, out);
    } else if (argument == code::all) {
        // ALL must be the last word; the check comes first, so nothing is listed when more
        // follows.
        ArgumentReader args = geometry.reader(statement);
        if (args.end(3))
            print_all(geometry.canon, out);
    } else {
        geometry.errors.report_error(msg::syntax_error);
    }
    // Reached after errors too, so the closing blank lines always pair with the opening ones.
    out << "\n\n";
}

} // namespace vorl::sec1
