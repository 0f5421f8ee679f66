// Numbers written for Section 1: its digit-by-digit reading must give back the very REAL.
#include "real_text.h"

#include "error_reporter.h"
#include "lexer.h"
#include "vocabulary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

using namespace vorl::dxf;

namespace {

// The REAL the text stands for: an optional "-", digits, and "/" with a divisor for a quotient
// or "+" or "-" with a correction, added to or taken from the signed first number.
float value_of(const std::string& text)
{
    std::string s = text;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.erase(0, 1);
    if (const auto op = s.find_first_of("+-"); op != std::string::npos) {
        const float head = section1_value(s.substr(0, op)), tail = section1_value(s.substr(op + 1));
        const float signed_head = negative ? -head : head;
        return s[op] == '+' ? signed_head + tail : signed_head - tail;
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

namespace {

// The REAL that Section 1's own lexer and constant arithmetic make of the text, as the argument
// of a statement.
class Section1Reading {
public:
    Section1Reading()
    {
        const vorl::VocabularyLoad load = vorl::load_vocabulary_file(vocabulary_, VORL_SOURCE_DIR "/data/VORL.TBL");
        loaded_ = load == vorl::VocabularyLoad::loaded;
        errors_.out = &console_;
    }
    bool loaded() const { return loaded_; }
    // False when Section 1 does not take the text as one number.
    bool read(const std::string& text, float& value)
    {
        vorl::sec1::LexContext context{vocabulary_, errors_, {}};
        statement_.numbers.reset();
        if (!vorl::sec1::lex_statement("GTO/" + text + "\n\n", statement_, context) || statement_.tokens.count != 3 ||
            !vorl::token::is_number(statement_.tokens[2]))
            return false;
        value = statement_.numbers.values[static_cast<std::size_t>(vorl::token::token_value(statement_.tokens[2]))];
        return true;
    }

private:
    vorl::Vocabulary vocabulary_;
    vorl::ErrorReporter errors_;
    std::ostringstream console_;
    vorl::Statement statement_;
    bool loaded_ = false;
};

} // namespace

// A million values of every magnitude a drawing holds, below 1 as above, each written and read
// back by Section 1 itself: it must give the REAL nearest to the drawing's value.
TEST(RealText, AMillionValuesReadBackThroughSection1)
{
    Section1Reading section1;
    ASSERT_TRUE(section1.loaded());
    std::mt19937_64 random(2027);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> magnitude(-12, 6);
    std::uniform_int_distribution<int> decimals(0, 9);
    std::bernoulli_distribution negative(0.5), rounded(0.5);
    int below_one = 0;
    for (int i = 0; i < 1000000; ++i) {
        // Half of them as a drawing writes them, a few decimals; half with every digit.
        double value = mantissa(random) * std::pow(10.0, magnitude(random));
        if (rounded(random)) {
            const double scale = std::pow(10.0, decimals(random));
            value = std::round(value * scale) / scale;
        }
        if (negative(random))
            value = -value;
        const float nearest = static_cast<float>(value);
        const std::string text = real_text(nearest);
        float back = 0.0f;
        ASSERT_TRUE(section1.read(text, back)) << value << " written " << text;
        // A value that rounds to -0 is written 0, the same coordinate.
        ASSERT_EQ(bits(back), bits(nearest == 0.0f ? 0.0f : nearest)) << value << " written " << text;
        below_one += std::fabs(value) < 1.0;
    }
    EXPECT_GT(below_one, 300000);
}

TEST(RealText, TheFormsThatReadBackWherePlainNumbersDoNot)
{
    Section1Reading section1;
    ASSERT_TRUE(section1.loaded());
    // The sine of 45 degrees: its nine digits 0.707106769 read back one unit of the last place
    // off; the smallest REAL and one of the largest need the binary form.
    const float cases[] = {0.70710677f, -0.70710677f, 0.001f, 1.0e-30f, 1.4e-45f, -3.0e38f, 16777217.0f * 4.0f};
    for (float v : cases) {
        const std::string text = real_text(v);
        float back = 0.0f;
        ASSERT_TRUE(section1.read(text, back)) << text;
        EXPECT_EQ(bits(back), bits(v)) << text;
    }
    EXPECT_EQ(real_text(0.70710677f).find('/'), std::string::npos); // a sum, not the binary form
}
