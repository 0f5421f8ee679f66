// Tests of the G-code numbers: decimals by the unit, trailing zeros trimmed, never "-0".
#include "number_format.h"

#include <gtest/gtest.h>

namespace {

using vorl::post::NumberFormat;

struct NumberCase {
    double value;
    int decimals;
    const char* text;
};

// Expected texts written by hand from the rule: round to the decimals (halves away from zero),
// drop trailing zeros and a bare ".", no sign on zero.
const NumberCase number_cases[] = {
    {0.0, 3, "0"},       {-0.0, 3, "0"},        {-0.0004, 3, "0"},   {0.0004, 3, "0"},       {-0.0006, 3, "-0.001"},
    {12.5, 3, "12.5"},   {100.0, 3, "100"},     {-3.25, 3, "-3.25"}, {1.23456, 3, "1.235"},  {1.23456, 4, "1.2346"},
    {0.1, 3, "0.1"},     {0.0001, 4, "0.0001"}, {-0.00004, 4, "0"},  {51.9615, 3, "51.962"}, {-51.9615, 3, "-51.962"},
    {2000.0, 3, "2000"}, {0.9999, 3, "1"},      {-0.9996, 3, "-1"},  {10.05, 4, "10.05"},    {1234567.0, 3, "1234567"},
};

TEST(PostNumbers, TextOfEachCase)
{
    for (const NumberCase& c : number_cases) {
        NumberFormat f;
        f.decimals = c.decimals;
        EXPECT_EQ(f.text_of(c.value), c.text) << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(PostNumbers, GridStepsAreExactForComparison)
{
    NumberFormat f;
    EXPECT_EQ(f.quantize(1.0004), f.quantize(0.9996));
    EXPECT_NE(f.quantize(1.0004), f.quantize(1.0006));
    EXPECT_EQ(f.steps_per_unit(), 1000);
    f.decimals = 4;
    EXPECT_EQ(f.steps_per_unit(), 10000);
    EXPECT_DOUBLE_EQ(f.resolution(), 0.0001);
}

TEST(PostNumbers, AbsurdValuesAreClampedNotUndefined)
{
    NumberFormat f;
    EXPECT_EQ(f.quantize(3.0e38), 9000000000000000LL);
    EXPECT_EQ(f.quantize(-3.0e38), -9000000000000000LL);
    EXPECT_EQ(f.text(f.quantize(-3.0e38)), "-9000000000000");
}

} // namespace
