// The parameter menu and its value prompt, driven by keys: SAME, editing, verification, limits, PPLOT.TEM.
#include "plotter_fixture.h"

#include <cmath>

namespace {

using plotter_test::ClFile;
using plotter_test::PlotterRig;
using plotter_test::ProgramEnd;
using vorl::Real;
using vorl::Vec3;

// One run of the value prompt: the keys typed, the value held beforehand, the value expected
// afterwards and the whole console text. The console text carries the echoed keys too, so it shows
// where reading stopped as well as what was accepted.
struct PromptCase {
    const char* keys;
    Real start;
    Real value;
    const char* console;
};

class ValuePrompt : public ::testing::TestWithParam<PromptCase> {};

// The prompt gets the value by reference, shows it as the default and overwrites it only when a
// new number is accepted. The label is passed without its indent; the two leading spaces in the
// expected text come from the prompt.
TEST_P(ValuePrompt, KeepsOrReplacesTheValue)
{
    const PromptCase& c = GetParam();
    PlotterRig rig(ClFile{}, c.keys);
    Real value = c.start;
    vorl::plot::value_prompt(rig.plotter, "PLOT CENTER X = ", value);
    EXPECT_FLOAT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(rig.out.str(), c.console);
}

// The shown value fills ten columns with five decimals. Running out of keys counts as Enter, so
// the empty key string keeps 3.5 and still ends the line. After "2x" the 2 is forgotten and only
// the 5 counts. "1-1" consists of keys the prompt allows, so it is refused only once Enter is
// pressed, with a message of its own.
INSTANTIATE_TEST_SUITE_P(
    Keys, ValuePrompt,
    ::testing::Values(
        PromptCase{"25\n", 1.0f, 25.0f, "  PLOT CENTER X =    1.00000 ? 25\n"},
        PromptCase{"2.5\n", 1.0f, 2.5f, "  PLOT CENTER X =    1.00000 ? 2.5\n"},
        PromptCase{"-.75\n", 0.0f, -0.75f, "  PLOT CENTER X =    0.00000 ? -.75\n"},
        PromptCase{"\n", 3.5f, 3.5f, "  PLOT CENTER X =    3.50000 ? \n"},
        PromptCase{"", 3.5f, 3.5f, "  PLOT CENTER X =    3.50000 ? \n"},
        // Y as the first key keeps the value shown, whatever follows.
        PromptCase{"y123\n", -2.0f, -2.0f, "  PLOT CENTER X =   -2.00000 ? y\n"},
        PromptCase{"Y", 4.0f, 4.0f, "  PLOT CENTER X =    4.00000 ? Y\n"},
        // Of eleven digits only the first ten are read.
        PromptCase{"12345678901\n", 0.0f, 1234567890.0f, "  PLOT CENTER X =    0.00000 ? 12345678901\n"},
        // Any other key throws the keys away and shows the prompt again.
        PromptCase{"2x5\n", 0.0f, 5.0f, "  PLOT CENTER X =    0.00000 ? 2x\n  PLOT CENTER X =    0.00000 ? 5\n"},
        PromptCase{"1-1\n\n", 7.0f, 7.0f,
                   "  PLOT CENTER X =    7.00000 ? 1-1\n NOT A NUMBER: \"1-1\"\n  PLOT CENTER X =    7.00000 ? \n"},
        // 32 keys end the input without Enter.
        PromptCase{"11111111111111111111111111111111", 0.0f, 1111111111.0f,
                   "  PLOT CENTER X =    0.00000 ? 11111111111111111111111111111111\n"}));

// A plot's record of ISNs and extents, as the menu finds them after a first plot.
void after_a_plot(vorl::plot::PlotState& s)
{
    // These numbers fix the proposals the tests expect: the centre is the middle of the extents,
    // (0 + 20) / 2 = 10, (0 + 40) / 2 = 20 and (-5 + 5) / 2 = 0, and the ISN range offered is 5 to
    // 40.
    s.isn.first_seen = 5;
    s.isn.highest_seen = 40;
    s.extents.smallest = {0.0f, 0.0f, -5.0f};
    s.extents.largest = {20.0f, 40.0f, 5.0f};
}

// A plot count still at zero marks the first pass. SAME then keeps the plot matrix but replaces
// the ISN limits and the menu's centre and scale with values from the plot just made.
TEST(ParameterMenu, SameOnTheFirstPassKeepsTheMatrixAndOpensTheWholeIsnRange)
{
    PlotterRig rig(ClFile{}, "Y");
    auto& s = rig.plotter.state;
    after_a_plot(s);
    // Limits unlike the 5 to 40 seen, so the checks below can tell that the menu replaced them.
    s.isn.minimum = 100;
    s.isn.maximum = 200;
    s.plot_matrix.translation = {1.0f, 2.0f, 3.0f};
    vorl::plot::parameter_menu(rig.plotter);
    EXPECT_EQ(rig.out.str(), " [Y/N] SAME? Y\n");
    EXPECT_EQ(s.isn.minimum, 5);
    EXPECT_EQ(s.isn.maximum, 40);
    // The translation stays (1, 2, 3) although the menu took a new centre and scale: SAME does not
    // rebuild the matrix from them.
    EXPECT_EQ(s.plot_matrix.translation, (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(s.isn.plot_count, 1);
    EXPECT_EQ(rig.parameter_file(), " MANUAL INPUT PLOT MATRIX:    1.00000   0.00000   0.00000   1.00000\n"
                                    "                              0.00000   1.00000   0.00000   2.00000\n"
                                    "                              0.00000   0.00000   1.00000   3.00000\n");
    // The proposals were taken: the centre of the extents, the scale that fits y (7 / 40).
    EXPECT_EQ(s.menu.centre, (Vec3{10.0f, 20.0f, 0.0f}));
    EXPECT_FLOAT_EQ(s.menu.scale, 0.175f);
    EXPECT_EQ(rig.surface.get_video_mode(), 17) << "graphics mode again";
}

TEST(ParameterMenu, EnterAtSameAlsoKeeps)
{
    PlotterRig rig(ClFile{}, "\n");
    after_a_plot(rig.plotter.state);
    vorl::plot::parameter_menu(rig.plotter);
    EXPECT_EQ(rig.out.str(), " [Y/N] SAME? \n");
    EXPECT_EQ(rig.plotter.state.isn.plot_count, 1);
}

// Goes through every prompt once, with one refused entry each for the scale, the minimum and the
// maximum. The console text, the ISN limits, the matrix file and the mapped centre are then
// checked against each other's inputs.
TEST(ParameterMenu, EditedParametersAreVerifiedAndBuildTheMatrix)
{
    // Y/N questions take a single key with no Enter, while each value prompt reads up to Enter.
    // The strings must therefore follow the prompt order exactly; one newline too many would
    // answer the next prompt and shift all later answers.
    const std::string keys = std::string("N") + "\n\n\n" // centre kept at the proposal (10, 20, 0)
                             + "0.0005\n" + "0.5\n"      // a scale below 0.001 is asked again
                             + "30\n" + "\n" + "45\n"    // XY, YZ, ZX
                             + "40\n" + "10\n"           // a minimum equal to the highest ISN is refused
                             + "5\n" + "35\n"            // a maximum not above the minimum is refused
                             + "Y" + "Y";                // OK, single step
    PlotterRig rig(ClFile{}, keys);
    auto& s = rig.plotter.state;
    after_a_plot(s);
    vorl::plot::parameter_menu(rig.plotter);
    // 21 is the length of " INPUT VERIFICATION: ", so the later lines align under PLOT CENTER.
    const std::string b21(21, ' ');
    // Refused entries differ in what is shown next. A refused scale becomes the new default
    // (0.00050), while a refused ISN limit falls back to the range seen (5 or 40). The prompts ask
    // for the rotations as XY, YZ, ZX, but the verification lists XY, ZX, YZ.
    const std::string expected = " [Y/N] SAME? N\n"
                                 "                        =========== ORBISCO ===========\n"
                                 "                             EDIT PLOT PARAMETERS\n"
                                 "                        ===============================\n"
                                 "\n"
                                 "  PLOT CENTER X =   10.00000 ? \n"
                                 "  PLOT CENTER Y =   20.00000 ? \n"
                                 "  PLOT CENTER Z =    0.00000 ? \n"
                                 "     PLOT SCALE =    0.17500 ? 0.0005\n"
                                 "     PLOT SCALE =    0.00050 ? 0.5\n"
                                 "    XY ROTATION =    0.00000 ? 30\n"
                                 "    YZ ROTATION =    0.00000 ? \n"
                                 "    ZX ROTATION =    0.00000 ? 45\n"
                                 "    MINIMUM ISN =    5.00000 ? 40\n"
                                 "    MINIMUM ISN =    5.00000 ? 10\n"
                                 "    MAXIMUM ISN =   40.00000 ? 5\n"
                                 "    MAXIMUM ISN =   40.00000 ? 35\n"
                                 "\n\n"
                                 " INPUT VERIFICATION: PLOT CENTER =    10.00000   20.00000    0.00000\n" +
                                 b21 + "PLOT  SCALE =     0.50000\n" + b21 + "XY ROTATION =    30.00000\n" + b21 +
                                 "ZX ROTATION =    45.00000\n" + b21 + "YZ ROTATION =     0.00000\n" + b21 +
                                 "MINIMUM ISN =     10\n" + b21 +
                                 "MAXIMUM ISN =     35\n"
                                 " [Y/N] OK? Y\n"
                                 " [Y/N] SINGLE STEP? Y\n";
    EXPECT_EQ(rig.out.str(), expected);
    EXPECT_EQ(s.isn.minimum, 10);
    EXPECT_EQ(s.isn.maximum, 35);
    EXPECT_TRUE(rig.plotter.screen.single_step());
    // Scale 0.5 about the centre, XY 30 then ZX 45 (worked by hand): rotation rows
    // (0.30619, -0.17678, -0.35355), (0.25, 0.43301, 0), (0.30619, -0.17678, 0.35355);
    // translation -0.5 (10, 20, 0) turned the same way: (0.47367, -11.16025, 0.47367).
    EXPECT_EQ(rig.parameter_file(), " MANUAL INPUT PLOT MATRIX:    0.30619  -0.17678  -0.35355   0.47367\n"
                                    "                              0.25000   0.43301   0.00000 -11.16025\n"
                                    "                              0.30619  -0.17678   0.35355   0.47367\n");
    // Checks the matrix independently of its printed digits: for the y row, 0.25 * 10 + 0.43301 *
    // 20 - 11.16025 is about 0. The tolerance allows for rounding in the sines, cosines and
    // products.
    Vec3 centre_image;
    vorl::xf_apply(s.plot_matrix, Vec3{10.0f, 20.0f, 0.0f}, centre_image);
    for (Real v : centre_image)
        EXPECT_NEAR(v, 0.0f, 1e-5f) << "the centre is the middle of the window";
    EXPECT_EQ(s.isn.plot_count, 1);
}

TEST(ParameterMenu, NotOkAsksAgainWithTheValuesJustEntered)
{
    // After N at OK the menu returns to the first value prompt without asking SAME again. The
    // second round therefore needs nine Enters, seven for centre, scale and rotations and two for
    // the ISN limits, before the Y and N keys.
    const std::string keys = std::string("N") + "1\n2\n3\n" + "2\n" + "\n\n\n" + "\n\n" + "N" // first round, not OK
                             + "\n\n\n\n\n\n\n" + "\n\n" + "Y" + "N";
    PlotterRig rig(ClFile{}, keys);
    after_a_plot(rig.plotter.state);
    vorl::plot::parameter_menu(rig.plotter);
    const std::string& out = rig.out.str();
    const std::size_t again = out.find(" [Y/N] OK? N\n");
    ASSERT_NE(again, std::string::npos) << out;
    // Search only from the refusal onwards, since the first round prints prompts with the same
    // labels and could satisfy the ISN checks by itself.
    const std::string second = out.substr(again);
    EXPECT_NE(second.find("  PLOT CENTER X =    1.00000 ? \n"), std::string::npos) << second;
    EXPECT_NE(second.find("  PLOT CENTER Z =    3.00000 ? \n"), std::string::npos);
    EXPECT_NE(second.find("     PLOT SCALE =    2.00000 ? \n"), std::string::npos);
    EXPECT_NE(second.find("    MINIMUM ISN =    5.00000 ? \n"), std::string::npos)
        << "the ISN prompts show the range seen";
    EXPECT_NE(second.find("    MAXIMUM ISN =   40.00000 ? \n"), std::string::npos);
    EXPECT_FALSE(rig.plotter.screen.single_step());
    // The second round kept scale 2 and centre (1, 2, 3) with no rotation, so the translation is
    // -2 times the centre.
    EXPECT_EQ(rig.plotter.state.plot_matrix.translation, (Vec3{-2.0f, -4.0f, -6.0f}));
}

// With one ISN the usual rules, a minimum below the highest ISN and a maximum above the minimum,
// would refuse 7 for both limits and the prompts could never be satisfied. Nine Enters accept
// every default, then Y confirms and N declines single step.
TEST(ParameterMenu, AFileOfOneIsnAcceptsThatIsnAsBothLimits)
{
    PlotterRig rig(ClFile{}, "N" + std::string(9, '\n') + "YN");
    auto& s = rig.plotter.state;
    s.isn.first_seen = 7;
    s.isn.highest_seen = 7;
    vorl::plot::parameter_menu(rig.plotter);
    EXPECT_EQ(s.isn.minimum, 7);
    EXPECT_EQ(s.isn.maximum, 7);
}

TEST(ParameterMenu, LaterPassesShowThePreviousValuesInsteadOfProposals)
{
    PlotterRig rig(ClFile{}, "Y");
    auto& s = rig.plotter.state;
    after_a_plot(s);
    // A nonzero count makes this a later pass, so 12, 13 and scale 3 must survive instead of
    // becoming 5, 40 and 0.175.
    s.isn.plot_count = 1;
    s.isn.minimum = 12;
    s.isn.maximum = 13;
    s.menu.scale = 3.0f;
    vorl::plot::parameter_menu(rig.plotter);
    EXPECT_EQ(s.isn.minimum, 12);
    EXPECT_EQ(s.isn.maximum, 13);
    EXPECT_FLOAT_EQ(s.menu.scale, 3.0f);
    EXPECT_EQ(s.isn.plot_count, 2);
}

TEST(ParameterMenu, EndOfInputAtAScaleBelowTheLimitEndsTheProgram)
{
    PlotterRig rig(ClFile{}, "N");
    auto& s = rig.plotter.state;
    after_a_plot(s);
    // The pass must be a later one: a first pass would replace the scale with the valid proposal
    // 0.175 and the limit would not be met.
    s.isn.plot_count = 1;
    s.menu.scale = 0.0005f;
    // The only key answers SAME, so every value prompt sees the end of input and keeps its
    // default. For the scale that default is below 0.001 and no key can change it, so the menu has
    // to end the program, which arrives here as ProgramEnd with status 1.
    try {
        vorl::plot::parameter_menu(rig.plotter);
        FAIL() << "the prompt would ask for ever";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    const std::string& out = rig.out.str();
    // The prompt appears once before the message, so the menu gives up at the first refusal after
    // the input has ended.
    EXPECT_NE(out.find("     PLOT SCALE =    0.00050 ? \n\n          **** END OF INPUT: PLOT SCALE BELOW 0.001 ****\n"),
              std::string::npos)
        << out;
}

} // namespace
