// The one error reporter of every program: numbered error lines and the closing summary.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace vorl {

struct ErrorReporter {
    std::int16_t error_count = 0;
    int isn = 0;                 // statement number shown in the error lines
    std::ostream* out = nullptr; // console; standard output when null

    // length >= 1: one error line showing (length + 1) / 2 pieces of two characters;
    // length <= 0: the summary line.
    void report_error(std::string_view message, int length);
    // Same, with the length taken from the text with its stored trailing blank dropped.
    void report_error(std::string_view message);
    void print_summary() { report_error(" ", 0); }
};

} // namespace vorl
