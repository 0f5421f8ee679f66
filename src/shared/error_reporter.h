// The one error reporter of every program: numbered error lines and the closing summary.
#pragma once

#include "messages.h"

#include <cstdint>
#include <iosfwd>

namespace vorl {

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
