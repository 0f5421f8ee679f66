// Numbers of the G-code: fixed decimals by the unit, trailing zeros trimmed, never "-0".
#include "number_format.h"

#include <cmath>

namespace vorl::post {

std::int64_t NumberFormat::steps_per_unit() const
{
    std::int64_t steps = 1;
    for (int k = 0; k < decimals; ++k)
        steps *= 10;
    return steps;
}

std::int64_t NumberFormat::quantize(double value) const
{
    // A REAL reaches 3.4e38; past what a 64-bit count holds the value is clamped, so a damaged
    // file gives an absurd number rather than undefined behaviour.
    constexpr double limit = 9.0e15;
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
    std::string out;
    if (steps < 0)
        out.push_back('-'); // steps of 0 never carry a sign: no "-0"
    const std::uint64_t magnitude = steps < 0 ? static_cast<std::uint64_t>(-steps) : static_cast<std::uint64_t>(steps);
    const auto unit = static_cast<std::uint64_t>(steps_per_unit());
    out += std::to_string(magnitude / unit);
    std::uint64_t fraction = magnitude % unit;
    if (fraction == 0)
        return out;
    std::string digits(static_cast<std::size_t>(decimals), '0');
    for (int k = decimals - 1; k >= 0; --k) {
        digits[static_cast<std::size_t>(k)] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    out.push_back('.');
    out += digits;
    return out;
}

} // namespace vorl::post
