// The size of a part-program statement as Section 1 reads it, for every program that writes one.
#pragma once

#include <string>

namespace vorl {

// Columns of a source line that count; the rest of a line is a comment.
constexpr int source_line_width = 72;
// Characters of one statement, its continuation lines joined, before the closing line feed.
constexpr int longest_statement = 256;

inline std::string longest_statement_text() { return std::to_string(longest_statement) + " characters"; }

} // namespace vorl
