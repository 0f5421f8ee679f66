// REAL fields of the listings: exact rounding of the binary value, ties to even, signs of values
// that round to zero, widths, and agreement with the C library's fixed-point conversion.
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

} // namespace
} // namespace vorl
