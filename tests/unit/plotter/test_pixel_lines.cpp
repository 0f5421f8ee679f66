// The pixel line with its dashes, zero-length lines, cycle symbols and the border, pixel by pixel.
#include "plotter_fixture.h"

namespace {

using plotter_test::Pixel;
using plotter_test::PixelSet;
using plotter_test::ScreenRig;

TEST(PixelLine, ShallowLineStepsItsMinorAxisEveryOtherPixel)
{
    // (10, 10) to (16, 13): m = 6, the y error falls by 3 a step and y moves on steps 2, 4, 6.
    ScreenRig rig;
    rig.screen.set_pen(10, 10);
    rig.screen.draw_pixels(16, 13);
    EXPECT_EQ(rig.lit(0, 0, 30, 30), (PixelSet{{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {15, 12}, {16, 13}}));
    EXPECT_EQ(rig.screen.pen_x(), 16);
    EXPECT_EQ(rig.screen.pen_y(), 13);
}

TEST(PixelLine, SteepLineGoingUpAndLeft)
{
    // (20, 20) to (18, 15): m = 5, x moves when its error (5 - 2 a step) reaches 0 or less: steps 3 and 5.
    ScreenRig rig;
    rig.screen.set_pen(20, 20);
    rig.screen.draw_pixels(18, 15);
    EXPECT_EQ(rig.lit(0, 0, 30, 30), (PixelSet{{20, 20}, {20, 19}, {20, 18}, {19, 17}, {19, 16}, {18, 15}}));
}

TEST(PixelLine, DashedSegmentOf45PixelsLightsTenAndSkipsTen)
{
    ScreenRig rig;
    rig.screen.set_pen(100, 50);
    rig.screen.draw_pixels(145, 50, true);
    // The start pixel is lit; of the 45 after it, 1-10, 21-30 and 41-45 are lit.
    EXPECT_GT(rig.surface.pixel(100, 50), 0);
    for (int k = 1; k <= 45; ++k) {
        const bool lit = (k >= 1 && k <= 10) || (k >= 21 && k <= 30) || (k >= 41 && k <= 45);
        EXPECT_EQ(rig.surface.pixel(100 + k, 50) > 0, lit) << "pixel " << k << " after the start";
    }
    EXPECT_EQ(rig.surface.lit_pixels(), 1 + 10 + 10 + 5);
}

TEST(PixelLine, DashesWriteTheBackgroundOverEarlierPixels)
{
    ScreenRig rig;
    rig.screen.set_pen(0, 5);
    rig.screen.draw_pixels(30, 5);
    rig.screen.set_pen(0, 5);
    rig.screen.draw_pixels(30, 5, true);
    EXPECT_GT(rig.surface.pixel(10, 5), 0);
    EXPECT_EQ(rig.surface.pixel(11, 5), 0);
    EXPECT_EQ(rig.surface.pixel(20, 5), 0);
    EXPECT_GT(rig.surface.pixel(21, 5), 0);
}

TEST(PixelLine, ZeroLengthSegmentWritesNoPixel)
{
    ScreenRig rig;
    rig.screen.set_pen(200, 100);
    rig.screen.draw_pixels(200, 100);
    EXPECT_EQ(rig.surface.lit_pixels(), 0);
    // The same through the window: a segment to the point the pen is at.
    rig.screen.move_to(vorl::Vec3{1.0f, 1.0f, 0.0f});
    rig.screen.draw_to(vorl::Vec3{1.0f, 1.0f, 7.0f});
    EXPECT_EQ(rig.surface.lit_pixels(), 0);
}

TEST(PixelLine, PixelsOffTheScreenAreNotWritten)
{
    ScreenRig rig;
    rig.screen.set_pen(-5, 10);
    rig.screen.draw_pixels(5, 10);
    EXPECT_EQ(rig.lit(0, 0, 20, 20), (PixelSet{{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}}));
}

struct SymbolCase {
    int cycle_type;
    const char* shape;
    PixelSet pixels; // around a pen at (100, 100)
};

class CycleSymbol : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(CycleSymbol, TracesItsCornersAndLeavesThePenAtTheCentre)
{
    const SymbolCase& c = GetParam();
    ScreenRig rig;
    rig.screen.set_pen(100, 100);
    rig.screen.cycle_symbol(c.cycle_type);
    EXPECT_EQ(rig.lit(90, 90, 110, 110), c.pixels) << c.shape;
    EXPECT_EQ(rig.surface.lit_pixels(), static_cast<long>(c.pixels.size()));
    EXPECT_EQ(rig.screen.pen_x(), 100);
    EXPECT_EQ(rig.screen.pen_y(), 100);
}

// Worked by hand from the corner lists, line by line with the stepping rule.
const PixelSet diamond{{100, 100}, {100, 99},  {100, 98},  {99, 98},   {98, 99},   {97, 100},  {98, 100},
                       {99, 101},  {100, 102}, {101, 102}, {102, 101}, {103, 100}, {102, 100}, {101, 99}};
const PixelSet rectangle{{100, 100}, {100, 99},  {97, 98},   {98, 98},   {99, 98},   {100, 98}, {101, 98}, {102, 98},
                         {103, 98},  {97, 99},   {97, 100},  {97, 101},  {97, 102},  {98, 102}, {99, 102}, {100, 102},
                         {101, 102}, {102, 102}, {103, 102}, {103, 101}, {103, 100}, {103, 99}};
const PixelSet triangle{{100, 100}, {100, 99},  {100, 98},  {99, 99},   {98, 100},  {97, 101},  {98, 101},
                        {99, 101},  {100, 101}, {101, 101}, {102, 101}, {103, 101}, {102, 100}, {101, 99}};
const PixelSet octagon{{100, 100}, {100, 99},  {100, 98},  {99, 98},  {98, 98},   {97, 99},
                       {97, 100},  {97, 101},  {98, 102},  {99, 102}, {100, 102}, {101, 102},
                       {102, 102}, {103, 101}, {103, 100}, {103, 99}, {102, 98},  {101, 98}};
const PixelSet hourglass{{100, 100}, {99, 100},  {98, 99},   {97, 98},   {98, 98},   {99, 98},  {100, 98},
                         {101, 98},  {102, 98},  {103, 98},  {101, 99},  {98, 101},  {97, 102}, {98, 102},
                         {99, 102},  {100, 102}, {101, 102}, {102, 102}, {103, 102}, {101, 101}};

INSTANTIATE_TEST_SUITE_P(Shapes, CycleSymbol,
                         ::testing::Values(SymbolCase{2, "diamond", diamond}, SymbolCase{3, "rectangle", rectangle},
                                           SymbolCase{4, "triangle", triangle}, SymbolCase{5, "octagon", octagon},
                                           SymbolCase{6, "hourglass", hourglass},
                                           // The type counts modulo 16.
                                           SymbolCase{18, "diamond of type 18", diamond},
                                           // PEK's 15 takes the hourglass, which no other cycle gives.
                                           SymbolCase{15, "hourglass for PEK", hourglass},
                                           SymbolCase{31, "hourglass for 31", hourglass},
                                           // No mark: no cycle, and any other type.
                                           SymbolCase{0, "none for 0", {}},
                                           SymbolCase{7, "none for 7", {}}));

struct BorderCase {
    int mode;
    int xmax, ymax;
};

class Border : public ::testing::TestWithParam<BorderCase> {};

TEST_P(Border, RunsAlongTheScreenLimitsThenGivesTheScreenBack)
{
    const BorderCase& c = GetParam();
    ScreenRig rig("x");
    rig.screen.set_graphics_mode(c.mode);
    rig.screen.set_pen(50, 50);
    rig.screen.border_and_wait();
    EXPECT_EQ(rig.surface.pictures_finished(), 1);
    long lit = 0;
    for (int y = 0; y <= c.ymax; ++y)
        for (int x = 0; x <= c.xmax; ++x) {
            const bool edge = x == 0 || y == 0 || x == c.xmax || y == c.ymax;
            EXPECT_EQ(rig.surface.finished_pixel(x, y) > 0, edge) << x << "," << y;
            lit += edge;
        }
    EXPECT_EQ(lit, 2L * (c.xmax + 1) + 2L * (c.ymax - 1));
    // The picture has the mode's size, so the limits are its last row and column.
    EXPECT_EQ(rig.surface.finished_pixel(c.xmax + 1, 0), -1);
    EXPECT_EQ(rig.surface.finished_pixel(0, c.ymax + 1), -1);
    // The key was read and the start-up mode is back.
    EXPECT_EQ(rig.surface.get_video_mode(), vorl::plot::text_mode);
    EXPECT_EQ(rig.keyboard.read_key(false), vorl::plot::key_enter);
    EXPECT_TRUE(rig.keyboard.input_ended());
}

INSTANTIATE_TEST_SUITE_P(Modes, Border,
                         ::testing::Values(BorderCase{4, 319, 199}, BorderCase{6, 639, 199}, BorderCase{15, 639, 349},
                                           BorderCase{17, 639, 479}));

} // namespace
