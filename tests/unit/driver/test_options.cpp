// vorl's command line: a table of command lines and what they give, or why they are refused.
#include "options.h"

#include <gtest/gtest.h>

using vorl::driver::is_drawing;
using vorl::driver::parse_options;
using vorl::driver::split_at_blanks;

namespace {

using Words = std::vector<std::string>;

// Runs of blanks and tabs part the words, and none of them, at the ends or alone, yields an empty
// word.
TEST(DriverOptions, SplitAtBlanks)
{
    EXPECT_EQ(split_at_blanks("  --units inch\t--feed  300 "), (Words{"--units", "inch", "--feed", "300"}));
    EXPECT_EQ(split_at_blanks(""), Words{});
    EXPECT_EQ(split_at_blanks(" \t "), Words{});
    EXPECT_EQ(split_at_blanks("/SC0.15"), Words{"/SC0.15"});
}

// Mixes the two ways to give a value, as the next argument and after "=", and puts the file last.
TEST(DriverOptions, EveryOptionTaken)
{
    auto parsed =
        parse_options({"--post", "grbl", "--post-options", "--units inch", "--post-options=--line-numbers",
                       "--plot-options", "/SC0.15 /PX20", "--outdir=out", "--listing", "--keep-going", "part.src"});
    // ASSERT ends the test here when the line is refused, so the dereference below never touches
    // an empty result.
    ASSERT_TRUE(parsed.options) << parsed.problem;
    const auto& o = *parsed.options;
    EXPECT_EQ(o.source, "part.src");
    EXPECT_EQ(o.post_dialect, "grbl");
    // A repeated --post-options adds its words to the earlier ones, in the order given.
    EXPECT_EQ(o.post_options, (Words{"--units", "inch", "--line-numbers"}));
    EXPECT_TRUE(o.plot); // --plot-options alone asks for the plot
    EXPECT_EQ(o.plot_options, (Words{"/SC0.15", "/PX20"}));
    EXPECT_EQ(o.outdir, "out");
    EXPECT_TRUE(o.listing);
    EXPECT_TRUE(o.keep_going);
}

TEST(DriverOptions, DefaultsAndFileAfterDoubleDash)
{
    // After "--" a word that begins with dashes is taken as the file and not looked up as an
    // option.
    auto parsed = parse_options({"--", "--odd-name.src"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    const auto& o = *parsed.options;
    EXPECT_EQ(o.source, "--odd-name.src");
    EXPECT_TRUE(o.post_dialect.empty());
    EXPECT_FALSE(o.plot);
    EXPECT_TRUE(o.outdir.empty());
    EXPECT_FALSE(o.listing);
    EXPECT_FALSE(o.keep_going);

    // An absolute path begins with "/" like a plot option, and stays the file.
    parsed = parse_options({"--plot", "/parts/p.src"});
    // The plot is asked for without options, so the list has to stay empty and the path must not
    // slip into it.
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->source, "/parts/p.src");
    EXPECT_TRUE(parsed.options->plot_options.empty());
}

// Only the last extension of the file's own name counts, in any case: b.rev2.dxf is a drawing,
// while b.dxf.src and a file inside the folder parts.dxf are not.
TEST(DriverOptions, ADrawingByItsName)
{
    const std::pair<std::string, bool> cases[] = {
        {"bracket.dxf", true}, {"BRACKET.DXF", true},      {"parts/b.Dxf", true}, {"b.rev2.dxf", true},
        {"b.dxf.src", false},  {"parts.dxf/b.src", false}, {"b.dx", false},       {"dxf", false},
        {"b.dxff", false},     {"b_dxf", false},
    };
    for (const auto& [name, drawing] : cases)
        EXPECT_EQ(is_drawing(name), drawing) << name;
}

// The drawing's options are split and joined like those for the post, and can be given together
// with --post.
TEST(DriverOptions, OptionsForTheDrawing)
{
    auto parsed = parse_options({"--dxf-options", " --profile=OUTLINE  --cutter 8", "--dxf-options=--depth -5",
                                 "--post", "grbl", "parts/b.DXF"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    EXPECT_EQ(parsed.options->source, "parts/b.DXF");
    EXPECT_TRUE(parsed.options->dxf_options_given);
    // The value -5 stays an ordinary word although it begins with a dash.
    EXPECT_EQ(parsed.options->dxf_options, (Words{"--profile=OUTLINE", "--cutter", "8", "--depth", "-5"}));

    // Given empty, it asks for nothing more than the geometry.
    parsed = parse_options({"--dxf-options", "", "b.dxf"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    // The flag is what tells an empty --dxf-options from none at all, since the list is empty in
    // both cases.
    EXPECT_TRUE(parsed.options->dxf_options_given);
    EXPECT_TRUE(parsed.options->dxf_options.empty());

    parsed = parse_options({"b.dxf"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    EXPECT_FALSE(parsed.options->dxf_options_given);
}

// Either option is accepted without a part program, which is otherwise refused as in the first
// case of RefusedCommandLines.
TEST(DriverOptions, HelpAndVersionNeedNoFile)
{
    auto help = parse_options({"--keep-going", "--help"});
    ASSERT_TRUE(help.options);
    EXPECT_TRUE(help.options->help);
    auto version = parse_options({"--version"});
    ASSERT_TRUE(version.options);
    EXPECT_TRUE(version.options->version);
}

// One command line that must be refused, with the exact message it must give.
struct Refusal {
    Words arguments;
    std::string problem;
};

// Covers a missing, second or unknown argument, values that are missing, wrong or not wanted, and
// options that vorl passes to a stage itself. Those are refused in the form --output=x.src as well
// as --output or -o, and the message names the option without its value.
TEST(DriverOptions, RefusedCommandLines)
{
    const Refusal cases[] = {
        {{}, "no part program given"},
        {{"--plot"}, "no part program given"},
        {{"a.src", "b.src"}, "one part program at a time ('a.src', 'b.src')"},
        {{"--post", "fanuc", "a.src"}, "--post takes linuxcnc or grbl, not 'fanuc'"},
        {{"--post=", "a.src"}, "--post takes linuxcnc or grbl, not ''"},
        {{"a.src", "--post"}, "--post needs a value"},
        {{"--outdir", "", "a.src"}, "--outdir needs a folder name"},
        {{"--listing=yes", "a.src"}, "--listing takes no value"},
        {{"-x", "a.src"}, "unknown option -x"},
        {{"--plots", "a.src"}, "unknown option --plots"},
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
        {{"--dxf-options"}, "--dxf-options needs a value"},
    };
    // A refusal must leave options empty and set problem. The whole text is compared, so a new
    // wording in parse_options needs the same change in this table.
    for (const Refusal& c : cases) {
        auto parsed = parse_options(c.arguments);
        // The expected message is printed on failure to show which row it was.
        EXPECT_FALSE(parsed.options) << c.problem;
        EXPECT_EQ(parsed.problem, c.problem);
    }
}

} // namespace
