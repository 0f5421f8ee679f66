// Fixed-width console fields shared by every listing.
#include "console_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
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

// A REAL has 24 significant bits and 5^9 has 21: a REAL times 10^9 or less is exact in a double.
constexpr int most_decimals = 9;
constexpr int widest_field = 64; // far beyond any listing's; bounds the work of a field
constexpr double powers_of_10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Adding and taking away 2^52 rounds a double from 0 below 2^52 to an integer, ties to even, in
// the default rounding mode: the rounding printf applies to the exact binary value.
constexpr double integer_rounder = 4503599627370496.0; // 2^52

// |value| * 10^decimals rounded to the nearest integer, ties to even; false when the product is
// not exact or passes 2^52 (a double that is no REAL, a REAL beyond 4.5E15 / 10^decimals).
bool scaled_exactly(double value, int decimals, std::uint64_t& scaled)
{
    double magnitude = std::fabs(value);
    // Beyond the largest REAL the conversion to one is not defined.
    if (!(magnitude <= std::numeric_limits<float>::max()) ||
        static_cast<double>(static_cast<float>(magnitude)) != magnitude)
        return false;
    double product = magnitude * powers_of_10[decimals];
    if (!(product < integer_rounder))
        return false;
    scaled = static_cast<std::uint64_t>((product + integer_rounder) - integer_rounder);
    return true;
}

// clang-format off
constexpr std::uint64_t integer_powers_of_10[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000,
    1000000000000, 10000000000000, 100000000000000, 1000000000000000, 10000000000000000};
// clang-format on

// The number of decimal digits of n (below 2^52), at least 1, without a branch to mispredict:
// the bit length gives the count or one more.
int digit_count(std::uint64_t n)
{
    n |= 1;                                                                 // 0 has one digit, as 1 has
    auto guess = static_cast<int>((64 - std::countl_zero(n)) * 1233 >> 12); // 1233 / 4096 ~ log10 2
    return guess + 1 - static_cast<int>(n < integer_powers_of_10[guess]);
}

// The 8 digits of n (below 10^8) with leading zeros as the characters of one word, the first
// digit in the low byte: n splits into two halves of 4 digits, each into two of 2, each into two
// digits, every split done on all parts at once with a multiplication that divides exactly in
// the range at hand (by 100: * 10486 >> 20 below 10^4; by 10: * 103 >> 10 below 100).
inline std::uint64_t eight_digits(std::uint64_t n)
{
    static_assert(std::endian::native == std::endian::little);
    std::uint64_t fours = n / 10000 | (n % 10000) << 32;
    std::uint64_t high_pairs = (fours * 10486 >> 20) & 0x0000007F0000007FULL;
    std::uint64_t pairs = (fours - 100 * high_pairs) << 16 | high_pairs;
    std::uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000FULL;
    std::uint64_t digits = (pairs - 10 * tens) << 8 | tens;
    return digits + 0x3030303030303030ULL; // '0' in every byte
}

// Writes the decimal digits of n, count of them with leading zeros, ending just before last.
void put_digits(char* last, std::uint64_t n, int count)
{
    for (; count > 0; --count, n /= 10)
        *--last = static_cast<char>('0' + n % 10);
}

using Wide = unsigned __int128; // 16 columns of text, column i in byte i

constexpr int word_field = 16;   // fields of 8 to 16 columns are built as two words
constexpr int word_decimals = 7; // with up to 7 decimals
constexpr int word_whole = 7;    // and a whole part of up to 7 digits (its sign fits the word)
constexpr std::uint64_t eight_blanks = 0x2020202020202020ULL;
constexpr std::uint64_t eight_zeros = 0x3030303030303030ULL;
constexpr Wide sixteen_blanks = Wide{eight_blanks} << 64 | eight_blanks;

// The first n columns (0 to 15) of a text.
constexpr Wide columns_below(int n) { return (Wide{1} << (8 * n)) - 1; }

// The sign's column, or nothing: the column before the first digit.
Wide sign_at(int column, bool negative)
{
    return (Wide{'-' ^ ' '} << (8 * column)) & (Wide{0} - static_cast<Wide>(negative));
}

// The 16 columns of a value whose scaled digits are 8 at most: the whole part ends before its
// point and the decimals at column 15. One conversion gives all 8 digits, whole part and
// decimals at once; leading zeros of the whole part but its units digit become blanks.
template <int decimals>
Wide short_text(std::uint64_t scaled, bool negative)
{
    constexpr int point_width = decimals > 0 ? 1 : 0;
    constexpr int whole_width = 8 - decimals;
    constexpr int whole_at = word_field - 8 - point_width;
    std::uint64_t digits = eight_digits(scaled);
    // The leading zeros: the first byte that is not '0', the units digit at the latest.
    std::uint64_t values = (digits - eight_zeros) | std::uint64_t{1} << (8 * (whole_width - 1));
    int zeros = std::countr_zero(values) / 8;
    std::uint64_t leading = (std::uint64_t{1} << (8 * zeros)) - 1;
    std::uint64_t whole = ((digits & ~leading) | (eight_blanks & leading)) & (~std::uint64_t{0} >> (8 * decimals));
    Wide text = Wide{whole} << (8 * whole_at) | (sixteen_blanks & columns_below(whole_at));
    text ^= sign_at(whole_at + zeros - 1, negative);
    if constexpr (decimals > 0) {
        text |= Wide{'.'} << (8 * (word_field - 1 - decimals));
        text |= Wide{digits >> (8 * whole_width)} << (8 * (word_field - decimals));
    }
    return text;
}

