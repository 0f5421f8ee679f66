// REAL fields of the listings: exact rounding of the binary value, ties to even, signs of values
// that round to zero, widths, and agreement with the C library's fixed-point conversion (the rule
// the listings have always followed, kept here as the reference) over REALs of every exponent.
#include "console_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace vorl {
namespace {

std::string library_field(double value, int width, int decimals)
{
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    return n > width ? std::string(static_cast<std::size_t>(width), '*') : std::string(buffer);
}

struct Case {
    double value;
    int width;
    int decimals;
    const char* field;
};

TEST(RealFieldDigits, WorkedCases)
{
    const Case cases[] = {
        // 1/64 = 0.015625 and 3/64 = 0.046875 are exact ties at the fifth decimal: to even.
        {0.015625, 11, 5, "    0.01562"},
        {0.046875, 11, 5, "    0.04688"},
        {-0.015625, 11, 5, "   -0.01562"},
        {0.5, 3, 0, "  0"},
        {1.5, 3, 0, "  2"},
        {2.5, 3, 0, "  2"},
        // The REAL nearest 0.1 is 0.100000001490116..., nearest 99.99960 lies just below it.
        {static_cast<double>(0.1f), 11, 5, "    0.10000"},
        {static_cast<double>(99.9996f), 11, 5, "   99.99960"},
        // 0.000004999 rounds to 0 and keeps its sign; -0.0 too.
        {-0.000004999, 11, 5, "   -0.00000"},
        {-0.0, 11, 5, "   -0.00000"},
        {0.0, 11, 5, "    0.00000"},
        {0.000005000001, 11, 5, "    0.00001"},
        // Widths: 11 columns hold 99999.99999 but not 100000.00000 or -10000.00000.
        {99999.99999, 11, 5, "99999.99999"},
        {99999.999995, 11, 5, "***********"},
        {-9999.99999, 11, 5, "-9999.99999"},
        {-10000.0, 11, 5, "***********"},
        {123.456, 10, 2, "    123.46"},
        {7.0, 1, 0, "7"},
        {1e300, 11, 5, "***********"},
        {5e-324, 11, 5, "    0.00000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fmt::real_field(c.value, c.width, c.decimals), c.field) << c.value;
}

TEST(RealFieldDigits, AgreesWithTheLibraryOnEveryKindOfREAL)
{
    // REALs of every exponent that a listing can show, and doubles with all 53 bits in use.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::uint32_t> bits;
    int checked = 0;
    for (int i = 0; i < 100000; ++i) {
        float real = std::bit_cast<float>(bits(random));
        if (!std::isfinite(real))
            continue;
        // Most listings hold values within a few thousand; squeeze the exponent there often.
        if (i % 2 == 0) {
            int exponent = 0;
            real = std::ldexp(std::frexp(real, &exponent), static_cast<int>(bits(random) % 40) - 25);
        }
        for (int decimals : {5, 2, 0}) {
            double value = real;
            ASSERT_EQ(fmt::real_field(value, 11, decimals), library_field(value, 11, decimals))
                << std::hexfloat << value << " with " << decimals;
        }
        double wide = std::bit_cast<double>((static_cast<std::uint64_t>(bits(random)) << 32) | bits(random));
        if (std::isfinite(wide)) {
            ASSERT_EQ(fmt::real_field(wide, 30, 9), library_field(wide, 30, 9)) << std::hexfloat << wide;
        }
        ++checked;
    }
    EXPECT_GT(checked, 97000);
}

// REALs spread evenly over all 2^32 bit patterns, both signs and every exponent: each in the
// listings' fields, and every 128th in every width from 1 to 20 with 0 to 9 decimals.
TEST(RealFieldDigits, AgreesWithTheLibraryAcrossAllREALs)
{
    constexpr std::uint64_t stride = 8191; // odd: the patterns visited differ in their low bits too
    int checked = 0;
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += stride) {
        float real = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(real))
            continue;
        double value = real;
        for (int width : {11, 10}) {
            ASSERT_EQ(fmt::real_field(value, width, 5), library_field(value, width, 5)) << std::hexfloat << value;
        }
        if (++checked % 128 == 0) {
            for (int width = 1; width <= 20; ++width) {
                for (int decimals = 0; decimals <= 9; ++decimals) {
                    ASSERT_EQ(fmt::real_field(value, width, decimals), library_field(value, width, decimals))
                        << std::hexfloat << value << " in " << width << " with " << decimals;
                }
            }
        }
    }
    EXPECT_GT(checked, 500000);
}

// The values a field must get exactly right: every tie at its last decimal (odd multiples of
// 2^-(d+1) lie halfway between two values of d decimals), the REALs next to every power of ten
// up to where the field runs out, and doubles that are no REAL (the library's own conversion).
TEST(RealFieldDigits, AgreesWithTheLibraryAtTiesAndEdges)
{
    auto check = [](double value, int width, int decimals) {
        ASSERT_EQ(fmt::real_field(value, width, decimals), library_field(value, width, decimals))
            << std::hexfloat << value << " in " << width << " with " << decimals;
    };
    for (int decimals = 0; decimals <= 9; ++decimals) {
        double step = std::ldexp(1.0, -(decimals + 1)); // halfway to the next value of d decimals
        for (std::uint32_t odd = 1; odd < 40000; odd += 2) {
            auto tie = static_cast<float>(odd * step);
            if (static_cast<double>(tie) != odd * step)
                break; // no longer a REAL
            for (double value : {static_cast<double>(tie), -static_cast<double>(tie)})
                check(value, 16, decimals);
        }
    }
    for (int exponent = -12; exponent <= 16; ++exponent) {
        auto power = static_cast<float>(std::pow(10.0, exponent));
        float below = power, above = power;
        for (int k = 0; k < 64; ++k) {
            below = std::nextafter(below, 0.0f);
            above = std::nextafter(above, 1e30f);
            for (float real : {below, power, above}) {
                for (double value : {static_cast<double>(real), -static_cast<double>(real)}) {
                    for (int width : {8, 10, 11, 12, 16, 17})
                        check(value, width, 5);
                }
            }
        }
    }
    // No REAL: 2^35 + 2^-10 ends in ...0009765625, a tie at 9 decimals; 0.1 has all 53 bits.
    for (double value : {34359738368.0009765625, 0.1, -0.1, 1.0 / 3.0, 123456.789012345, 5e-324, 1e300})
        for (int decimals : {0, 5, 9})
            check(value, 40, decimals);
}

// A field takes exactly its columns: nothing before or after it is touched, whatever its width.
TEST(RealFieldDigits, PutWritesItsColumnsOnly)
{
    const double values[] = {0.0, -0.0, 1.5, -12.25, 99999.99999, -1234567.0f, 3.14159274f, 1e20, 5e-7f};
    for (double value : values) {
        for (int width = 1; width <= 24; ++width) {
            std::string area(static_cast<std::size_t>(width) + 16, '#');
            fmt::put_real_field(area.data() + 8, value, width, 5);
            EXPECT_EQ(area.substr(0, 8), "########") << value << " in " << width;
            EXPECT_EQ(area.substr(static_cast<std::size_t>(width) + 8), "########") << value << " in " << width;
            EXPECT_EQ(area.substr(8, static_cast<std::size_t>(width)), library_field(value, width, 5))
                << value << " in " << width;
        }
    }
}

} // namespace
} // namespace vorl
