// The shared command-line reading: both value forms, short letters, "--", and what it refuses.
#include "option_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using vorl::cli::OptionSpec;

// The parsing tests send argument lists through parse, which runs the shared parser over one small
// option table, and compare the outcome with expected text or fields. The table has options that
// need a value, one that takes none and one whose value is optional; a single entry also has a
// short letter. options_of flattens a parsed line into one string, so a whole result is compared
// at once.
constexpr OptionSpec specs[] = {
    {"--dialect", vorl::cli::Takes::value},
    {"--output", vorl::cli::Takes::value, 'o'},
    {"--summary"},
    {"--profile", vorl::cli::Takes::optional_value},
};

vorl::cli::ParsedCommandLine parse(std::vector<std::string> arguments)
{
    return vorl::cli::parse_command_line(specs, arguments);
}

std::string options_of(const vorl::cli::ParsedCommandLine& line)
{
    // Options come first, whatever their place on the command line. Empty brackets stand for both
    // no value and an empty one; has_value tells these apart.
    std::string out;
    for (const auto& o : line.options)
        out += std::string(o.name) + "[" + o.value + "]";
    for (const auto& f : line.operands)
        out += " <" + f + ">";
    return out;
}

TEST(OptionParser, ReadsEveryForm)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string expected;
    };
    // A lone "-" is an operand; the first "--" is dropped and everything behind it becomes an
    // operand, even "-o".
    const Case cases[] = {
        {{"a.CLF"}, " <a.CLF>"},
        {{"--dialect", "grbl", "a.CLF"}, "--dialect[grbl] <a.CLF>"},
        {{"--dialect=grbl", "a.CLF"}, "--dialect[grbl] <a.CLF>"},
        {{"--output="}, "--output[]"},
        {{"-o", "x.ngc", "--summary"}, "--output[x.ngc]--summary[]"},
        {{"-ox.ngc"}, "--output[x.ngc]"},
        {{"--output", "--summary"}, "--output[--summary]"}, // a value may look like an option
        {{"-", "--", "--summary", "-o"}, " <-> <--summary> <-o>"},
        {{"a", "b"}, " <a> <b>"},
        {{"--profile", "a.dxf"}, "--profile[] <a.dxf>"}, // a value only after "="
        {{"--profile=OUTLINE", "a.dxf"}, "--profile[OUTLINE] <a.dxf>"},
    };
    for (const Case& c : cases) {
        const auto line = parse(c.arguments);
        EXPECT_EQ(line.error, "") << c.expected;
        EXPECT_EQ(options_of(line), c.expected);
    }
}

TEST(OptionParser, RefusesWithOneWording)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // A short letter is reported under its long name, but "-summary" is refused whole, not split
    // into letters.
    const Case cases[] = {
        {{"--dialekt", "grbl"}, "unknown option '--dialekt'"},
        {{"--dialect"}, "option '--dialect' needs a value"},
        {{"-o"}, "option '--output' needs a value"},
        {{"--summary=yes"}, "option '--summary' takes no value"},
        {{"--help=me"}, "option '--help' takes no value"},
        {{"-x"}, "unknown option '-x'"},
        {{"-summary"}, "unknown option '-summary'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.arguments).error, c.message);
}

TEST(OptionParser, TellsWhereEachArgumentStood)
{
    // OUTLINE at index 1 is an operand because "--profile" takes a value only after "="; x.src at
    // index 3 belongs to "-o", so the operands stand at 1 and 5.
    const auto line = parse({"--profile", "OUTLINE", "-o", "x.src", "--profile=", "a.dxf"});
    ASSERT_EQ(line.error, "");
    ASSERT_EQ(line.options.size(), 3u);
    EXPECT_FALSE(line.options[0].has_value);
    EXPECT_EQ(line.options[0].position, 0u);
    EXPECT_EQ(line.options[1].position, 2u);
    EXPECT_TRUE(line.options[2].has_value); // given, and empty
    EXPECT_EQ(line.operand_positions, (std::vector<std::size_t>{1, 5}));
}

TEST(OptionParser, HelpAndVersionAreKnownToEveryTable)
{
    const auto line = parse({"a.CLF", "--version", "--help"});
    EXPECT_TRUE(line.help);
    EXPECT_TRUE(line.version);
    // Both set flags of their own and leave no entry among the options.
    EXPECT_TRUE(line.options.empty());
    EXPECT_EQ(line.error, "");
}

TEST(OptionParser, UsageErrorPointsAtHelp)
{
    std::ostringstream err;
    vorl::cli::report_usage_error(err, "vorlpost", "unknown option '--x'");
    EXPECT_EQ(err.str(), "vorlpost: unknown option '--x'\nTry 'vorlpost --help'.\n");
}

} // namespace
