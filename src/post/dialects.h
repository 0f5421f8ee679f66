// The dialects: the few words and limits in which the controllers differ, as data. What each
// record becomes is the routine table of mapping.h.
#pragma once

#include "dialect_names.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vorl::post {

struct CycleWords {
    std::string_view drill, peck, counterbore, tap, bore, cancel, retract_to_r;
};

struct Dialect {
    std::string_view name;
    std::string_view extension; // of the default output file
    std::string_view preamble;  // after the units word
    bool canned_cycles;         // false: every hole is expanded into moves
    CycleWords cycles;
    std::int64_t line_number_limit;
    std::size_t line_limit; // characters of a block, comments and blanks not counted; 0: none
    std::size_t comment_line_limit; // characters of a whole line that holds a comment
    std::string_view dropped_from_comments; // bytes the controller acts on wherever they stand
    bool path_blending;                     // G64 P tolerance and G61 exact path
    // The words the controller reads, "G17", "M3", "X" ...; an INS text made of other words
    // becomes a comment. Empty: INS text is written as it stands.
    std::span<const std::string_view> accepted_words;
};

std::span<const Dialect> dialects();
const Dialect* find_dialect(std::string_view name);
// True when every word of the G-code text is one the dialect accepts (comments skipped).
bool accepts_text(const Dialect& dialect, std::string_view text);

} // namespace vorl::post
