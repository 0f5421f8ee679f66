// The line scanner of vorlxrf: its own keyword list, the text statements and the symbols of a line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::xref {

// Symbols are kept by their first 8 characters, upper-cased.
constexpr std::size_t symbol_length = 8;

constexpr std::size_t keyword_count = 148;
const std::array<std::string_view, keyword_count>& keyword_list();

// Exact, upper-case membership: "GTO" is a keyword, "GOTO" and "PNOTE" are not.
bool is_keyword(std::string_view name);
// PNO, PPR, REM and INS: the rest of their line is text, not scanned.
bool is_text_statement(std::string_view name);

// Replaces every form feed of the line by a blank; answers how many there were (each starts a
// page of the listing).
int take_form_feeds(std::string& text);

// The symbols of one line in order of occurrence, each cut to 8 characters and upper-cased:
// names that are not keywords, and names that begin with digits (2X). Comments after "$$",
// quoted strings, numbers, keywords and the text after a text statement give none. A zero
// byte ends the scanned text.
std::vector<std::string> line_symbols(std::string_view text);

} // namespace vorl::xref
