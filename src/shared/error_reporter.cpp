// The error line and summary formats shared by Section 1, Section 2 and the plotter.
#include "error_reporter.h"

#include "console_format.h"

#include <iostream>
#include <string>

namespace vorl {

void ErrorReporter::report_error(std::string_view message, int length)
{
    std::ostream& console = out ? *out : std::cout;
    if (length <= 0) {
        console << " **** " << fmt::int_field(error_count, 3) << " ERRORS ****\n";
        return;
    }
    // The count is a 16-bit word; it stops rather than wrap into negative numbers.
    if (error_count < INT16_MAX)
        ++error_count;
    // Two characters a piece: an odd length shows one more character, always a blank.
    int pieces = (length + 1) / 2;
    if (pieces > 32)
        pieces = 32;
    std::string text(message.substr(0, static_cast<std::size_t>(pieces) * 2));
    if (text.size() < static_cast<std::size_t>(pieces) * 2)
        text.append(static_cast<std::size_t>(pieces) * 2 - text.size(), ' ');
    console << " **** ERROR #" << fmt::int_field(error_count, 3) << "; ISN # " << fmt::int_field(isn, 4)
            << " **** " << text << '\n';
}

void ErrorReporter::report_error(std::string_view message)
{
    std::string_view text = message;
    if (text.size() % 2 == 0 && !text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    report_error(message, static_cast<int>(text.size()));
}

} // namespace vorl
