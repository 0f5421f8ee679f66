// Fixed-width console fields shared by every listing.
#include "console_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace vorl::fmt {

std::string int_field(long value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return blanks(width - static_cast<int>(digits.size())) + digits;
}

std::string zero_field(long value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*ld", width, value);
    if (static_cast<int>(std::string_view(buffer).size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return buffer;
}

namespace {

using Wide = unsigned __int128;

// value * 10^decimals rounded to the nearest integer, ties to even, worked out exactly: the
// value is m * 2^e with an integer m of 53 bits (read from its IEEE fields), and 10^d = 5^d * 2^d, so the product is
// m * 5^d shifted by e + d, done in 128-bit integers. This is the rounding printf applies to
// the exact binary value. False when the result could pass 10^30 (printf then does it).
bool scaled_exactly(double magnitude, int decimals, Wide& scaled)
{
    constexpr std::uint64_t powers_of_5[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};
    auto bits = std::bit_cast<std::uint64_t>(magnitude);
    auto biased = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074; // subnormal: magnitude = mantissa * 2^-1074
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    if (mantissa == 0) {
        scaled = 0;
        return true;
    }
    // A REAL widened to a double has 29 trailing zero bits: without them the product and the
    // rounding fit 64 bits, the common case of every listing.
    int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    int shift = exponent + decimals;
    if (mantissa < (std::uint64_t{1} << 40) && shift < 0 && shift > -63) {
        std::uint64_t product = mantissa * powers_of_5[decimals]; // below 2^61
        int drop = -shift;
        std::uint64_t quotient = product >> drop;
        std::uint64_t remainder = product - (quotient << drop);
        std::uint64_t half = std::uint64_t{1} << (drop - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0))
            ++quotient;
        scaled = quotient;
        return true;
    }
    Wide product = Wide{mantissa} * powers_of_5[decimals];
    if (shift >= 0) {
        if (shift > 20) // below 2^53 * 5^9 * 2^20 = 2^94, under 10^30
            return false;
        scaled = product << shift;
        return true;
    }
    int drop = -shift;
    if (drop >= 100) { // the product is below 2^74: less than half a unit
        scaled = 0;
        return true;
    }
    Wide quotient = product >> drop;
    Wide remainder = product - (quotient << drop);
    Wide half = Wide{1} << (drop - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0))
        ++quotient;
    scaled = quotient;
    return true;
}

} // namespace

std::string real_field(double value, int width, int decimals)
{
    std::string field;
    append_real_field(field, value, width, decimals);
    return field;
}

void append_real_field(std::string& text, double value, int width, int decimals)
{
    auto asterisks = [&] { text.append(static_cast<std::size_t>(std::max(width, 0)), '*'); };
    if (!std::isfinite(value))
        return asterisks();
    // The listings print millions of values: digits by integer arithmetic, the same as printf's.
    Wide scaled = 0;
    if (decimals >= 0 && decimals <= 9 && width < 40 && scaled_exactly(std::fabs(value), decimals, scaled)) {
        // Digits from the last: 64-bit division for the values listings show, 128-bit beyond.
        char digits[48];
        char* first = digits + sizeof digits;
        int placed = 0;
        auto put = [&](int digit) {
            *--first = static_cast<char>('0' + digit);
            if (++placed == decimals)
                *--first = '.';
        };
        while (scaled > UINT64_MAX) {
            put(static_cast<int>(scaled % 10));
            scaled /= 10;
        }
        auto narrow = static_cast<std::uint64_t>(scaled);
        do {
            put(static_cast<int>(narrow % 10));
            narrow /= 10;
        } while (narrow != 0 || placed <= decimals);
        if (std::signbit(value)) // printf keeps the sign of -0.0 and of values that round to 0
            *--first = '-';
        auto n = static_cast<int>(digits + sizeof digits - first);
        if (n > width)
            return asterisks();
        text.append(static_cast<std::size_t>(width - n), ' ');
        text.append(first, static_cast<std::size_t>(n));
        return;
    }
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    if (n < 0 || n > width)
        return asterisks();
    text.append(buffer, static_cast<std::size_t>(n));
}

std::string pad_right(std::string_view text, int width)
{
    std::string result(text);
    if (static_cast<int>(result.size()) < width)
        result.append(static_cast<std::size_t>(width) - result.size(), ' ');
    return result;
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' '); }

} // namespace vorl::fmt
