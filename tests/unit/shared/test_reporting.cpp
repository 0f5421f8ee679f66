// Error lines and summary, console fields, dates, elapsed times and derived file names.
#include "clock.h"
#include "console_format.h"
#include "error_reporter.h"
#include "file_names.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace vorl;

namespace {

// Compares error lines, formatted fields, dates, elapsed times and derived names with exact
// expected strings, so one blank too many fails a test. The error tests use a reporter that writes
// into a string stream held beside it. The running count lives in that object, so a fresh one
// starts again at error 1. The other tests call free functions, and of these only the epoch case
// changes the process environment.
struct Reporter {
    std::ostringstream out;
    ErrorReporter errors;
    Reporter() { errors.out = &out; }
};

} // namespace

TEST(ErrorReporter, LineLayoutAndRunningCount)
{
    Reporter r;
    r.errors.isn = 12;
    r.errors.report_error(msg::syntax_error);
    r.errors.report_error(msg::syntax_error);
    r.errors.report_error(msg::syntax_error);
    EXPECT_EQ(r.out.str(), " **** ERROR #  1; ISN #   12 **** SYNTAX ERROR\n"
                           " **** ERROR #  2; ISN #   12 **** SYNTAX ERROR\n"
                           " **** ERROR #  3; ISN #   12 **** SYNTAX ERROR\n");
}

// An odd length is rounded up to the next even one: 15 shows 16 characters, here a trailing blank,
// and 27 shows 28, which brings in the last N of PATTERN. The even 32 is shown as it is.
TEST(ErrorReporter, OddLengthsShowOneMoreCharacter)
{
    struct Case {
        Message message;
        int length; // as the design gives it for this message
        const char* shown;
    };
    const Case cases[] = {
        {msg::eof_without_fin, 15, "EOF WITHOUT FIN "},
        {msg::get_nested_too_deep, 25, "GET FILES NESTED TOO DEEP "},
        {msg::improper_geometry_in_pattern, 27, "IMPROPER GEOMETRY IN PATTERN"},
        {msg::unable_to_compute_tool_position, 32, "UNABLE TO COMPUTE TOOL POSTITION"},
        {Message("A", 1), 1, "A "},
    };
    for (const Case& c : cases) {
        Reporter r;
        r.errors.isn = 1;
        EXPECT_EQ(c.message.length, c.length) << c.message.text;
        r.errors.report_error(c.message);
        EXPECT_EQ(r.out.str(), std::string(" **** ERROR #  1; ISN #    1 **** ") + c.shown + "\n") << c.message.text;
    }
}

TEST(ErrorReporter, SummaryAndWideFields)
{
    Reporter r;
    r.errors.print_summary();
    EXPECT_EQ(r.out.str(), " ****   0 ERRORS ****\n");

    Reporter wide;
    // Reporting raises the count to 1000, too wide for three columns, and 10000 is too wide for
    // four, so both fields fill with asterisks.
    wide.errors.error_count = 999;
    wide.errors.isn = 10000;
    wide.errors.report_error(msg::syntax_error);
    wide.errors.print_summary();
    EXPECT_EQ(wide.out.str(), " **** ERROR #***; ISN # **** **** SYNTAX ERROR\n"
                              " **** *** ERRORS ****\n");
}

TEST(ConsoleFields, AsterisksWhenTooWide)
{
    EXPECT_EQ(fmt::int_field(42, 4), "  42");
    EXPECT_EQ(fmt::int_field(-123, 4), "-123");
    EXPECT_EQ(fmt::int_field(-1234, 4), "****");
    EXPECT_EQ(fmt::real_field(0.5, 10, 5), "   0.50000");
    EXPECT_EQ(fmt::real_field(-12.25, 10, 5), " -12.25000");
    EXPECT_EQ(fmt::real_field(12345.0, 10, 5), "**********"); // 11 characters needed
    // Infinity has no digits to lay out, so it fills the field as an overflow does.
    EXPECT_EQ(fmt::real_field(1.0 / 0.0, 6, 2), "******");
}

TEST(DateString, DayMonthAndYearFields)
{
    EXPECT_EQ(clock::date_string({2001, 9, 9}), " 09-Sep-01");
    EXPECT_EQ(clock::date_string({1999, 12, 31}), " 31-Dec-99");
    EXPECT_EQ(clock::date_string({2026, 1, 5}), " 05-Jan-26");
}

// In the first case the hundredths borrow a second: 110 - 90 = 20, which leaves 0 seconds. An end
// earlier than the start borrows 24 hours, so 22:30 to 01:15:30.50 gives 02:45:30.50, while equal
// times give zero and not a whole day.
TEST(ElapsedTime, BorrowsFieldByField)
{
    struct Case {
        clock::TimeOfDay start, end;
        const char* elapsed;
    };
    const Case cases[] = {
        {{10, 0, 0, 90}, {10, 0, 1, 10}, "00:00:00.20"},
        {{23, 59, 59, 99}, {0, 0, 0, 1}, "00:00:00.02"},
        {{22, 30, 0, 0}, {1, 15, 30, 50}, "02:45:30.50"},
        {{8, 0, 0, 0}, {8, 0, 0, 0}, "00:00:00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clock::format_time(clock::elapsed(c.start, c.end)), c.elapsed);
}

TEST(ElapsedTime, ClockFromSourceDateEpoch)
{
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1); // 2001-09-09 01:46:40 UTC
    auto date = clock::current_date();
    auto time = clock::current_time();
    EXPECT_EQ(clock::date_string(date), " 09-Sep-01");
    EXPECT_EQ(clock::format_time(time), "01:46:40.00");
    // Later tests in this process would otherwise still find the fixed time in the environment.
    unsetenv("SOURCE_DATE_EPOCH");
}

// The new ending overwrites the three characters after the dot and keeps what follows them, so
// SOURCE becomes PRORCE. Dots in directory names do not count, and a missing dot is added.
TEST(DerivedNames, FirstDotInTheFileNamePart)
{
    struct Case {
        const char* source;
        const char* pro;
    };
    const Case cases[] = {
        // clang-format off
        {"PART.SRC", "PART.PRO"},     {"A.B.C", "A.PRO"},         {"PART.SOURCE", "PART.PRORCE"},
        {"PART", "PART.PRO"},         {"./parts/a.src", "./parts/a.PRO"},
        {"dir.d/part", "dir.d/part.PRO"}, {"x.", "x.PRO"},          {"x.y", "x.PRO"},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(derive_name(c.source, "PRO"), c.pro) << c.source;
    EXPECT_EQ(name_field("PART.SRC"), "PART.SRC                        ");
    EXPECT_EQ(name_field(std::string(40, 'n')), std::string(40, 'n'));
}
