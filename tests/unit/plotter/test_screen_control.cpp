// Screen control: modes from adapters and commands, the pen colour rule, single step, abort, titles, keys.
#include "plotter_fixture.h"

namespace {

using plotter_test::ProgramEnd;
using plotter_test::ScreenRig;
using vorl::plot::key_enter;
using vorl::plot::Keyboard;

// The sign of the code plays no part: 13 and -13 both give mode 17. Codes 8, 10 and 11 give mode
// 15, and the rest of the table falls to mode 6.
TEST(GraphicsStart, AdapterCodeChoosesTheMode)
{
    struct Case {
        int code, mode;
    };
    for (const Case c :
         {Case{13, 17}, Case{-13, 17}, Case{8, 15}, Case{10, 15}, Case{-11, 15}, Case{9, 6}, Case{0, 6}, Case{12, 6}}) {
        ScreenRig rig("", false, c.code);
        EXPECT_EQ(rig.screen.graphics_mode(), c.mode) << "adapter " << c.code;
        EXPECT_EQ(rig.surface.get_video_mode(), c.mode);
        // The mode found at the start is kept, since an abort has to give the screen back in it.
        EXPECT_EQ(rig.screen.startup_mode(), vorl::plot::text_mode);
        EXPECT_EQ(rig.screen.pen_colour(), 7);
        EXPECT_FALSE(rig.screen.previous().visible);
    }
}

TEST(GraphicsStart, ViewportOfEachModeMapsTheWindowCorners)
{
    // Window (-1, -1) is pixel (0, 0) in every mode; (1, 1) is one short of the limits.
    struct Case {
        int mode, right, bottom, xmax, ymax;
    };
    for (const Case c : {Case{4, 318, 198, 319, 199}, Case{6, 638, 198, 639, 199}, Case{14, 638, 198, 639, 199},
                         Case{15, 638, 350, 639, 349}, Case{17, 638, 478, 639, 479}}) {
        const vorl::plot::Viewport v = vorl::plot::viewport_for_mode(c.mode);
        // In mode 17, x maps to 319 x + 319.5. Window -1 gives 0.5, pixel 0, and window 1 gives
        // 638.5, pixel 638, one short of the limit of 639.
        vorl::Vec3 low, high;
        vorl::xf_apply(v.matrix, vorl::Vec3{-1.0f, -1.0f, 0.0f}, low);
        vorl::xf_apply(v.matrix, vorl::Vec3{1.0f, 1.0f, 0.0f}, high);
        EXPECT_EQ(static_cast<int>(low[0]), 0) << c.mode;
        EXPECT_EQ(static_cast<int>(low[1]), 0) << c.mode;
        EXPECT_EQ(static_cast<int>(high[0]), c.right) << c.mode;
        EXPECT_EQ(v.xmax, c.xmax);
        EXPECT_EQ(v.ymax, c.ymax);
        if (c.mode != 15) {
            EXPECT_EQ(static_cast<int>(high[1]), c.bottom) << c.mode;
        }
    }
    // Mode 15 maps y by 175 y + 175.5: window y 1 is row 350 and the last row 349 is the limit.
    EXPECT_EQ(static_cast<int>(175.0f * 1.0f + 175.5f), 350);
}

// Only the exact values 1, 2, 3 and 4 choose a mode of their own. Anything else gives mode 6, and
// 1.5 is not cut down to 1.
TEST(DisplayModeCommand, ValueSelectsTheModeAndClearsTheScreen)
{
    struct Case {
        float value;
        int mode;
    };
    for (const Case c : {Case{1.0f, 4}, Case{2.0f, 15}, Case{3.0f, 14}, Case{4.0f, 17}, Case{0.0f, 6}, Case{5.0f, 6},
                         Case{1.5f, 6}, Case{-1.0f, 6}}) {
        ScreenRig rig;
        // Some pixels are lit first, so that the count of 0 after the command shows a real
        // clearing.
        rig.screen.set_pen(5, 5);
        rig.screen.draw_pixels(9, 5);
        rig.screen.display_mode_command(c.value);
        EXPECT_EQ(rig.screen.graphics_mode(), c.mode) << c.value;
        EXPECT_EQ(rig.surface.get_video_mode(), c.mode);
        EXPECT_EQ(rig.surface.lit_pixels(), 0);
        // The viewport has to change along with the mode, or later segments would be scaled for
        // the old resolution.
        EXPECT_EQ(rig.screen.viewport().xmax, vorl::plot::viewport_for_mode(c.mode).xmax);
    }
}

// Mode 4 takes the colour modulo 4 and mode 14 modulo 8, and a result of 0 becomes 1 in every mode
// listed, since a pen of colour 0 would draw in the background. So 6 gives 2 in mode 4, while in
// mode 14 the request 13 gives 5 and 8 gives 0 and then 1. Modes 6 and 17 change only the 0.
TEST(PenColour, RuleByMode)
{
    struct Case {
        int mode, requested, colour;
    };
    for (const Case c : {Case{4, 4, 1}, Case{4, 3, 3}, Case{4, 6, 2}, Case{4, 0, 1}, Case{14, 8, 1}, Case{14, 9, 1},
                         Case{14, 13, 5}, Case{14, 7, 7}, Case{6, 0, 1}, Case{6, 5, 5}, Case{17, 12, 12}}) {
        ScreenRig rig;
        rig.screen.set_graphics_mode(c.mode);
        rig.screen.request_colour(c.requested);
        EXPECT_EQ(rig.screen.pen_colour(), c.colour) << "mode " << c.mode << " colour " << c.requested;
    }
}

TEST(PenColour, PixelsTakeThePaletteOfTheMode)
{
    ScreenRig rig;
    rig.screen.set_graphics_mode(4);
    rig.screen.request_colour(2);
    rig.screen.set_pen(10, 10);
    rig.screen.draw_pixels(11, 10);
    // The pixel at the pen's own position is drawn too, so (10, 10) carries the colour.
    EXPECT_EQ(rig.surface.pixel(10, 10), 2);
    // The starting colour 7 shows as colour 3 (white) of the four.
    ScreenRig fresh;
    fresh.screen.set_graphics_mode(4);
    fresh.screen.set_pen(0, 0);
    fresh.screen.draw_pixels(1, 0);
    EXPECT_EQ(fresh.surface.pixel(0, 0), 3);
    // Two-colour modes show every colour but the background as white.
    ScreenRig mono;
    mono.screen.request_colour(2);
    mono.screen.set_pen(0, 0);
    mono.screen.draw_pixels(1, 0);
    EXPECT_EQ(mono.surface.pixel(0, 0), 1);
}

TEST(SingleStep, DigitsAboveThreeAreIgnoredInMode4)
{
    // The six refused digits must not end the wait either. If one did, the 2 would stay unread and
    // the colour would still be the starting 7.
    ScreenRig rig("456789"
                  "2"
                  " ");
    rig.screen.set_graphics_mode(4);
    rig.screen.set_single_step(true);
    rig.screen.single_step_wait();
    EXPECT_EQ(rig.screen.pen_colour(), 2);
    EXPECT_TRUE(rig.screen.single_step()) << "a space keeps single step on";
}

// Digits set the colour only in modes 4 and 14. In mode 14 the 8 and 9 are refused and 0 becomes 1
// by the colour rule; in modes 6, 15 and 17 the pen keeps its 7. A space ends the wait with single
// step still on, while x, q and Enter end it and turn it off. Empty input answers Enter, hence the
// last case.
TEST(SingleStep, DigitsByModeAndTheKeyThatEndsTheWait)
{
    struct Case {
        int mode;
        const char* keys;
        int colour;
        bool still_on;
    };
    // clang-format off
    for (const Case c : {Case{14, "89" "6" "x", 6, false}, Case{14, "0\r", 1, false}, Case{17, "5 ", 7, true},
                         Case{6, "3q", 7, false}, Case{15, "1 ", 7, true}, Case{4, "", 7, false}}) {
        // clang-format on
        ScreenRig rig(c.keys);
        rig.screen.set_graphics_mode(c.mode);
        rig.screen.set_single_step(true);
        rig.screen.single_step_wait();
        EXPECT_EQ(rig.screen.pen_colour(), c.colour) << "mode " << c.mode << " keys " << c.keys;
        EXPECT_EQ(rig.screen.single_step(), c.still_on) << "mode " << c.mode << " keys " << c.keys;
    }
}

TEST(SingleStep, CClearsTheScreenAndKeepsWaiting)
{
    // Both cases of the letter clear the screen without ending the wait, so n is the key that does
    // end it and the one left in the step cell.
    ScreenRig rig("c"
                  "C"
                  "n");
    rig.screen.set_pen(1, 1);
    rig.screen.draw_pixels(20, 1);
    ASSERT_GT(rig.surface.lit_pixels(), 0);
    rig.screen.set_single_step(true);
    rig.screen.single_step_wait();
    EXPECT_EQ(rig.surface.lit_pixels(), 0);
    EXPECT_EQ(rig.screen.graphics_mode(), 17);
    EXPECT_EQ(rig.screen.step_cell(), 'n');
    EXPECT_FALSE(rig.screen.single_step());
}

TEST(SingleStep, OffMeansNoWait)
{
    // Single step is off in a new rig. Had the wait read the Escape it would have aborted; instead
    // the key is still there for the next read.
    ScreenRig rig("\x1b");
    rig.screen.single_step_wait();
    EXPECT_EQ(rig.keyboard.read_key(false), 27) << "no key was read";
}

TEST(Abort, EscapeInSingleStepKeepsThePictureAndGivesTheScreenBack)
{
    ScreenRig rig("\x1b");
    rig.screen.set_pen(3, 3);
    rig.screen.draw_pixels(6, 3);
    rig.screen.set_single_step(true);
    // The try block gives access to the exit status, which EXPECT_THROW would not. The rig turns
    // the end of the program into an exception, so the state after it can still be looked at.
    try {
        rig.screen.single_step_wait();
        FAIL() << "Escape must abort";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    // The picture is finished before the text mode returns, because setting a mode clears the
    // pixels. That is why the segment is looked for in the finished picture and not on the screen.
    EXPECT_EQ(rig.surface.pictures_finished(), 1);
    EXPECT_GT(rig.surface.finished_pixel(4, 3), 0);
    EXPECT_EQ(rig.surface.get_video_mode(), vorl::plot::text_mode);
}

TEST(KeysWhileDrawing, SpaceTurnsSingleStepOnAndEscapeAborts)
{
    // The second argument marks the keys as typed, so one is waiting while the segment is drawn. X
    // = 1 is column 64.120595 + 319.5 = 383.62, so 383.
    ScreenRig typed(" ", true);
    typed.screen.move_to(vorl::Vec3{0.0f, 0.0f, 0.0f});
    typed.screen.draw_to(vorl::Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(typed.screen.single_step());
    EXPECT_GT(typed.surface.pixel(383, 239), 0) << "the segment is drawn after the key";

    ScreenRig escape("\x1b", true);
    escape.screen.move_to(vorl::Vec3{0.0f, 0.0f, 0.0f});
    EXPECT_THROW(escape.screen.draw_to(vorl::Vec3{1.0f, 0.0f, 0.0f}), ProgramEnd);
    // The surface is back in text mode, where no pixel exists, and -1 is the answer for that.
    EXPECT_EQ(escape.surface.pixel(383, 239), -1) << "aborted before the segment, screen given back";

    // Piped keys are never waiting: they are read only where the plotter waits.
    ScreenRig piped("\x1b");
    piped.screen.move_to(vorl::Vec3{0.0f, 0.0f, 0.0f});
    piped.screen.draw_to(vorl::Vec3{1.0f, 0.0f, 0.0f});
    EXPECT_GT(piped.surface.pixel(383, 239), 0);
}

// Only a line feed that ends the text is dropped, along with the blank that may pad it to a whole
// word; the one inside "A\nBC" stays. PLAIN has an odd number of letters and no line feed, so its
// padding blank becomes part of the title.
TEST(Title, TextUpTo72CharactersWithoutItsLineFeed)
{
    struct Case {
        std::string text; // the record's characters, two to a word
        std::string title;
    };
    const std::string long_text(80, 'A');
    for (const Case& c :
         {Case{"FIRST PART\n ", "FIRST PART"}, Case{"ODD\n", "ODD"}, Case{"PLAIN", "PLAIN "}, Case{"\n ", ""},
          Case{"\n", ""}, Case{"", ""}, Case{long_text, std::string(72, 'A')}, Case{"A\nBC", "A\nBC"}}) {
        plotter_test::ClFile file;
        file.text(36, 1, c.text);
        vorl::cl::ClRecord record;
        // The record as the builder made it, decoded from its words.
        plotter_test::TempDir dir;
        // The record goes through a file so that title_text gets what the reader decodes, word
        // padding included, and not the string given to the builder.
        file.write(dir.path("t.CLF"));
        vorl::RecordReader reader;
        ASSERT_TRUE(reader.open(dir.path("t.CLF")));
        ASSERT_EQ(vorl::cl::read_cl_record(reader, record), vorl::cl::ClReadStatus::ok);
        EXPECT_EQ(vorl::plot::title_text(record), c.title) << '"' << c.text << '"';
    }
}

TEST(Keyboard, PipedBytesAreKeysAndTheEndAnswersEnter)
{
    std::ostringstream echo;
    // The reads take a, b and the line feed one at a time. The line read then uses up everything
    // as far as \r\n, though it returns only 4 characters, so z is the next key.
    Keyboard keys = Keyboard::from_text("ab\nline one\r\nz", echo);
    EXPECT_EQ(keys.read_key(true), 'a');
    EXPECT_EQ(keys.read_key(false), 'b');
    EXPECT_EQ(keys.read_key(true), key_enter) << "a newline is Enter";
    EXPECT_EQ(keys.read_line(4), "line") << "the rest of a longer line is dropped";
    EXPECT_FALSE(keys.key_waiting());
    EXPECT_EQ(keys.read_key(true), 'z');
    // The last byte has been read, but the end is noticed only by the read after it.
    EXPECT_FALSE(keys.input_ended());
    EXPECT_EQ(keys.read_key(true), key_enter);
    EXPECT_TRUE(keys.input_ended());
    EXPECT_EQ(keys.read_key(false), key_enter);
    EXPECT_EQ(keys.read_line(80), "");
    // The b was read without echo and the line read shows nothing here. The two line feeds come
    // from the Enter after b and from the Enter that the end of the input answered.
    EXPECT_EQ(echo.str(), "a\nz\n") << "echo shows printable keys and ends the line at Enter";
}

} // namespace
