// vorl's command line: a table of command lines and what they give, or why they are refused.
#include "options.h"
#include "shell_words.h"

#include <gtest/gtest.h>

using vorl::driver::is_drawing;
using vorl::driver::parse_options;
using vorl::driver::split_words;

namespace {

using Words = std::vector<std::string>;

// A text as it would be typed after an option, and the words it should split into once quotes and
// escapes are taken away.
struct Split {
    std::string text;
    Words words;
};

// Each expectation is what bash gives for `printf '<%s>' TEXT`, expansion aside.
TEST(DriverOptions, WordsSplitAsAShellWould)
{
    // Blank text gives no words, while a pair of quotes with nothing inside gives an empty one. In
    // the case that yields it's, three pieces with no blank between them join: a quoted it, an
    // escaped quote, and a quoted s.
    const Split cases[] = {
        {"  --units inch\t--feed  300 ", {"--units", "inch", "--feed", "300"}},
        {"", {}},
        {" \t ", {}},
        {"/SC0.15", {"/SC0.15"}},
        {"--layer 'MILL: Tn:1 SMd:0' --cutter 8", {"--layer", "MILL: Tn:1 SMd:0", "--cutter", "8"}},
        {"--layer=\"MILL: T1\"", {"--layer=MILL: T1"}},
        {"--layer MILL:\\ T1", {"--layer", "MILL: T1"}},
        {"a'b c'd", {"ab cd"}},                               // quotes join to the word around them
        {"'' \"\"", {"", ""}},                                // an empty quoted word is a word
        {"'a\\b' \"a\\b\"", {"a\\b", "a\\b"}},                // a backslash before a letter stays in quotes
        {"\"say \\\"hi\\\" \\$HOME\"", {"say \"hi\" $HOME"}}, // ...and escapes " and $ in double quotes
        {"'it'\\''s'", {"it's"}},
        {"\"a'b\" 'a\"b'", {"a'b", "a\"b"}},
        {"$HOME *.dxf ~", {"$HOME", "*.dxf", "~"}}, // nothing is expanded
    };
    for (const Split& c : cases) {
        const auto split = split_words(c.text);
        EXPECT_EQ(split.problem, "") << c.text;
        EXPECT_EQ(split.words, c.words) << c.text;
    }
    // Characters count from 1 and point at the quote that opened: --layer takes 1 to 7, the blank
    // is 8, the quote 9. In the third text the last quote is escaped and closes nothing, so the
    // one at character 1 is reported.
    const std::pair<std::string, std::string> refused[] = {
        {"--layer 'MILL: T1", "the ' at character 9 is not closed"},
        {"--layer \"MILL", "the \" at character 9 is not closed"},
        {"\"a\\\"", "the \" at character 1 is not closed"},
        {"--cutter 8 \\", "a backslash ends it, with nothing to escape"},
    };
    for (const auto& [text, problem] : refused) {
        const auto split = split_words(text);
        EXPECT_EQ(split.problem, problem) << text;
        // A refused text gives no words at all, not even the complete --layer that stands before
        // the open quote.
        EXPECT_TRUE(split.words.empty()) << text;
    }
}

TEST(DriverOptions, EveryOptionTaken)
{
    // Mixes both ways to give a value, as the next argument and after "=". The value "--units
    // inch" begins with dashes and is still taken as the value, not read as an option of vorl.
    auto parsed = parse_options({"--post", "grbl", "--post-options", "--units inch", "--post-options=--line-numbers",
                                 "--plot-options", "/SC0.15 /PX20", "--outdir=out", "--listing", "--keep-going",
                                 "--strict", "part.src"});
    // An assertion that ends the test, because the next line dereferences the options, which are
    // empty after a refusal.
    ASSERT_TRUE(parsed.options) << parsed.problem;
    const auto& o = *parsed.options;
    EXPECT_EQ(o.source, "part.src");
    EXPECT_EQ(o.post_dialect, "grbl");
    // A repeated --post-options adds its words to the earlier ones, in the order of the command
    // line.
    EXPECT_EQ(o.post_options, (Words{"--units", "inch", "--line-numbers"}));
    EXPECT_TRUE(o.plot); // --plot-options alone asks for the plot
    EXPECT_EQ(o.plot_options, (Words{"/SC0.15", "/PX20"}));
    EXPECT_EQ(o.outdir, "out");
    EXPECT_TRUE(o.listing);
    EXPECT_TRUE(o.keep_going);
    EXPECT_TRUE(o.strict);
}

TEST(DriverOptions, SimulationAloneOrWithItsOptions)
{
    // --sim takes its options only after "=": the next argument stays the part program.
    auto parsed = parse_options({"--sim", "part.src"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    EXPECT_TRUE(parsed.options->sim);
    EXPECT_TRUE(parsed.options->sim_options.empty());
    EXPECT_EQ(parsed.options->source, "part.src");

    // Both spellings fill the same list: four words from --sim= are followed by two from
    // --sim-options.
    parsed = parse_options({"--sim=--floor -5 --grid 0.1", "--sim-options", "--tolerance 0.02", "part.src"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    EXPECT_TRUE(parsed.options->sim);
    EXPECT_EQ(parsed.options->sim_options, (Words{"--floor", "-5", "--grid", "0.1", "--tolerance", "0.02"}));

    parsed = parse_options({"--sim=--picture x.png", "part.src"});
    EXPECT_FALSE(parsed.options);
    // The refusal speaks of --sim-options although the words came through --sim=.
    EXPECT_EQ(parsed.problem, "--sim-options cannot hold --picture: vorl sets it (PART.sim.png in the output folder)");
}

TEST(DriverOptions, DefaultsAndFileAfterDoubleDash)
{
    // After a bare "--" an argument that begins with dashes is the file. With nothing else given,
    // the rest of the options show their defaults.
    auto parsed = parse_options({"--", "--odd-name.src"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    const auto& o = *parsed.options;
    EXPECT_EQ(o.source, "--odd-name.src");
    EXPECT_TRUE(o.post_dialect.empty());
    EXPECT_FALSE(o.plot);
    EXPECT_TRUE(o.outdir.empty());
    EXPECT_FALSE(o.listing);
    EXPECT_FALSE(o.keep_going);
    EXPECT_FALSE(o.strict);

    // An absolute path begins with "/" like a plot option, and stays the file.
    parsed = parse_options({"--plot", "/parts/p.src"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->source, "/parts/p.src");
    // Together with the source above, this shows that the path was not taken for a plot option as
    // well.
    EXPECT_TRUE(parsed.options->plot_options.empty());
}

TEST(DriverOptions, ADrawingByItsName)
{
    // The name must end in .dxf, in upper or lower case, with its dot. Neither a .dxf earlier in
    // the name nor one in a folder's name counts, so parts.dxf/b.src is a part program.
    const std::pair<std::string, bool> cases[] = {
        {"bracket.dxf", true}, {"BRACKET.DXF", true},      {"parts/b.Dxf", true}, {"b.rev2.dxf", true},
        {"b.dxf.src", false},  {"parts.dxf/b.src", false}, {"b.dx", false},       {"dxf", false},
        {"b.dxff", false},     {"b_dxf", false},
    };
    for (const auto& [name, drawing] : cases)
        EXPECT_EQ(is_drawing(name), drawing) << name;
}

TEST(DriverOptions, OptionsForTheDrawing)
{
    // Three values, split one by one and joined into seven words. The inner quotes keep the layer
    // name, blanks and all, as one word, and the upper-case .DXF makes the file a drawing.
    auto parsed = parse_options({"--dxf-options", " --profile=OUTLINE  --cutter 8", "--dxf-options=--depth -5",
                                 "--dxf-options", "--layer 'MILL: Tn:1 SMd:0'", "--post", "grbl", "parts/b.DXF"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    EXPECT_EQ(parsed.options->source, "parts/b.DXF");
    EXPECT_TRUE(parsed.options->dxf_options_given);
    EXPECT_EQ(parsed.options->dxf_options,
              (Words{"--profile=OUTLINE", "--cutter", "8", "--depth", "-5", "--layer", "MILL: Tn:1 SMd:0"}));

    // Given empty, it asks for nothing more than the geometry.
    parsed = parse_options({"--dxf-options", "", "b.dxf"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    // The flag tells an empty value from no option at all; the word list is empty in both cases,
    // so it cannot.
    EXPECT_TRUE(parsed.options->dxf_options_given);
    EXPECT_TRUE(parsed.options->dxf_options.empty());

    parsed = parse_options({"b.dxf"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    EXPECT_FALSE(parsed.options->dxf_options_given);
}

TEST(DriverOptions, HelpAndVersionNeedNoFile)
{
    // Both requests succeed without a part program, which is otherwise refused, and --help is
    // found after another option too.
    auto help = parse_options({"--keep-going", "--help"});
    ASSERT_TRUE(help.options);
    EXPECT_TRUE(help.options->help);
    auto version = parse_options({"--version"});
    ASSERT_TRUE(version.options);
    EXPECT_TRUE(version.options->version);
}

// The arguments, without the program's own name before them, and the exact message they should be
// refused with.
struct Refusal {
    Words arguments;
    std::string problem;
};

TEST(DriverOptions, RefusedCommandLines)
{
    // Some cases also fix which problem is reported when there are two: --dxf-options alone lacks
    // both its value and a file, and the missing value is named. Character numbers count within
    // the option's value, not the command line: in --feed "300 the quote is character 8. An empty
    // value after --post= is still a value, and is refused as an unknown dialect.
    const Refusal cases[] = {
        {{}, "no part program given"},
        {{"--plot"}, "no part program given"},
        {{"a.src", "b.src"}, "one part program at a time ('a.src', 'b.src')"},
        {{"--post", "fanuc", "a.src"}, "--post takes linuxcnc or grbl, not 'fanuc'"},
        {{"--post=", "a.src"}, "--post takes linuxcnc or grbl, not ''"},
        {{"a.src", "--post"}, "option '--post' needs a value"},
        {{"--outdir", "", "a.src"}, "--outdir needs a folder name"},
        {{"--listing=yes", "a.src"}, "option '--listing' takes no value"},
        {{"--strict=yes", "a.src"}, "option '--strict' takes no value"},
        {{"-x", "a.src"}, "unknown option '-x'"},
        {{"--plots", "a.src"}, "unknown option '--plots'"},
        {{"--post-options", "--output=a.nc", "a.src"},
         "--post-options cannot hold --output: vorl sets it (use --post and --outdir)"},
        {{"--post-options", "--dialect grbl", "a.src"},
         "--post-options cannot hold --dialect: vorl sets it (use --post and --outdir)"},
        {{"--dxf-options", "--profile", "a.src"},
         "--dxf-options is for a drawing (DRAWING.dxf), not for the part program a.src"},
        {{"--dxf-options=", "parts/a.dxf.src"},
         "--dxf-options is for a drawing (DRAWING.dxf), not for the part program parts/a.dxf.src"},
        {{"--dxf-options", "--cutter 8 -o x.src", "b.dxf"},
         "--dxf-options cannot hold -o: vorl sets it (PART.src in the output folder)"},
        {{"--dxf-options", "--output=x.src", "b.dxf"},
         "--dxf-options cannot hold --output: vorl sets it (PART.src in the output folder)"},
        {{"--dxf-options", "--program", "b.dxf"},
         "--dxf-options cannot hold --program: vorl sets it (PART.src in the output folder)"},
        {{"--dxf-options", "-- x.dxf", "b.dxf"}, "--dxf-options cannot hold --: vorl names the drawing last"},
        {{"--dxf-options"}, "option '--dxf-options' needs a value"},
        {{"--dxf-options", "--layer 'MILL: T1", "b.dxf"}, "--dxf-options: the ' at character 9 is not closed"},
        {{"--post-options", "--feed \"300", "a.src"}, "--post-options: the \" at character 8 is not closed"},
        {{"--plot-options", "/SC0.15 \\", "a.src"}, "--plot-options: a backslash ends it, with nothing to escape"},
    };
    for (const Refusal& c : cases) {
        auto parsed = parse_options(c.arguments);
        // A refusal leaves no options behind, so a caller can tell it from success by the missing
        // options alone.
        EXPECT_FALSE(parsed.options) << c.problem;
        EXPECT_EQ(parsed.problem, c.problem);
    }
}

} // namespace
