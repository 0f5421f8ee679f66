// The one error reporter of every program: numbered error lines and the closing summary.
#pragma once

#include "messages.h"

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace vorl {

// The texts of the reporter's lines, which vorl reads back from a stage's listing:
// error_head + the count in 3 columns + "; ISN # " + the ISN in 4 + " **** " + the message, and
// summary_head + the count in 3 columns + summary_tail.
namespace report_text {
constexpr std::string_view error_head = " **** ERROR #";
constexpr std::string_view summary_head = " **** ";
constexpr std::string_view summary_tail = " ERRORS ****";
} // namespace report_text

struct ErrorReporter {
    std::int16_t error_count = 0;
    int isn = 0;                 // statement number shown in the error lines
    std::ostream* out = nullptr; // console; standard output when null

    // One error line showing (length + 1) / 2 pieces of two characters of the message.
    void report_error(const Message& message);
    // Reports the message and answers false, for a step that gives up with it.
    bool fail_with(const Message& message)
    {
        report_error(message);
        return false;
    }
    // The same for a form of the table, with its figures put in.
    void report_error(const MessageForm& form, std::initializer_list<std::string_view> figures);
    // The summary line of the run.
    void print_summary();
};

} // namespace vorl
