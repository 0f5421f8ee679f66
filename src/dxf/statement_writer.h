// Statements as source lines: 72 columns at most, a long statement continued with "&".
#pragma once

#include "geometry.h"
#include "statement_limits.h"

#include <ostream>
#include <string>
#include <vector>

namespace vorl::dxf {

constexpr std::size_t last_column = source_line_width;

// The lines of one statement. Empty when it cannot be written within the statement limit.
std::vector<std::string> source_lines(const Statement& s);

// The statements as the text of a source file; the fault names the first one too long.
std::string statements_text(const std::vector<Statement>& statements, std::string& text);

} // namespace vorl::dxf
