// Statements as source lines: 72 columns at most, a long statement continued with "&".
#pragma once

#include "geometry.h"

#include <ostream>
#include <string>
#include <vector>

namespace vorl::dxf {

constexpr std::size_t last_column = 72;
constexpr std::size_t longest_statement = 256;

// The lines of one statement. Empty when it cannot be written within the statement limit.
std::vector<std::string> source_lines(const Statement& s);

// Every statement; false (and the text of the first one too long) when one does not fit.
bool write_statements(std::ostream& out, const std::vector<Statement>& statements, std::string& too_long);

} // namespace vorl::dxf
