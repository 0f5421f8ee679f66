// Date and time of day for the banners and the time lines (SOURCE_DATE_EPOCH makes them fixed).
#pragma once

#include <string>

namespace vorl::clock {

struct Date {
    int year = 1970; // four digits
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
};

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The local date and time; both come from SOURCE_DATE_EPOCH (as UTC) when it is set, so that a
// run's start and end times are equal and its listing is reproducible.
Date current_date();
TimeOfDay current_time();

// " dd-Mon-yy": a blank, the day, "-", the month name, "-", the two-digit year.
std::string date_string(const Date& date);
inline std::string date_string() { return date_string(current_date()); }

// End minus start, field by field from the hundredths up; a run across midnight adds 24 hours.
TimeOfDay elapsed(const TimeOfDay& start, const TimeOfDay& end);

// hh:mm:ss.cc with two digits a field.
std::string format_time(const TimeOfDay& time);

} // namespace vorl::clock
