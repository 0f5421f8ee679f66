// Fixed-width console fields shared by every listing.
#include "console_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
        // The field is built from its right end: the decimals, the point, the whole part, the
        // sign, then blanks; 64-bit arithmetic for the values listings show, 128-bit beyond.
        char field[48];
        char* first = field + sizeof field;
        auto put = [&first](std::uint64_t digits, int count) {
            static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324"
                                            "25262728293031323334353637383940414243444546474849"
                                            "50515253545556575859606162636465666768697071727374"
                                            "75767778798081828384858687888990919293949596979899";
            for (; count >= 2; count -= 2, digits /= 100) {
                first -= 2;
                std::memcpy(first, pairs + 2 * (digits % 100), 2);
            }
            if (count == 1)
                *--first = static_cast<char>('0' + digits % 10);
        };
        constexpr std::uint64_t powers_of_10[] = {1,      10,      100,      1000,      10000,
                                                  100000, 1000000, 10000000, 100000000, 1000000000};
        const std::uint64_t unit = powers_of_10[decimals];
        Wide whole = 0;
        std::uint64_t fraction = 0;
        // A 128-bit division is a library call: the values of a listing need none.
        if (scaled <= UINT64_MAX) {
            auto narrow = static_cast<std::uint64_t>(scaled);
            whole = narrow / unit;
            fraction = narrow % unit;
        } else {
            whole = scaled / unit;
            fraction = static_cast<std::uint64_t>(scaled % unit);
        }
        put(fraction, decimals);
        if (decimals > 0)
            *--first = '.';
        do { // at least the units digit
            int count = whole > UINT64_MAX ? 18 : 1;
            auto narrow = static_cast<std::uint64_t>(count == 18 ? whole % 1000000000000000000ULL : whole);
            if (count == 1) {
                for (std::uint64_t rest = narrow / 10; rest != 0; rest /= 10)
                    ++count;
            }
            put(narrow, count);
            whole = count == 18 ? whole / 1000000000000000000ULL : 0;
        } while (whole != 0);
        if (std::signbit(value)) // printf keeps the sign of -0.0 and of values that round to 0
            *--first = '-';
        auto n = static_cast<int>(field + sizeof field - first);
        if (n > width)
            return asterisks();
        first -= width - n;
        std::memset(first, ' ', static_cast<std::size_t>(width - n));
        text.append(first, static_cast<std::size_t>(width));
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
