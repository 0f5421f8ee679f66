// The error line and summary formats shared by Section 1, Section 2 and the plotter.
#include "error_reporter.h"

#include "console_format.h"

#include <iostream>

namespace vorl {

void ErrorReporter::report_error(const Message& message)
{
    // The count is a 16-bit word; it stops rather than wrap into negative numbers.
    if (error_count < INT16_MAX)
        ++error_count;
    std::ostream& console = out ? *out : std::cout;
    console << report_text::error_head << fmt::int_field(error_count, 3) << "; ISN # " << fmt::int_field(isn, 4)
            << " **** " << message.shown() << '\n';
}

void ErrorReporter::report_error(const MessageForm& form, std::initializer_list<std::string_view> figures)
{
    const std::string text = form.fill(figures);
    report_error(Message(text));
}

void ErrorReporter::print_summary()
{
    std::ostream& console = out ? *out : std::cout;
    console << report_text::summary_head << fmt::int_field(error_count, 3) << report_text::summary_tail << '\n';
}

} // namespace vorl
