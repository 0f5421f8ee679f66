// The line scanner of vorlxrf: character classes, the keyword list and the symbols of a line.
#include "scanner.h"

#include <algorithm>

namespace vorl::xref {

namespace {

// ORDER: ascending byte order, searched by bisection; PCH stands twice, "#" first.
constexpr std::array<std::string_view, keyword_count> keywords = {
    "#",    "ABS", "ADD", "ALL", "ANG",  "ARC", "ATN", "AUX",  "BMILL", "BOR",  "CBOR", "CCO", "CCW", "CIR", "CLAMP",
    "CLN",  "CLP", "CLW", "CNC", "COS",  "CPY", "CRC", "CROS", "CSS",   "CTR",  "CUTR", "CYC", "CYL", "DLY", "DOT",
    "DRAG", "DRL", "DWL", "DWN", "END",  "EXP", "FED", "FIN",  "FROM",  "GBK",  "GDL",  "GFW", "GLF", "GO",  "GRID",
    "GRT",  "GTO", "HI",  "HLX", "IDP",  "IDV", "IDX", "IFO",  "IN",    "INS",  "INT",  "INV", "IO",  "IPM", "IPR",
    "JIG",  "LDR", "LFT", "LGD", "LGE",  "LIN", "LO",  "LOG",  "LTL",   "MAT",  "MAX",  "MCH", "MCT", "MIN", "MOD",
    "MPY",  "OBT", "OFF", "OFS", "OFST", "ON",  "OPS", "OUT",  "PARL",  "PAST", "PAT",  "PCH", "PCH", "PEK", "PERP",
    "PL3",  "PLN", "PLT", "PNO", "PNT",  "POC", "PPR", "PRE",  "PRT",   "PS",   "PT3",  "RAD", "REF", "REM", "RET",
    "REV",  "RGT", "ROT", "RPD", "RPM",  "RTB", "RTR", "SCL",  "SEQ",   "SGN",  "SIN",  "SMA", "SPL", "SPN", "SPS",
    "SQR",  "STP", "SUB", "TAP", "TGT",  "THK", "TLF", "TLO",  "TMK",   "TNO",  "TO",   "TON", "TRA", "TRG", "TRN",
    "UNIT", "UP",  "VCR", "VEC", "XL",   "XS",  "XYR", "YL",   "YS",    "YZR",  "ZL",   "ZS",  "ZXR",
};
static_assert(std::is_sorted(keywords.begin(), keywords.end()), "the bisection needs byte order");

constexpr std::array<std::string_view, 4> text_statements = {"PNO", "PPR", "REM", "INS"};

enum class CharClass { letter, digit, dollar, quote, end, other };

// Codes above 127 are "other", whatever the platform's locale makes of them.
CharClass char_class(char c)
{
    auto code = static_cast<unsigned char>(c);
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code == '_')
        return CharClass::letter;
    if (code >= '0' && code <= '9')
        return CharClass::digit;
    if (code == '$')
        return CharClass::dollar;
    if (code == '"' || code == '\'')
        return CharClass::quote;
    if (code == 0)
        return CharClass::end;
    return CharClass::other;
}

bool is_name_char(char c)
{
    auto kind = char_class(c);
    return kind == CharClass::letter || kind == CharClass::digit;
}

bool is_exponent_or_digit(char c) { return char_class(c) == CharClass::digit || c == 'E' || c == 'e'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

const std::array<std::string_view, keyword_count>& keyword_list() { return keywords; }

bool is_keyword(std::string_view name) { return std::binary_search(keywords.begin(), keywords.end(), name); }

bool is_text_statement(std::string_view name)
{
    return std::find(text_statements.begin(), text_statements.end(), name) != text_statements.end();
}

int take_form_feeds(std::string& text)
{
    int count = 0;
    for (char& c : text) {
        if (c == '\f') {
            c = ' ';
            ++count;
        }
    }
    return count;
}

namespace {

// Collects the name at pos (letters, digits and "_", of which the first 8 count) and moves pos
// past it. Answers false when the name is a text statement, so the rest of the line is text.
bool take_name(std::string_view text, std::size_t& pos, std::vector<std::string>& symbols)
{
    std::string name;
    for (; pos < text.size() && is_name_char(text[pos]); ++pos) {
        if (name.size() < symbol_length)
            name += upper(text[pos]);
    }
    if (is_keyword(name))
        return !is_text_statement(name);
    symbols.push_back(std::move(name));
    return true;
}

} // namespace

std::vector<std::string> line_symbols(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> symbols;
    std::size_t pos = 0;
    const std::size_t size = text.size();
    while (pos < size) {
        switch (char_class(text[pos])) {
        case CharClass::dollar:
            if (pos + 1 < size && text[pos + 1] == '$')
                return symbols; // a comment to the end of the line
            ++pos;
            break;
        case CharClass::quote: {
            const char quote = text[pos++];
            while (pos < size && text[pos] != quote)
                pos += (text[pos] == '\\' && pos + 1 < size) ? 2u : 1u;
            if (pos < size)
                ++pos;
            break;
        }
        case CharClass::digit: {
            const std::size_t start = pos;
            while (pos < size && is_exponent_or_digit(text[pos]))
                ++pos;
            // A letter right after the digits makes the whole a name, such as 2X.
            if (pos < size && char_class(text[pos]) == CharClass::letter) {
                pos = start;
                if (!take_name(text, pos, symbols))
                    return symbols;
            }
            break;
        }
        case CharClass::letter:
            if (!take_name(text, pos, symbols))
                return symbols;
            break;
        case CharClass::end:
        case CharClass::other:
            ++pos;
            break;
        }
    }
    return symbols;
}

} // namespace vorl::xref
