// The command line of vorlxrf: option letters, input names and the listing file name.
#include "options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vorl::xref {
namespace {

// Checks how a command line turns into options and file names, with tables of cases run through
// parse_options, input_file_name and listing_file_name, and the exact text of print_usage.
// parse_options gives an empty optional for a bad line, so the fields beside "valid" matter just
// for rows it accepts. Names stay as typed in the options: "out" and "part" come back unchanged,
// and the two name functions add ".x" and ".c" later. The tests share no state and can run in any
// order.
struct OptionCase {
    std::vector<std::string> arguments;
    bool valid;
    bool narrow;
    std::optional<std::string> listing;
    std::vector<std::string> inputs;
};

TEST(XrefOptions, LettersGroupsAndListingArgument)
{
    const std::vector<OptionCase> cases = {
        {{"part"}, true, false, std::nullopt, {"part"}},
        {{"-n", "a", "b"}, true, true, std::nullopt, {"a", "b"}},
        {{"-N", "a"}, true, true, std::nullopt, {"a"}},
        {{"-o", "out", "a"}, true, false, "out", {"a"}},
        {{"-O", "out", "a"}, true, false, "out", {"a"}},
        // the "o" takes the next argument even when more letters follow it
        {{"-on", "out", "a"}, true, true, "out", {"a"}},
        {{"-No", "out", "a"}, true, true, "out", {"a"}},
        // options may stand anywhere among the inputs
        {{"a", "-o", "list.lst", "b", "-n"}, true, true, "list.lst", {"a", "b"}},
        // each "o" takes one more argument; the last one names the listing
        {{"-oo", "first", "second", "a"}, true, false, "second", {"a"}},
        {{}, true, false, std::nullopt, {}},
        {{"-n"}, true, true, std::nullopt, {}},
        {{"-x", "a"}, false, false, std::nullopt, {}},
        {{"-nx", "a"}, false, false, std::nullopt, {}},
        {{"a", "-o"}, false, false, std::nullopt, {}},
        {{"-oo", "first"}, false, false, std::nullopt, {}},
    };
    for (const OptionCase& c : cases) {
        std::string shown;
        for (const auto& a : c.arguments)
            shown += "[" + a + "]";
        // Names the failing row by its arguments, such as [-on][out][a], since the checks below
        // print values alone.
        SCOPED_TRACE(shown);
        auto options = parse_options(c.arguments);
        // ASSERT rather than EXPECT: reading through an empty optional below would be undefined,
        // so a mismatch here ends the whole test.
        ASSERT_EQ(options.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(options->narrow, c.narrow);
        EXPECT_EQ(options->listing_argument, c.listing);
        EXPECT_EQ(options->inputs, c.inputs);
    }
}

TEST(XrefOptions, InputNamesGetDotCWithoutExtension)
{
    // A dot counts just in the last part of the path: "dir.d/part" still gets ".c", while the bare
    // dot of "part." is enough to leave the name alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"part", "part.c"},       {"part.src", "part.src"},       {"part.", "part."},
        {"PART.PRG", "PART.PRG"}, {"dir.d/part", "dir.d/part.c"}, {"../work/part.src", "../work/part.src"},
    };
    for (const auto& [argument, name] : cases)
        EXPECT_EQ(input_file_name(argument), name) << argument;
}

TEST(XrefOptions, ListingNameFromOptionOrFirstInput)
{
    struct ListingCase {
        std::optional<std::string> listing;
        std::vector<std::string> inputs;
        std::string expected;
    };
    // A name from the option wins over the inputs and keeps its own extension, so "out.lst" stays.
    // A name taken from the first input has its extension replaced: "part.src" gives "part.x", and
    // later inputs have no say.
    const std::vector<ListingCase> cases = {
        {"out", {"a"}, "out.x"},
        {"out.lst", {"a"}, "out.lst"},
        {"", {"a"}, ".x"},
        {std::nullopt, {"part.src", "other.src"}, "part.x"},
        {std::nullopt, {"part"}, "part.x"},
        {std::nullopt, {"part.x"}, "part.x"},
        {std::nullopt, {"dir.d/part.src"}, "dir.d/part.x"},
        {std::nullopt, {"dir.d/part"}, "dir.d/part.x"},
        {std::nullopt, {}, ""},
    };
    for (const ListingCase& c : cases) {
        Options options;
        options.listing_argument = c.listing;
        options.inputs = c.inputs;
        EXPECT_EQ(listing_file_name(options), c.expected) << c.listing.value_or("(none)");
    }
}

TEST(XrefOptions, UsageTextOnErrorStreamAndParameterErrorOnOutput)
{
    // Two streams, so that a text sent to the wrong one fails: the usage goes to err and the error
    // line to out.
    std::ostringstream out, err;
    print_usage(out, err);
    EXPECT_EQ(err.str(), "Usage: vorlxrf [-n] [-o outfile] infiles\n"
                         "\n"
                         "Default input filetype is \".c\"\n"
                         "Default output filename is \"<first_input_file>.x\"\n");
    EXPECT_EQ(out.str(), "?VORLXRF-E-parameter error\n");
}

} // namespace
} // namespace vorl::xref
