// Numbers of the G-code: fixed decimals by the unit, trailing zeros trimmed, never "-0".
#include "number_format.h"

#include <cmath>

namespace vorl::post {

std::int64_t NumberFormat::quantize(double value) const
{
    // The post refuses what holds() refuses before it posts it; a value that comes here anyway
    // is clamped rather than left to undefined behaviour.
    constexpr double limit = largest_steps;
    const double scaled = value * static_cast<double>(steps_per_unit());
    if (!(scaled == scaled))
        return 0;
    if (scaled > limit)
        return static_cast<std::int64_t>(limit);
    if (scaled < -limit)
        return -static_cast<std::int64_t>(limit);
    return std::llround(scaled);
}

std::string NumberFormat::text(std::int64_t steps) const
{
    // Digits from the right into a buffer: the post writes millions of these.
    char buffer[40];
    char* end = buffer + sizeof buffer;
    char* at = end;
    std::uint64_t magnitude = steps < 0 ? static_cast<std::uint64_t>(-steps) : static_cast<std::uint64_t>(steps);
    const int places = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    bool any_fraction = false;
    for (int k = 0; k < places; ++k) {
        const char digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        if (digit != '0' || any_fraction) {
            *--at = digit;
            any_fraction = true;
        }
    }
    if (any_fraction)
        *--at = '.';
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (steps < 0)
        *--at = '-'; // steps of 0 never carry a sign: no "-0"
    return std::string(at, static_cast<std::size_t>(end - at));
}

} // namespace vorl::post
