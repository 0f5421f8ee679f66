// Numbers written for Section 1: its digit-by-digit reading must give back the very REAL.
#include "real_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace vorl::dxf;

namespace {

// The REAL the text stands for: an optional "-", digits, and "/" with a divisor for a quotient
// or "+" ("-" after a "-") with a fraction for a sum.
float value_of(const std::string& text)
{
    std::string s = text;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.erase(0, 1);
    if (const auto plus = s.find_first_of("+-"); plus != std::string::npos) {
        const float sum = section1_value(s.substr(0, plus)) + section1_value(s.substr(plus + 1));
        return negative ? -sum : sum;
    }
    const auto slash = s.find('/');
    float v = slash == std::string::npos ? section1_value(s)
                                         : section1_value(s.substr(0, slash)) / section1_value(s.substr(slash + 1));
    return negative ? -v : v;
}

std::uint32_t bits(float v)
{
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

TEST(Section1Value, BuildsDigitByDigit)
{
    // 0.001 read digit by digit lands on the REAL below the nearest one (0.001f); 8.125 is exact
    // as a REAL but 8 + 0.1 + 0.02 + 0.005, each step rounded, misses it.
    EXPECT_EQ(section1_value("12"), 12.0f);
    EXPECT_EQ(section1_value("0.5"), 0.5f);
    EXPECT_EQ(section1_value(".5"), 0.5f);
    EXPECT_NE(section1_value("0.001"), 0.001f);
    EXPECT_NE(section1_value("8.125"), 8.125f);
}

TEST(RealText, ReadsBackAsTheSameReal)
{
    struct Case {
        float value;
        const char* text;
    };
    // Plain where a plain number reads back, the shortest such; a quotient of exact whole numbers
    // where none does.
    const Case cases[] = {
        {0.0f, "0"},
        {12.0f, "12"},
        {0.5f, "0.5"},
        {-7.25f, "-7.25"},
        {0.1f, "0.1"},
        {0.001f, "1/1000"},
        {8.125f, "8125/1000"},
        {-8.125f, "-8125/1000"},
        {100.0f, "100"},
        {1983.328369140625f, "1983+0.3284"},
        {-1983.328369140625f, "-1983-0.3284"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(real_text(c.value), c.text);
        EXPECT_EQ(bits(value_of(c.text)), bits(c.value));
    }
}

TEST(RealText, EveryRealOfADrawingComesBack)
{
    std::mt19937 random(19);
    std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
    std::uniform_int_distribution<int> decimals(0, 6);
    int quotients = 0;
    for (int i = 0; i < 100000; ++i) {
        // Drawings hold values of a few decimals, rounded to a REAL.
        const double scale = std::pow(10.0, decimals(random));
        const float v = static_cast<float>(std::round(coordinate(random) * scale) / scale);
        const std::string text = real_text(v);
        ASSERT_EQ(bits(value_of(text)), bits(v)) << v << " written " << text;
        quotients += text.find('/') != std::string::npos;
        ASSERT_LE(text.size(), 18u) << text;
    }
    EXPECT_GT(quotients, 0);
}

TEST(PlainText, ComputedValuesHaveNoQuotient)
{
    EXPECT_EQ(plain_text(0.001), "0.001");
    EXPECT_EQ(plain_text(-12.5), "-12.5");
    EXPECT_EQ(plain_text(0.0), "0");
}
