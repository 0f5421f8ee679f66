// One plot of a CL file: motions, start points, the ISN window, dashes, cycles, plot commands, titles, reports.
//
// Pictures are mode 17 with the identity plot matrix unless a test says otherwise: plot point
// (X, Y) is pixel (trunc(64.120595 X + 319.5), trunc(-68.28572 Y + 239.5)), so X = -3, -2, -1,
// 2 give columns 127, 191, 255, 447, and Y = -3, -2, -1, 1 give rows 444, 376, 307, 171. The
// axes drawn at the end of each plot lie on row 239 and column 319, away from these.
#include "plotter_fixture.h"

#include "clock.h"

namespace {

using plotter_test::ClFile;
using plotter_test::PlotterRig;
using plotter_test::ProgramEnd;
using vorl::Vec3;

bool lit(const PlotterRig& rig, int x, int y) { return rig.surface.finished_pixel(x, y) > 0; }

// Both ends are counted, so a full segment from column 127 to column 191 gives 191 - 127 + 1 = 65.
// Any colour above 0 counts as lit, which keeps the count independent of the pen colour.
long lit_in_row(const PlotterRig& rig, int y, int x0, int x1)
{
    long count = 0;
    for (int x = x0; x <= x1; ++x)
        count += lit(rig, x, y);
    return count;
}

// The start point only places the pen at (127, 376); the motion after it draws the 65 pixels to
// column 191. The malformed record follows the good one, so the picture also shows that the error
// takes nothing back.
TEST(PlotRun, MotionOfOnePointDrawsOneSegmentAndFivePointWordsAreAnError)
{
    ClFile file;
    file.from(1, {{-3.0f, -2.0f, 0.0f}});
    file.gto(2, {{-2.0f, -2.0f, 0.0f}});
    // A point is three reals and a real takes two words, so a point needs six words. Five zero
    // words cannot make a whole point, and the record must be refused under its own ISN, 3.
    auto& short_record = file.add(5, 5, 3);
    for (int k = 0; k < 5; ++k)
        short_record.add_word(0);
    file.end(4);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    EXPECT_EQ(lit_in_row(rig, 376, 100, 220), 65) << "columns 127 to 191";
    EXPECT_TRUE(lit(rig, 127, 376));
    EXPECT_TRUE(lit(rig, 191, 376));
    EXPECT_NE(rig.out.str().find(" **** ERROR #  1; ISN #    3 **** LINEAR MOTION ERROR \n"), std::string::npos)
        << rig.out.str();
    // One refused record counts once, and the run still goes on to the end record.
    EXPECT_EQ(rig.plotter.errors.error_count, 1);
}

TEST(PlotRun, StartPointOfAPatternMovesToItsFirstPointRoundedTo4Decimals)
{
    // Scale 1000: 0.00104 is 1.04 plot units unrounded (column 386) but 0.001 rounded
    // (column 383); the motion point 0.00204 stays 2.04 units (column 450, not 447).
    ClFile file;
    // Only the first point of the pattern may place the pen. From the last one, (4, 4) in plot
    // units, the motion would start at column 575 and come down at a slope, so row 171 would not
    // be lit from column 383.
    file.from(1, {{0.00104f, 0.001f, 0.0f}, {0.003f, 0.003f, 0.0f}, {0.004f, 0.004f, 0.0f}});
    file.gto(2, {{0.00204f, 0.001f, 0.0f}});
    file.end(3);
    PlotterRig rig(file);
    rig.plotter.state.plot_matrix =
        vorl::plot::plot_matrix_from(Vec3{1000.0f, 1000.0f, 1000.0f}, Vec3{}, 0.0f, 0.0f, 0.0f);
    rig.plotter.state.isn.plot_count = 1;
    vorl::plot::plot_run(rig.plotter);
    for (int x = 383; x <= 450; ++x)
        EXPECT_TRUE(lit(rig, x, 171)) << "column " << x;
    // The columns just outside both ends are dark, which fixes the segment to 383 to 450 exactly:
    // 64.120595 x 1 + 319.5 = 383.62 at the start and 64.120595 x 2.04 + 319.5 = 450.31 at the
    // end.
    EXPECT_FALSE(lit(rig, 382, 171));
    EXPECT_FALSE(lit(rig, 451, 171));
    // The current point keeps the motion's value as it came, 0.00204. The rounding to 4 decimals
    // applies to the start point alone, as 0.00204 would otherwise be 0.0020 here.
    EXPECT_EQ(rig.plotter.state.current_point, (Vec3{0.00204f, 0.001f, 0.0f}));
    // A start point does not widen the extents; the motion point does.
    EXPECT_EQ(rig.plotter.state.extents.largest, (Vec3{0.00204f, 0.001f, 0.0f}));
}

// A motion outside the window still moves the pen, because the first drawn segment has to begin
// where the undrawn ones ended. It still widens the extents too, so those describe the whole file
// and not just the window.
TEST(PlotRun, IsnWindowMovesThePenOutsideItButKeepsTheExtents)
{
    ClFile file;
    file.from(50, {{-3.0f, -2.0f, 0.0f}});
    file.gto(99, {{-2.0f, -2.0f, 0.0f}});
    file.gto(150, {{-2.0f, -1.0f, 0.0f}});
    file.gto(201, {{-3.0f, 5.0f, 2.0f}});
    file.end(300);
    PlotterRig rig(file);
    // ISN 99 and ISN 201 lie one step outside the window of 100 to 200, one on each side, and ISN
    // 150 lies well within it.
    rig.plotter.state.isn.minimum = 100;
    rig.plotter.state.isn.maximum = 200;
    vorl::plot::plot_run(rig.plotter);
    // The range stops at column 190 because (191, 376) is the start of the segment of ISN 150 and
    // is rightly lit.
    EXPECT_EQ(lit_in_row(rig, 376, 100, 190), 0) << "ISN 99 is below the window";
    for (int y = 307; y <= 376; ++y)
        EXPECT_TRUE(lit(rig, 191, y)) << "ISN 150 from the pen at (191, 376), row " << y;
    // Had it been drawn, this segment would run from (191, 307) up and to the left, off the top of
    // the picture, and would cross row 300 at about column 190, inside the range.
    EXPECT_EQ(lit_in_row(rig, 300, 100, 190), 0) << "ISN 201 is above the window";
    const auto& s = rig.plotter.state;
    EXPECT_EQ(s.extents.smallest, (Vec3{-3.0f, -2.0f, 0.0f}));
    // No X in the file is above -2, yet the largest X is 0: the extents begin at the origin, so a
    // part lying wholly to one side of it still reaches back to 0. The Y of 5 and Z of 2 come from
    // ISN 201, which is not drawn.
    EXPECT_EQ(s.extents.largest, (Vec3{0.0f, 5.0f, 2.0f}));
    EXPECT_EQ(s.isn.first_seen, 50);
    // The end record's ISN counts as well, and neither value is held to the window of 100 to 200.
    EXPECT_EQ(s.isn.highest_seen, 300);
}

// The mark is used up by one segment, not by one motion record: the three points of the next
// record give one dashed segment and two solid ones.
TEST(PlotRun, RapidMarkDashesOnlyTheFirstSegmentOfTheNextMotion)
{
    ClFile file;
    file.from(1, {{-4.0f, -3.0f, 0.0f}}); // pixel (63, 444)
    file.post(18, 2);
    file.gto(3, {{-1.0f, -3.0f, 0.0f}, {2.0f, -3.0f, 0.0f}, {2.0f, -2.0f, 0.0f}});
    file.end(4);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    // Column 255 ends the dashed segment and starts the solid one, which lights it.
    for (int x = 63; x < 255; ++x) {
        const int k = x - 63; // pixels after the start
        // The first pixel is lit, then runs of 10 lit and 10 dark alternate. For k = 1 to 10 the
        // quotient is 0 and the pixel is lit, for k = 11 to 20 (columns 74 to 83) it is 1 and the
        // pixel is dark, and from k = 21 it is lit again.
        const bool dash_lit = k == 0 || ((k - 1) / 10) % 2 == 0;
        EXPECT_EQ(lit(rig, x, 444), dash_lit) << "dashed segment, column " << x;
    }
    for (int x = 256; x <= 447; ++x)
        EXPECT_TRUE(lit(rig, x, 444)) << "second segment solid, column " << x;
    for (int y = 376; y <= 444; ++y)
        EXPECT_TRUE(lit(rig, 447, y)) << "third segment solid, row " << y;
    // The flag has to be down again after the motion, or the next record would start dashed
    // without a new mark.
    EXPECT_FALSE(rig.plotter.state.dashed_next);
}

// The two refused records stand between the one that sets the cycle and the motion. The diamond at
// (191, 376) therefore shows that a refused record reports its error and leaves the earlier cycle
// in force.
TEST(PlotRun, CycleMarksEachPointAndARecordWithoutAMinorWordKeepsTheCycle)
{
    ClFile file;
    file.from(1, {{-3.0f, -2.0f, 0.0f}});
    file.post_minor(56, 2, 42); // DRL: diamond
    file.post(56, 3, {3.0f});   // a real first: refused
    file.post(56, 4);           // no parameters: refused
    file.gto(5, {{-2.0f, -2.0f, 0.0f}});
    file.post(55, 6); // cycle off
    file.gto(7, {{-2.0f, -1.0f, 0.0f}});
    file.end(8);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    const std::string& out = rig.out.str();
    EXPECT_NE(out.find(" **** ERROR #  1; ISN #    3 **** CYCLE PARAMETERS MISSING\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" **** ERROR #  2; ISN #    4 **** CYCLE PARAMETERS MISSING\n"), std::string::npos) << out;
    // The diamond around (191, 376): its top, left, bottom and right corners.
    // Pixels of the diamond around (191, 376) that neither segment passes through.
    EXPECT_TRUE(lit(rig, 194, 376));
    // The first segment arrives from the left on row 376 and the second leaves upwards on column
    // 191. Anything below the point or off both lines can only belong to the diamond, which
    // reaches 2 rows down and 3 columns to the right.
    EXPECT_TRUE(lit(rig, 191, 378));
    EXPECT_TRUE(lit(rig, 189, 375));
    EXPECT_TRUE(lit(rig, 193, 377));
    // No mark at the point after the cycle was switched off (191, 307).
    EXPECT_FALSE(lit(rig, 188, 307));
    // These columns lie 3 to either side of the point, as far as the diamond reached at (191,
    // 376). The segment itself stays on column 191.
    EXPECT_FALSE(lit(rig, 194, 307));
    EXPECT_EQ(rig.plotter.state.cycle_type, 0);
}

TEST(PlotRun, CycleWordsChooseTheirMarks)
{
    struct Case {
        int minor, type;
    };
    for (const Case c : {Case{42, 2}, Case{41, 3}, Case{44, 4}, Case{51, 5}, Case{43, 15}, Case{30, 0}}) {
        ClFile file;
        file.post_minor(56, 1, c.minor);
        file.end(2);
        PlotterRig rig(file);
        // Type 7 is not among the expected results, so each record must really write its type. For
        // word 30 this tells a type set to 0 from one that was merely never set.
        rig.plotter.state.cycle_type = 7;
        vorl::plot::plot_run(rig.plotter);
        EXPECT_EQ(rig.plotter.state.cycle_type, c.type) << "minor word " << c.minor;
    }
}

TEST(PlotRun, PenColourFromAPlotCommandFollowsTheModeOfTheDisplayCommand)
{
    // VCR 1.0 gives mode 4; PLT 4.0 then gives colour 1 (4 mod 4 = 0, then 1). Mode 4 maps
    // (-3, -2) to pixel (trunc(63.62), trunc(156.07)) = (63, 156).
    ClFile file;
    // The display record has to come before the plot command, because the colour is reduced by the
    // rule of the mode in force when it is requested.
    file.post(38, 1, {1.0f});
    file.post(61, 2, {4.0f});
    file.from(3, {{-3.0f, -2.0f, 0.0f}});
    file.gto(4, {{-2.0f, -2.0f, 0.0f}});
    file.end(5);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    EXPECT_EQ(rig.plotter.screen.graphics_mode(), 4);
    EXPECT_EQ(rig.plotter.screen.pen_colour(), 1);
    EXPECT_EQ(rig.surface.finished_pixel(63, 156), 1);
    // (319, 199) is the last column and row of the 320 by 200 picture, so the border follows the
    // mode that the file chose and not the one the plot started in.
    EXPECT_EQ(rig.surface.finished_pixel(319, 199), 1) << "border corner of mode 4";
    EXPECT_NE(rig.out.str().find("320x200 CGA Color Monitor"), std::string::npos);
}

TEST(PlotRun, PlotMatrixRecordReplacesTheMatrixOnlyBeforeAnyOther)
{
    for (int plot_count : {0, 1}) {
        ClFile file;
        // The twelve values are three rows of four, each row holding three rotation terms and then
        // its translation: 2 0 0 -1, then 0 2 0 0.5, then 0 0 2 0. The translation is thus spread
        // over the 4th, 8th and 12th values.
        file.post(61, 1, {2.0f, 0.0f, 0.0f, -1.0f, 0.0f, 2.0f, 0.0f, 0.5f, 0.0f, 0.0f, 2.0f, 0.0f});
        file.end(2);
        PlotterRig rig(file);
        rig.plotter.state.isn.plot_count = plot_count;
        vorl::plot::plot_run(rig.plotter);
        const vorl::Transform& m = rig.plotter.state.plot_matrix;
        if (plot_count == 0) {
            EXPECT_EQ(m.rotation, (vorl::Mat3{2.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 2.0f}));
            EXPECT_EQ(m.translation, (Vec3{-1.0f, 0.5f, 0.0f}));
        } else {
            // With one plot already counted the record is passed over, and the rig's identity
            // matrix stays as it was.
            EXPECT_EQ(m.rotation, (vorl::Mat3{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}));
            EXPECT_EQ(m.translation, (Vec3{0.0f, 0.0f, 0.0f}));
        }
    }
}

// With plotting off the motions still carry the pen along. The segment of ISN 6 must therefore
// begin at (191, 307), where ISN 4 left the pen, and not at the last point before the plot was
// switched off.
TEST(PlotRun, PlotOffHoldsThePenUpUntilPlotOn)
{
    ClFile file;
    file.from(1, {{-3.0f, -2.0f, 0.0f}});
    file.post_minor(61, 2, 29); // OFF
    file.gto(3, {{-2.0f, -2.0f, 0.0f}});
    file.gto(4, {{-2.0f, -1.0f, 0.0f}});
    file.post_minor(61, 5, 30); // ON
    file.gto(6, {{-3.0f, -1.0f, 0.0f}});
    file.post_minor(61, 7, 5); // no such switch
    // One value is a pen colour and twelve are a matrix. Two are neither, so the record is a
    // parameter error.
    file.post(61, 8, {1.0f, 2.0f});
    file.end(9);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    EXPECT_EQ(lit_in_row(rig, 376, 120, 200), 0);
    // Row 340 is about half way along the undrawn vertical move between rows 376 and 307.
    EXPECT_FALSE(lit(rig, 191, 340));
    EXPECT_EQ(lit_in_row(rig, 307, 127, 191), 65) << "drawn again after PLT/ON";
    const std::string& out = rig.out.str();
    EXPECT_NE(out.find(" **** ERROR #  1; ISN #    7 **** PLT/ MINOR WORD ERROR \n"), std::string::npos) << out;
    EXPECT_NE(out.find(" **** ERROR #  2; ISN #    8 **** PLT/ PARAMETER ERROR\n"), std::string::npos) << out;
}

TEST(PlotRun, TitlesGoToTheParameterFileAndTheReportListsThem)
{
    ClFile file;
    // Text is held two characters to a word. The line feed makes 11 characters of the title, and
    // the blank after it fills the sixth word.
    file.text(36, 1, "FIRST PART\n ");
    file.text(37, 2, "NOT A TITLE\n");
    file.text(36, 3, "SECOND\n");
    file.end(4);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    // Each title is written as a line feed, a blank, the text and a line feed, which leaves an
    // empty line between two titles. The text of the record of type 37 is not taken.
    EXPECT_EQ(rig.parameter_file(), "\n FIRST PART\n\n SECOND\n");
    EXPECT_NE(rig.out.str().find("Date:" + vorl::clock::date_string() + "\n\n FIRST PART\n\n SECOND\n\n"),
              std::string::npos)
        << rig.out.str();
}

TEST(PlotRun, ReportRecommendsTranslationAndScaleFromTheExtents)
{
    ClFile file;
    // If the start point counted, X would run from -20 to 40, and the translation would be -10 and
    // the scale 8.9 / 60 = 0.14833.
    file.from(9, {{-20.0f, -20.0f, 10.0f}});
    file.gto(10, {{0.0f, 0.0f, -5.0f}});
    file.gto(11, {{40.0f, 0.0f, -5.0f}});
    file.gto(12, {{40.0f, 40.0f, -5.0f}});
    // This motion brings Z to 10. The start point has the same Z but does not count, so without
    // this record the upper Z would be 0.
    file.gto(15, {{0.0f, 0.0f, 10.0f}});
    file.end(17);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    // Extents 0 to 40, 0 to 40, -5 to 10 (the start point is not among them): translation
    // -(min + max) / 2, scales 8.9 / 40 and 7.0 / 40.
    const std::string expected = "\n   RECOMMENDED TRANSLATION:   -20.00000   -20.00000    -2.50000\n"
                                 "\n RECOMMENDED SCALE [X,Y,Z]:     0.22250     0.17500     1.00000\n"
                                 "\n        LOWER  LEFT CORNER:     0.00000     0.00000    -5.00000\n"
                                 "\n        UPPER RIGHT CORNER:    40.00000    40.00000    10.00000\n\n"
                                 " ****   0 ERRORS ****\n";
    const std::string& out = rig.out.str();
    // The sizes are unsigned. With output shorter than the expected text the subtraction below
    // would wrap to a huge position and substr would throw, so the test has to stop here first.
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected);
}

// All X are 0, so there is no width to divide 8.9 by, and the warning takes the place of the
// recommendation although Y has a range of 8. The warning is not counted as an error.
TEST(PlotRun, ReportWarnsWhenAllPointsShareOneX)
{
    ClFile file;
    file.gto(1, {{0.0f, 5.0f, 0.0f}, {0.0f, -3.0f, 1.0f}});
    file.end(2);
    PlotterRig rig(file);
    vorl::plot::plot_run(rig.plotter);
    const std::string expected =
        "\n          **** WARNING: PLOT IS OFF WINDOW OR CANCELLED...\n\n ****   0 ERRORS ****\n";
    const std::string& out = rig.out.str();
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected);
}

TEST(PlotRun, EmptyFileReportsThePauseAndEndsThePlot)
{
    ClFile file;
    // The single Enter answers the CONTINUE? question that follows the read error.
    PlotterRig rig(file, "\n");
    vorl::plot::plot_run(rig.plotter);
    const std::string& out = rig.out.str();
    // A position of 0 means that the error is the very first output. Its ISN is 0 because no
    // record had been read by then.
    EXPECT_EQ(out.find(" **** ERROR #  1; ISN #    0 **** CL FILE READ FAILED \nCONTINUE?\n"), 0u) << out;
    EXPECT_NE(out.find("**** WARNING: PLOT IS OFF WINDOW OR CANCELLED..."), std::string::npos);
    // The picture is finished even though nothing was read into it.
    EXPECT_EQ(rig.surface.pictures_finished(), 1);
    EXPECT_EQ(rig.plotter.errors.error_count, 1);
}

TEST(PlotRun, SingleStepWaitsBeforeEachMotionRecord)
{
    // Space, space, then x: the first two records wait for a key each, the third leaves single
    // step; the keys left over answer the border wait.
    ClFile file;
    file.from(1, {{-3.0f, -2.0f, 0.0f}});
    file.gto(2, {{-2.0f, -2.0f, 0.0f}});
    file.gto(3, {{-2.0f, -1.0f, 0.0f}});
    file.gto(4, {{-3.0f, -1.0f, 0.0f}});
    file.end(5);
    // One key goes to each of ISN 1, 2 and 3, and x ends single step at ISN 3. ISN 4 is then drawn
    // without a key, which leaves Q for the wait at the border.
    PlotterRig rig(file, "  xQ");
    rig.plotter.screen.set_single_step(true);
    vorl::plot::plot_run(rig.plotter);
    EXPECT_FALSE(rig.plotter.screen.single_step());
    EXPECT_EQ(lit_in_row(rig, 307, 127, 191), 65);
    // Reading the last byte does not end the input. Only the next read finds nothing, answers
    // Enter and sets the flag, as the two lines below show.
    EXPECT_FALSE(rig.keyboard.input_ended()) << "Q was the border key, the input has not ended";
    EXPECT_EQ(rig.keyboard.read_key(false), vorl::plot::key_enter);
    EXPECT_TRUE(rig.keyboard.input_ended());
}

} // namespace
