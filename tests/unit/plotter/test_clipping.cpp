// Segments against the window in mode 17: outside, leaving, entering, crossing, missing; axes with arrowheads.
//
// Mode 17 maps window x to trunc(319 x + 319.5) and window y to trunc(239 y + 239.5); window x
// is 0.201005 X and window y is -0.2857143 Y for a point (X, Y) in plot units, so the window
// is X from -4.975 to 4.975 and Y from -3.5 to 3.5, and the origin is pixel (319, 239).
#include "plotter_fixture.h"

namespace {

using plotter_test::PixelSet;
using plotter_test::ScreenRig;
using vorl::Vec3;

TEST(Clipping, InsideSegmentRunsFromPixelToPixel)
{
    // (1, 1): window (0.201005, -0.2857143), pixel (383, 171); (-1, -1): pixel (255, 307).
    ScreenRig rig;
    rig.screen.move_to(Vec3{1.0f, 1.0f, 0.0f});
    EXPECT_EQ(rig.screen.pen_x(), 383);
    EXPECT_EQ(rig.screen.pen_y(), 171);
    EXPECT_EQ(rig.surface.lit_pixels(), 0);
    rig.screen.draw_to(Vec3{-1.0f, -1.0f, 5.0f});
    EXPECT_GT(rig.surface.pixel(383, 171), 0);
    EXPECT_GT(rig.surface.pixel(255, 307), 0);
    // 128 by 136 pixels: the longer side steps every time, 137 pixels with the start.
    EXPECT_EQ(rig.surface.lit_pixels(), 137);
    EXPECT_TRUE(rig.screen.previous().visible);
}

TEST(Clipping, SegmentLeftOfTheWindowDrawsNothingAndTheNextEntersWithAPenMove)
{
    ScreenRig rig;
    rig.screen.move_to(Vec3{2.0f, 2.0f, 0.0f});
    const int pen_x = rig.screen.pen_x();
    const int pen_y = rig.screen.pen_y();
    rig.screen.move_to(Vec3{-6.0f, 0.0f, 0.0f});
    EXPECT_EQ(rig.screen.pen_x(), pen_x) << "a point outside does not move the pen";
    rig.screen.draw_to(Vec3{-5.5f, 1.0f, 0.0f});
    EXPECT_EQ(rig.surface.lit_pixels(), 0);
    EXPECT_EQ(rig.screen.pen_x(), pen_x);
    EXPECT_EQ(rig.screen.pen_y(), pen_y);
    EXPECT_FALSE(rig.screen.previous().visible);
    EXPECT_EQ(rig.screen.previous().outcode, 1) << "w + x is negative: bit 0";

    // (-5.5, 1) to the origin enters at the left edge: t = 0.1055275 / 1.1055275 = 0.0954545,
    // window y there -0.2857143 (1 - t) = -0.2584416, pixel y trunc(177.73) = 177.
    rig.screen.draw_to(Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_GT(rig.surface.pixel(0, 177), 0);
    EXPECT_GT(rig.surface.pixel(319, 239), 0);
    // 319 by 62 pixels: 320 pixels with the start, none of them back at the old pen.
    EXPECT_EQ(rig.surface.lit_pixels(), 320);
    EXPECT_EQ(rig.surface.pixel(pen_x, pen_y), 0);
    EXPECT_TRUE(rig.screen.previous().visible);
}

TEST(Clipping, SegmentLeavingTheWindowEndsAtItsEdgeAndTheOutsidePointIsThePrevious)
{
    ScreenRig rig;
    rig.screen.move_to(Vec3{0.0f, 0.0f, 0.0f});
    rig.screen.draw_to(Vec3{10.0f, 0.0f, 0.0f});
    // Window x 1.0 is pixel trunc(638.5) = 638: pixels 319 to 638 of row 239.
    EXPECT_EQ(rig.lit(0, 230, 639, 250).size(), 320u);
    EXPECT_GT(rig.surface.pixel(638, 239), 0);
    EXPECT_EQ(rig.surface.pixel(639, 239), 0);
    EXPECT_EQ(rig.screen.pen_x(), 638);
    EXPECT_FALSE(rig.screen.previous().visible);
    EXPECT_EQ(rig.screen.previous().outcode, 2) << "w - x is negative: bit 1";
    EXPECT_FLOAT_EQ(rig.screen.previous().point[0], 2.01005f) << "the point itself, not the edge point";

    // Back in towards (0, 1): entry at X = 4.975, t = 0.5025, Y = 0.5025, window y
    // -0.1435714, pixel y trunc(205.19) = 205. The pen jumps there without a line down
    // column 638 from row 239.
    rig.screen.draw_to(Vec3{0.0f, 1.0f, 0.0f});
    EXPECT_GT(rig.surface.pixel(638, 205), 0);
    EXPECT_GT(rig.surface.pixel(319, 171), 0);
    for (int y = 206; y < 239; ++y)
        EXPECT_EQ(rig.surface.pixel(638, y), 0) << "row " << y;
}

TEST(Clipping, SegmentCrossingTheWholeWindowIsCutAtBothEdges)
{
    // From X = -10 to 10: t_in = 1.01005 / 4.0201 = 0.25125, t_out = 0.74875: pixels 0 to 638.
    ScreenRig rig;
    rig.screen.move_to(Vec3{-10.0f, 0.0f, 0.0f});
    rig.screen.draw_to(Vec3{10.0f, 0.0f, 0.0f});
    EXPECT_EQ(rig.lit(0, 0, 639, 479).size(), 639u);
    EXPECT_GT(rig.surface.pixel(0, 239), 0);
    EXPECT_GT(rig.surface.pixel(638, 239), 0);
    EXPECT_EQ(rig.surface.pixel(639, 239), 0);
}

TEST(Clipping, SegmentPassingACornerOutsideDrawsNothing)
{
    // (-6, 3) is left of the window, (-4, 5) above it; no outcode bit is shared, but the line
    // leaves through the top (t = 0.25) before it enters through the left (t = 0.5125).
    ScreenRig rig;
    rig.screen.move_to(Vec3{-6.0f, 3.0f, 0.0f});
    rig.screen.draw_to(Vec3{-4.0f, 5.0f, 0.0f});
    EXPECT_EQ(rig.surface.lit_pixels(), 0);
    EXPECT_EQ(rig.screen.previous().outcode, 4) << "w + y is negative: bit 2";
}

TEST(Clipping, BothEndsOnOneOutsideSideIsRejectedAtOnce)
{
    ScreenRig rig;
    rig.screen.move_to(Vec3{1.0f, 4.0f, 0.0f});
    rig.screen.draw_to(Vec3{-3.0f, 9.0f, 0.0f});
    EXPECT_EQ(rig.surface.lit_pixels(), 0);
    // Then a segment down through the window from above: enters at the top row (Y = 3.5).
    rig.screen.draw_to(Vec3{-3.0f, 0.0f, 0.0f});
    // X = -3: window x -0.603015, pixel trunc(127.14) = 127; top edge window y -1.0 -> row 0.
    EXPECT_GT(rig.surface.pixel(127, 0), 0);
    EXPECT_GT(rig.surface.pixel(127, 239), 0);
    EXPECT_EQ(rig.surface.lit_pixels(), 240);
}

TEST(Axes, ArrowheadsSitOnTheTipsAndAZeroLengthAxisHasNone)
{
    ScreenRig rig;
    const vorl::Transform identity{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    rig.screen.axes(identity);
    // X axis: origin (319, 239) to (1, 0, 0) at window x 0.201005, pixel trunc(383.62) = 383.
    for (int x = 319; x <= 383; ++x)
        EXPECT_GT(rig.surface.pixel(x, 239), 0) << "x axis at " << x;
    // Its head: base 0.88 on the axis, corners 0.03 to each side: pixel x trunc(375.93) = 375,
    // rows trunc(237.45) = 237 and trunc(241.55) = 241; lines from the tip to the corners.
    for (int y = 237; y <= 241; ++y)
        EXPECT_GT(rig.surface.pixel(375, y), 0) << "x head base at row " << y;
    EXPECT_GT(rig.surface.pixel(379, 238), 0);
    EXPECT_GT(rig.surface.pixel(376, 238), 0);
    EXPECT_GT(rig.surface.pixel(379, 240), 0);
    EXPECT_GT(rig.surface.pixel(382, 240), 0);
    EXPECT_EQ(rig.surface.pixel(384, 239), 0) << "nothing past the tip before the letter";
    EXPECT_EQ(rig.surface.pixel(374, 237), 0);

    // Y axis: (0, 1, 0) at window y -0.2857143, pixel trunc(171.21) = 171.
    for (int y = 171; y <= 239; ++y)
        EXPECT_GT(rig.surface.pixel(319, y), 0) << "y axis at " << y;
    // Its head base at Y = 0.88 (row trunc(179.41) = 179), X = -0.03 and 0.03 (columns 317, 321).
    for (int x = 317; x <= 321; ++x)
        EXPECT_GT(rig.surface.pixel(x, 179), 0) << "y head base at column " << x;
    EXPECT_EQ(rig.surface.pixel(316, 179), 0);
    EXPECT_EQ(rig.surface.pixel(322, 179), 0);

    // The letters stand 0.12 beyond the tips: X at (1.12, 0), pixel (391, 239); Y at (0, 1.12),
    // pixel (319, 163); both letters have their middle pixel lit.
    EXPECT_GT(rig.surface.pixel(391, 239), 0);
    EXPECT_GT(rig.surface.pixel(319, 163), 0);
    // Z maps onto the origin: no line, no head, no letter (Z's top bar would light row 236).
    EXPECT_EQ(rig.surface.pixel(317, 236), 0);
    EXPECT_EQ(rig.surface.pixel(321, 236), 0);
    EXPECT_EQ(rig.surface.pixel(318, 238), 0);
}

TEST(Axes, RotatedPlotTurnsTheXAxisUpwards)
{
    // An XY rotation of 90 degrees takes x to y: the x axis runs from the origin up to row 171.
    ScreenRig rig;
    vorl::Transform m{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    vorl::plot::rotate_xy(m, 90.0f);
    rig.screen.axes(m);
    for (int y = 171; y <= 239; ++y)
        EXPECT_GT(rig.surface.pixel(319, y), 0) << "row " << y;
    // And the y axis runs left to (-1, 0): window x -0.201005, pixel trunc(255.38) = 255.
    for (int x = 255; x <= 319; ++x)
        EXPECT_GT(rig.surface.pixel(x, 239), 0) << "column " << x;
    EXPECT_EQ(rig.surface.pixel(384, 239), 0);
}

} // namespace
