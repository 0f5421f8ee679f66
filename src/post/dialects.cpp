// The dialects' data: the words and limits of LinuxCNC and of GRBL 1.1.
#include "dialects.h"


#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vorl::post {

namespace {

// GRBL 1.1's g-code words (its wiki's list of supported commands).
constexpr std::array<std::string_view, 62> grbl_words{{
    "G0",  "G1",    "G2",    "G3",    "G4",    "G10",   "G17", "G18",   "G19", "G20",   "G21", "G28", "G28.1",
    "G30", "G30.1", "G38.2", "G38.3", "G38.4", "G38.5", "G40", "G43.1", "G49", "G53",   "G54", "G55", "G56",
    "G57", "G58",   "G59",   "G61",   "G80",   "G90",   "G91", "G91.1", "G92", "G92.1", "G93", "G94", "M0",
    "M1",  "M2",    "M30",   "M3",    "M4",    "M5",    "M7",  "M8",    "M9",  "M56",   "F",   "I",   "J",
    "K",   "L",     "N",     "P",     "R",     "S",     "T",   "X",     "Y",   "Z",
}};

// rs274 refuses a line of more than 252 characters ("Command too long", its buffer of 256 with
// the line's end); two kept clear.
constexpr std::size_t linuxcnc_line = 250;
// GRBL throws a comment away as it reads, but its serial buffer holds 128 bytes, and a sender
// that counts characters waits forever on a line that does not fit: 127 and the line's end.
constexpr std::size_t grbl_serial_line = 127;
// GRBL's real-time commands (feed hold, cycle start, status report): it acts on them wherever
// they stand, comments included. Its other real-time bytes (0x18, 0x80 and above) are never
// written: a comment turns every byte outside printable ASCII into a blank.
constexpr std::string_view grbl_realtime = "!~?";

// The names and extensions are vorl's too: one table in the shared kernel, in its order.
static_assert(std::size(dialect_names) == 2);
constexpr std::array<Dialect, 2> all_dialects{{
    // clang-format off
    {dialect_names[0].name, dialect_names[0].extension, "G17 G90 G94 G40 G49 G80", true, {"G81", "G83", "G82", "G84", "G85", "G80", "G99"}, 99999,
     0, linuxcnc_line, "", true, {}},
    {dialect_names[1].name, dialect_names[1].extension, "G17 G90 G94 G40 G49 G80", false, {"", "", "", "", "", "", ""}, 9999999,
     // clang-format on
     // GRBL keeps 80 characters of a line, the last for its end.
     79,
     grbl_serial_line,
     grbl_realtime,
     // GRBL's planner keeps to the path at its junction deviation setting: no G64.
     false,
     grbl_words},
}};

// Compares exactly, case included, so accepts_text() must bring a word to upper case and plain
// number form before it asks.
bool in_list(std::span<const std::string_view> list, std::string_view word)
{
    for (std::string_view w : list)
        if (w == word)
            return true;
    return false;
}

} // namespace

std::span<const Dialect> dialects() { return all_dialects; }

// Matches the exact name, so "GRBL" gives nullptr. The pointer refers to the static table and
// stays valid for the whole run.
const Dialect* find_dialect(std::string_view name)
{
    for (const Dialect& d : all_dialects)
        if (d.name == name)
            return &d;
    return nullptr;
}

// Reads the text as pairs of a letter and its number and gives up at the first pair that is not
// accepted. Text without words, empty or closed comments only, passes.
bool accepts_text(const Dialect& d, std::string_view text)
{
    if (d.accepted_words.empty())
        return true;
    std::size_t i = 0, kept = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '(') {
            const auto close = text.find(')', i);
            if (close == std::string_view::npos)
                return false;
            i = close + 1;
            continue;
        }
        if (c == ';')
            break;
        ++kept;
        const char letter = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (letter < 'A' || letter > 'Z')
            return false;
        // Blanks may stand between letter and number, so "X 10" is one word. A blank inside the
        // number ends it: "X1 0" fails at the 0, which is no letter.
        std::size_t j = i + 1;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        const std::size_t number_start = j;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                                   text[j] == '-' || text[j] == '+'))
            ++j;
        if (j == number_start)
            return false;
        // strtod needs a terminated string, which a string_view does not promise. The scan takes
        // any run of digits, dots and signs, so the test that all of it was read is what turns
        // away "1.2.3" or "1-2".
        const std::string number(text.substr(number_start, j - number_start));
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        if (end == number.c_str() || *end != '\0')
            return false;
        std::string word(1, letter);
        // G and M words are looked up with their number, the others by letter alone. Going through
        // tenths gives one spelling: G01 has 10 tenths and becomes "G1", G38.2 has 382 and becomes
        // "G38.2".
        if (letter == 'G' || letter == 'M') {
            const long tenths = std::lround(value * 10.0);
            word += std::to_string(tenths / 10);
            if (tenths % 10 != 0)
                word += "." + std::to_string(tenths % 10);
            // Rounding would hide a second decimal: G38.25 makes 382.5 against 383 tenths and is
            // refused here instead of passing as G38.3. The tolerance allows for an inexact
            // product.
            if (std::abs(value * 10.0 - static_cast<double>(tenths)) > 1e-9)
                return false;
        }
        if (!in_list(d.accepted_words, word))
            return false;
        // The letter is already counted, so this starts after it: "G01 X 2.5" adds up to 7.
        for (std::size_t k = i + 1; k < j; ++k)
            if (text[k] != ' ' && text[k] != '\t')
                ++kept;
        i = j;
    }
    return d.line_limit == 0 || kept <= d.line_limit;
}

} // namespace vorl::post