// The 16 columns of a value with a whole part of up to 7 digits: the whole part as 8 digits
// whose leading zeros become blanks, the point and the decimals from a second conversion.
template <int decimals>
Wide long_text(std::uint64_t whole, std::uint64_t fraction, bool negative)
{
    constexpr int point_width = decimals > 0 ? 1 : 0;
    constexpr int whole_at = word_field - 8 - point_width - decimals;
    std::uint64_t whole_word = eight_digits(whole);
    // 1 to 7 leading zeros, as the whole part has 1 to 7 digits.
    std::uint64_t values = (whole_word - eight_zeros) | std::uint64_t{1} << 56;
    int zeros = std::countr_zero(values) / 8;
    std::uint64_t leading = (std::uint64_t{1} << (8 * zeros)) - 1;
    whole_word = (whole_word & ~leading) | (eight_blanks & leading);
    Wide text = Wide{whole_word} << (8 * whole_at) | (sixteen_blanks & columns_below(whole_at));
    text ^= sign_at(whole_at + zeros - 1, negative);
    if constexpr (decimals > 0) {
        constexpr int drop = 8 * (8 - decimals); // of the fraction's 8 digits, the last decimals
        text |= Wide{'.'} << (8 * (word_field - 1 - decimals));
        text |= Wide{eight_digits(fraction) >> drop} << (8 * (word_field - decimals));
    }
    return text;
}

// The last width columns (8 to 16) of the text, stored as the field's first and last 8
// columns: they may overlap, and nothing beside the field is touched.
void store_columns(char* field, int width, Wide text)
{
    auto head = static_cast<std::uint64_t>(text >> (8 * (word_field - width)));
    auto tail = static_cast<std::uint64_t>(text >> 64);
    std::memcpy(field, &head, 8);
    std::memcpy(field + width - 8, &tail, 8);
}

// The field of the value (whose |value| * 10^decimals rounds to scaled) in the width columns at
// field; false when it does not fit. The digits are worked out once. A field of the listings'
// widths is built in two words, with no loop or branch that depends on the value; the sign
// (printf keeps it for -0.0 and for values that round to 0) stands before the first digit.
template <int decimals>
bool lay_field(char* field, int width, double value, std::uint64_t scaled)
{
    constexpr auto unit = integer_powers_of_10[decimals];
    constexpr int point_width = decimals > 0 ? 1 : 0;
    bool negative = std::signbit(value);
    // Columns for the whole part; it fits while scaled stays below 10^(room + decimals).
    int room = width - static_cast<int>(negative) - point_width - decimals;
    if (room < 1 || (room + decimals <= 16 && scaled >= integer_powers_of_10[room + decimals]))
        return false;
    std::uint64_t whole = scaled / unit; // by a constant: no division instruction
    std::uint64_t fraction = scaled - whole * unit;
    if constexpr (decimals <= word_decimals) {
        if (width >= 8 && width <= word_field) {
            if (scaled < integer_powers_of_10[8]) {
                store_columns(field, width, short_text<decimals>(scaled, negative));
                return true;
            }
            if (whole < integer_powers_of_10[word_whole]) {
                store_columns(field, width, long_text<decimals>(whole, fraction, negative));
                return true;
            }
        }
    }
    int whole_digits = digit_count(whole);
    std::memset(field, ' ', static_cast<std::size_t>(width));
    char* last = field + width;
    put_digits(last, fraction, decimals);
    last -= decimals + point_width;
    if (point_width != 0)
        *last = '.';
    put_digits(last, whole, whole_digits);
    if (negative)
        last[-whole_digits - 1] = '-';
    return true;
}

// The fields by their decimals, known at compile time, so that dividing by 10^decimals is a
// multiplication.
using FieldLayer = bool (*)(char*, int, double, std::uint64_t);
constexpr FieldLayer field_layers[] = {lay_field<0>, lay_field<1>, lay_field<2>, lay_field<3>, lay_field<4>,
                                       lay_field<5>, lay_field<6>, lay_field<7>, lay_field<8>, lay_field<9>};
static_assert(std::size(field_layers) == most_decimals + 1);

// The field of any other value: the library's exact conversion, which rounds as printf does.
bool library_field(char* field, int width, double value, int decimals)
{
    char text[320 + most_decimals]; // 309 digits of the largest double, sign, point, decimals
    auto [end, problem] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    auto length = static_cast<int>(end - text);
    if (problem != std::errc{} || length > width)
        return false;
    std::memset(field, ' ', static_cast<std::size_t>(width - length));
    std::memcpy(field + width - length, text, static_cast<std::size_t>(length));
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
    if (width <= 0)
        return;
    std::size_t at = text.size();
    text.resize(at + static_cast<std::size_t>(width));
    put_real_field(text.data() + at, value, width, decimals);
}

void put_real_field(char* field, double value, int width, int decimals)
{
    if (width <= 0)
        return;
    std::uint64_t scaled = 0;
    if (std::isfinite(value) && decimals >= 0 && decimals <= most_decimals && width <= widest_field) {
        if (scaled_exactly(value, decimals, scaled)) {
            if (field_layers[decimals](field, width, value, scaled))
                return;
        } else if (library_field(field, width, value, decimals)) {
            return;
        }
    }
    std::memset(field, '*', static_cast<std::size_t>(width));
}

std::string pad_right(std::string_view text, int width)
{
    std::string result(text);
    if (static_cast<int>(result.size()) < width)
        result.append(static_cast<std::size_t>(width) - result.size(), ' ');
    return result;
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' '); }

std::string fixed_text(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    const std::string shown = text;
    if (shown[0] == '-' && shown.find_first_not_of("-0.") == std::string::npos)
        return shown.substr(1);
    return shown;
}

} // namespace vorl::fmt
