// Command-line plot options, the plot matrix they build as PPLOT.TEM shows it, and fixed-field numbers.
#include "plotter_fixture.h"

#include <cmath>

namespace {

using plotter_test::ClFile;
using plotter_test::PlotterRig;
using vorl::Vec3;

// Options read and the command-line matrix built, as the driver does after graphics start.
struct OptionsRun {
    // The keys answer the pauses that follow illegal options. With none supplied, a pause meets
    // the end of input and option reading carries on.
    explicit OptionsRun(std::vector<std::string> arguments, std::string keys = "") : rig(ClFile{}, std::move(keys))
    {
        vorl::plot::plot_options(rig.plotter, arguments);
        // Without an accepted option no matrix is built, so the parameter file stays empty and the
        // plot count stays 0.
        if (rig.plotter.state.options.given)
            vorl::plot::command_line_plot_matrix(rig.plotter);
    }
    const vorl::plot::PlotState& state() const { return rig.plotter.state; }
    PlotterRig rig;
};

// The expected file text: a blank line, then three rows, each holding three matrix elements and
// that axis's translation. The indent of 28 equals the length of the heading, which keeps the rows
// in line.
std::string matrix_file(const std::string& row0, const std::string& row1, const std::string& row2)
{
    const std::string indent(28, ' ');
    return "\n COMMAND LINE PLOT MATRIX : " + row0 + "\n" + indent + row1 + "\n" + indent + row2 + "\n";
}

TEST(PlotOptions, ScaleForAllAxesWithAndWithoutAPoint)
{
    OptionsRun whole({"/SC2"});
    EXPECT_EQ(whole.state().options.scales, (Vec3{2.0f, 2.0f, 2.0f}));
    EXPECT_TRUE(whole.state().options.given);
    EXPECT_EQ(whole.rig.parameter_file(),
              matrix_file("   2.00000   0.00000   0.00000   0.00000", "   0.00000   2.00000   0.00000   0.00000",
                          "   0.00000   0.00000   2.00000   0.00000"));
    // Building the matrix counts as a plot, which the parameter menu takes as a later pass, so it
    // keeps these values instead of making proposals. The ISN range stays fully open when no
    // option narrows it.
    EXPECT_EQ(whole.state().isn.plot_count, 1);
    EXPECT_EQ(whole.state().isn.minimum, 0);
    EXPECT_EQ(whole.state().isn.maximum, 32767);

    OptionsRun fraction({"/SC2.5"});
    EXPECT_EQ(fraction.state().options.scales, (Vec3{2.5f, 2.5f, 2.5f}));
    // "25" gets its point appended: 25, not 25 with five implied decimals.
    OptionsRun twenty_five({"/SC25"});
    EXPECT_EQ(twenty_five.state().options.scales[0], 25.0f);
}

TEST(PlotOptions, IsnWindowTakesTheMaximumOnlyAboveTheMinimum)
{
    struct Case {
        std::vector<std::string> arguments;
        int minimum, maximum;
    };
    // A maximum of 90 under a minimum of 100 is dropped and 32767 stays. A minimum of -20 leaves
    // 0, and 12.9 loses its fraction and becomes 12.
    for (const Case& c : {Case{{"/MN100", "/MX90"}, 100, 32767}, Case{{"/MN100", "/MX300"}, 100, 300},
                          Case{{"/MX50"}, 0, 50}, Case{{"/MN-20"}, 0, 32767}, Case{{"/MN12.9"}, 12, 32767}}) {
        OptionsRun run(c.arguments);
        EXPECT_EQ(run.state().isn.minimum, c.minimum) << c.arguments[0];
        EXPECT_EQ(run.state().isn.maximum, c.maximum) << c.arguments[0];
    }
}

TEST(PlotOptions, XyRotationOf90TurnsXIntoY)
{
    OptionsRun run({"/XY90"});
    Vec3 image;
    vorl::xf_apply(run.state().plot_matrix, Vec3{1.0f, 0.0f, 0.0f}, image);
    // The x image is a tiny nonzero number, which a comparison in units of the last place would
    // not accept as 0, hence the absolute tolerance.
    EXPECT_NEAR(image[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(image[1], 1.0f);
    EXPECT_FLOAT_EQ(image[2], 0.0f);
    // 90 degrees is 1.5707964 as a REAL, a hair past a right angle: the cosine is a tiny
    // negative number and shows as -0.00000; the translation is zero.
    EXPECT_EQ(run.rig.parameter_file(),
              matrix_file("  -0.00000  -1.00000   0.00000   0.00000", "   1.00000  -0.00000   0.00000   0.00000",
                          "   0.00000   0.00000   1.00000   0.00000"));
}

TEST(PlotOptions, PositionTimesScaleIsTheTranslation)
{
    // The translation is minus the position times the scale, -1 * 2 = -2, so the point x = 1 lands
    // on 2 * 1 - 2 = 0, the middle of the window. Only the x row carries the scale.
    OptionsRun run({"/PX1", "/SX2"});
    EXPECT_EQ(run.rig.parameter_file(),
              matrix_file("   2.00000   0.00000   0.00000  -2.00000", "   0.00000   1.00000   0.00000   0.00000",
                          "   0.00000   0.00000   1.00000   0.00000"));
}

// The order on the command line does not matter: YZ is given first here, yet XY is applied first.
TEST(PlotOptions, RotationsComposeInTheOrderXyYzZx)
{
    // XY 90 takes x to y, then YZ 90 takes y to -z: x ends on -z. The other order would leave it on y.
    OptionsRun run({"/YZ90", "/XY90"});
    Vec3 image;
    vorl::xf_apply(run.state().plot_matrix, Vec3{1.0f, 0.0f, 0.0f}, image);
    EXPECT_NEAR(image[0], 0.0f, 1e-6f);
    EXPECT_NEAR(image[1], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(image[2], -1.0f);
    // ZX 90 alone takes x to z (rows (c, 0, -s), (0, 1, 0), (s, 0, c)).
    OptionsRun zx({"/ZX90"});
    vorl::xf_apply(zx.state().plot_matrix, Vec3{1.0f, 0.0f, 0.0f}, image);
    EXPECT_FLOAT_EQ(image[2], 1.0f);
    // The translation turns with the matrix: position (1, 0, 0) with XY 90 gives (0, -1, 0).
    OptionsRun moved({"/PX1", "/XY90"});
    EXPECT_NEAR(moved.state().plot_matrix.translation[0], 0.0f, 1e-6f);
    // The unturned translation is (-1, 0, 0). If it were not turned with the matrix, the point (1,
    // 0, 0) would no longer land on the origin.
    EXPECT_FLOAT_EQ(moved.state().plot_matrix.translation[1], -1.0f);
}

TEST(PlotOptions, LowerCaseAndUnknownOptionsAreIllegalAndIgnored)
{
    // One Enter for each of the two pauses. Option letters are matched in upper case only, so
    // "/sc2" is as unknown as "/QQ1".
    OptionsRun run({"/sc2", "/QQ1"}, "\n\n");
    EXPECT_FALSE(run.state().options.given);
    EXPECT_EQ(run.state().options.scales, (Vec3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(run.rig.out.str(), " ILLEGAL OPTION: \"/sc2\"\nCtrl-C to abort; Enter to continue.\n"
                                 " ILLEGAL OPTION: \"/QQ1\"\nCtrl-C to abort; Enter to continue.\n");
    EXPECT_EQ(run.rig.parameter_file(), "") << "no options, no command-line matrix";
    EXPECT_EQ(run.state().isn.plot_count, 0);
}

TEST(PlotOptions, ValueThatIsNoNumberIsReportedAndIgnored)
{
    // The good option stands between two bad ones to show that a bad value neither stops the
    // reading nor changes its own scale: y stays at 1.
    OptionsRun run({"/SCx", "/SX3", "/SY1..2"});
    EXPECT_EQ(run.state().options.scales, (Vec3{3.0f, 1.0f, 1.0f}));
    EXPECT_EQ(run.rig.out.str(), " ILLEGAL OPTION VALUE: \"/SCx\"\nCtrl-C to abort; Enter to continue.\n"
                                 " ILLEGAL OPTION VALUE: \"/SY1..2\"\nCtrl-C to abort; Enter to continue.\n");
}

TEST(PlotOptions, ArgumentsThatAreNoOptionsAreIllegalAndAnEmptyOneEndsTheOptions)
{
    // If reading went on past the empty argument, "/SX3" would make the scales (3, 2, 2) and "-X"
    // would add a third report.
    OptionsRun run({"part2.CLF", "-SC0.1", "/SC2", "", "/SX3", "-X"}, "\n\n");
    EXPECT_EQ(run.state().options.scales, (Vec3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(run.rig.out.str(), " ILLEGAL OPTION: \"part2.CLF\"\nCtrl-C to abort; Enter to continue.\n"
                                 " ILLEGAL OPTION: \"-SC0.1\"\nCtrl-C to abort; Enter to continue.\n");
}

// The field is cut to its width first. Then a number without a point gets the implied decimals,
// while a written point overrides them.
TEST(ReadRealField, FixedFieldsAsAFormattedReadTakesThem)
{
    struct Case {
        const char* text;
        int width, decimals;
        float value;
    };
    // "25" with five implied decimals is 25 / 100000 = 0.00025. Cutting "1234567890123." to 12
    // characters loses the point, so 123456789012 becomes 1234567.89012. An exponent may use D, or
    // a bare sign: "1-2" is 1 times ten to the -2. Blanks inside the field are skipped.
    for (const Case& c :
         {Case{"2.", 12, 5, 2.0f}, Case{"25", 12, 5, 0.00025f}, Case{"-.5", 12, 5, -0.5f}, Case{"+7.25", 12, 5, 7.25f},
          Case{"1.5E2", 12, 5, 150.0f}, Case{"3D-1", 12, 0, 0.3f}, Case{"1-2", 12, 0, 0.01f},
          Case{" 3 . 5 ", 12, 5, 3.5f}, Case{"1234567890123.", 12, 5, 1234567.89012f},
          Case{"12345678901.", 10, 0, 1234567890.0f}, Case{"0.", 10, 0, 0.0f}}) {
        const auto value = vorl::plot::read_real_field(c.text, c.width, c.decimals);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_FLOAT_EQ(*value, c.value) << c.text;
    }
    // A field needs at least one digit, at most one point and sign, and digits after an exponent
    // letter. Blank fields are refused too, not read as zero, and 1e99 is beyond the range of a
    // float.
    for (const char* text : {"", "   ", ".", "-", "x", "1.2.3", "2x", "1E", "1E+", "1e99", "--1"})
        EXPECT_FALSE(vorl::plot::read_real_field(text, 12, 5).has_value()) << '"' << text << '"';
}

} // namespace
