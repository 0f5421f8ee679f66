// Date and clock readings, and the date and time formats of the banners and time lines.
#include "clock.h"

#include "console_format.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/time.h>

namespace vorl::clock {

namespace {

// SOURCE_DATE_EPOCH, when set to a valid count of seconds.
std::optional<std::time_t> fixed_epoch()
{
    // An unset or empty variable gives no value, and read_clock then turns to the system clock.
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    if (!text || !*text)
        return std::nullopt;
    // strtoll sets errno on overflow but does not clear it on success, so an earlier error would
    // make a good value look bad.
    errno = 0;
    char* end = nullptr;
    long long seconds = std::strtoll(text, &end, 10);
    // The whole text must be used up: "12x" stops at the x and is rejected, as is text with no
    // digits, where end stays at the start.
    if (errno != 0 || *end != '\0' || seconds < 0)
        return std::nullopt;
    return static_cast<std::time_t>(seconds);
}

struct Reading {
    std::tm fields{};
    int hundredths = 0;
};

Reading read_clock()
{
    Reading reading;
    // The fixed time is broken down in UTC, with hundredths left at 0, so the result does not
    // depend on the machine's time zone. The system clock below is given in local time.
    if (auto epoch = fixed_epoch()) {
        gmtime_r(&*epoch, &reading.fields);
        return reading;
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &reading.fields);
    // Microseconds run from 0 to 999999, so this yields 0 to 99, cut off and not rounded.
    reading.hundredths = static_cast<int>(now.tv_usec / 10000);
    return reading;
}

} // namespace

Date current_date()
{
    Reading reading = read_clock();
    // The tm fields count years from 1900 and months from 0.
    return {reading.fields.tm_year + 1900, reading.fields.tm_mon + 1, reading.fields.tm_mday};
}

TimeOfDay current_time()
{
    Reading reading = read_clock();
    return {reading.fields.tm_hour, reading.fields.tm_min, reading.fields.tm_sec, reading.hundredths};
}

std::string date_string(const Date& date)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int year = date.year - 1900;
    // Leaves two digits for years from 2000 on: 2024 gives 124, then 24.
    if (year >= 100)
        year -= 100;
    // A month outside 1 to 12 is shown as Jan, which keeps the table index in range.
    int month = date.month >= 1 && date.month <= 12 ? date.month : 1;
    // The text begins with a blank, so 7 March 2024 becomes " 07-Mar-24".
    std::string text = " ";
    text += static_cast<char>('0' + (date.day / 10) % 4);
    text += static_cast<char>('0' + date.day % 10);
    text += '-';
    text += months[month - 1];
    text += '-';
    text += static_cast<char>('0' + (year / 10) % 10);
    text += static_cast<char>('0' + (year % 10 + 10) % 10);
    return text;
}

// Subtracts field by field from the smallest up, carrying a borrow of 1 into the next. From
// 23:59:58.90 to 00:00:01.20 the hundredths give -70, so 30 with a borrow, and the result is
// 00:00:02.30.
TimeOfDay elapsed(const TimeOfDay& start, const TimeOfDay& end)
{
    TimeOfDay d;
    int borrow = 0;
    d.hundredths = end.hundredths - start.hundredths;
    if (d.hundredths < 0) {
        d.hundredths += 100;
        borrow = 1;
    }
    d.second = end.second - start.second - borrow;
    borrow = 0;
    if (d.second < 0) {
        d.second += 60;
        borrow = 1;
    }
    d.minute = end.minute - start.minute - borrow;
    borrow = 0;
    if (d.minute < 0) {
        d.minute += 60;
        borrow = 1;
    }
    d.hour = end.hour - start.hour - borrow;
    // A negative hour means midnight was passed. Dates are not known here, so whole days are lost
    // from a longer span.
    if (d.hour < 0)
        d.hour += 24;
    return d;
}

std::string format_time(const TimeOfDay& time)
{
    return fmt::zero_field(time.hour, 2) + ":" + fmt::zero_field(time.minute, 2) + ":" +
           fmt::zero_field(time.second, 2) + "." + fmt::zero_field(time.hundredths, 2);
}

} // namespace vorl::clock
