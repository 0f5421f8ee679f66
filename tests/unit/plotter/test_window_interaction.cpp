// The window driven as a user would, under Xvfb with xdotool: its title, the status strip, the
// wheel zooming about the pointer, and keys typed in the window answering the plotter.
#include "plotter_fixture.h"
#include "window_rig.h"

#include "small_font.h"

#include <cstdio>
#include <set>

namespace {

using plotter_test::ClFile;
using plotter_test::TempDir;
using namespace window_rig;

constexpr int strip_top = 480;
const vorl::plot::Rgb white{255, 255, 255};
const vorl::plot::Rgb black{0, 0, 0};
const vorl::plot::Rgb strip_ink{0xC0, 0xC0, 0xC0};
const vorl::plot::Rgb strip_paper{0x20, 0x20, 0x20};

// The strip's pixels that differ from the text given, drawn two pixels in from its corner.
long strip_mismatches(const Ppm& shot, const std::string& text)
{
    std::set<std::pair<int, int>> ink;
    vorl::text_pixels(text, 2, strip_top + 2, 1, [&](int x, int y) { ink.insert({x, y}); });
    long wrong = 0;
    for (int y = strip_top; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            wrong += shot.at(x, y) != (ink.count({x, y}) ? strip_ink : strip_paper);
    return wrong;
}

// The status line for a pointer at part (x, y, 0), as the window should print it.
std::string status(int isn, double scale, double x, double y)
{
    char text[160];
    std::snprintf(text, sizeof text, "ISN %5d   SCALE %10.5f   X %10.4f  Y %10.4f  Z %10.4f", isn, scale, x, y, 0.0);
    return text;
}

TEST(WindowInteraction, TitleStatusStripZoomAndKeysTypedInTheWindow)
{
    const std::string xvfb = find_on_path("Xvfb");
    const std::string xdotool = find_on_path("xdotool");
    const std::string orbisco = std::string(VORL_BIN_DIR) + "/ORBISCO";
    const std::string shot_tool = std::string(VORL_BIN_DIR) + "/window_shot";
    if (xvfb.empty() || xdotool.empty() || ::access(shot_tool.c_str(), X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb, xdotool and a build with the SDL2 window surface";

    TempDir dir;
    // A square of side 4 about the origin, drawn with the identity plot matrix: its right side
    // x = 2 lies at window x 2 x 0.201005 = 0.40201, pixel 319 x 0.40201 + 319.5 = 447.74, so 447.
    ClFile file;
    file.text(36, 1, "WINDOW CHECK\n");
    file.from(2, {{-2.0f, -2.0f, 0.0f}});
    file.gto(5, {{2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {-2.0f, 2.0f, 0.0f}, {-2.0f, -2.0f, 0.0f}});
    file.end(6);
    file.write(dir.path("part.CLF"));

    XDisplay server(xvfb, "800x700x24", dir.dir());
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb did not start";
    const std::string display = server.name();
    auto run_xdotool = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv{xdotool};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = spawn(argv, dir.dir(), -1, dir.path("xdotool.out"), {{"DISPLAY", display}});
        const int status = wait_for(pid, std::chrono::seconds(10));
        std::ifstream in(dir.path("xdotool.out"));
        std::string text((std::istreambuf_iterator<char>(in)), {});
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return std::make_pair(status, text);
    };

    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    const pid_t plotter = spawn({orbisco, "part.CLF"}, dir.dir(), keys[0], dir.path("window.out"),
                                {{"ASAN_OPTIONS", "detect_leaks=0"},
                                 {"SOURCE_DATE_EPOCH", "1000000000"},
                                 {"DISPLAY", display},
                                 {"VORL_DISPLAY", ""},
                                 {"WAYLAND_DISPLAY", ""}});
    ::close(keys[0]);
    // Enter begins the plot; the pipe stays open, so every later key can only come from the window.
    ASSERT_EQ(::write(keys[1], "\n", 1), 1);

    // The picture is complete at the border wait.
    const auto drawn = steady_shot(shot_tool, display, dir.dir(), [](const Ppm& shot) {
        return shot.width == 640 && shot.height == 492 && shot.at(0, 0) == white && shot.at(447, 240) == white;
    });
    ASSERT_TRUE(drawn.has_value()) << "no complete picture in the window";

    // The title names the program, the CL file and the part.
    const auto [search_status, window] = run_xdotool({"search", "--name", "^ORBISCO"});
    ASSERT_EQ(search_status, 0);
    ASSERT_FALSE(window.empty());
    const std::string window_id = window.substr(0, window.find('\n'));
    EXPECT_EQ(run_xdotool({"getwindowname", window_id}).second, "ORBISCO - part.CLF - WINDOW CHECK");

    // The pointer 10 pixels right of the square's side, on row 240: pixel x 457 is window x
    // (457 + 1 - 320) / 319 = 0.432602, part x 0.432602 / 0.201005 = 2.152196; row 240 is window y
    // 1 / 239, part y (1 / 239) / -0.2857143 = -0.014644.
    const double part_x = (138.0 / 319.0) / 0.201005;
    const double part_y = (1.0 / 239.0) / -0.2857143;
    ASSERT_EQ(run_xdotool({"mousemove", "--window", window_id, "457", "240"}).first, 0);
    const auto pointed = steady_shot(shot_tool, display, dir.dir(), [&](const Ppm& shot) {
        return shot.height == 492 && strip_mismatches(shot, status(5, 1.0, part_x, part_y)) == 0;
    });
    ASSERT_TRUE(pointed.has_value()) << "the strip never showed " << status(5, 1.0, part_x, part_y);
    EXPECT_EQ(pointed->at(447, 240), white);
    EXPECT_EQ(pointed->at(438, 240), black);

    // Three notches of the wheel zoom by 1.25^3 = 1.953125 about the pointer: the side moves
    // to window x 0.432602 + 1.953125 (0.40201 - 0.432602) = 0.372851, pixel 438; the part point
    // under the pointer stays.
    ASSERT_EQ(run_xdotool({"click", "--repeat", "3", "--delay", "50", "4"}).first, 0);
    const auto zoomed = steady_shot(shot_tool, display, dir.dir(), [&](const Ppm& shot) {
        return shot.height == 492 && strip_mismatches(shot, status(5, 1.953125, part_x, part_y)) == 0;
    });
    ASSERT_TRUE(zoomed.has_value()) << "the strip never showed " << status(5, 1.953125, part_x, part_y);
    EXPECT_EQ(zoomed->at(447, 240), black);
    EXPECT_EQ(zoomed->at(438, 240), white);
    long changed = 0;
    for (int y = 220; y <= 260; ++y)
        for (int x = 437; x <= 477; ++x)
            changed += zoomed->at(x, y) != pointed->at(x, y);
    EXPECT_GT(changed, 30) << "the pixels under the pointer changed";

    // A key typed in the window ends the picture; the picture stays while the console asks
    // PLOT AGAIN?, and "n" typed in the window answers it.
    ASSERT_EQ(run_xdotool({"windowfocus", "--sync", window_id}).first, 0);
    ASSERT_EQ(run_xdotool({"key", "x"}).first, 0);
    std::string transcript = wait_for_text(dir.path("window.out"), "PLOT AGAIN? ");
    ASSERT_NE(transcript.find(" [Y/N] PLOT AGAIN? "), std::string::npos);
    const auto kept = steady_shot(shot_tool, display, dir.dir(), [](const Ppm& shot) { return shot.height == 492; });
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->at(0, 0), white) << "the border of the last picture";
    EXPECT_EQ(kept->at(438, 240), white) << "the last picture, as zoomed";
    ASSERT_EQ(run_xdotool({"key", "n"}).first, 0);
    const int plotter_status = wait_for(plotter, std::chrono::seconds(20));
    ::close(keys[1]);
    EXPECT_EQ(plotter_status, 0);
    std::ifstream in(dir.path("window.out"));
    transcript.assign((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(transcript.find(" [Y/N] PLOT AGAIN? n\nReturn code 0"), std::string::npos) << transcript;
}

} // namespace

namespace {

TEST(WindowInteraction, ClosingTheWindowCountsAsEscape)
{
    const std::string xvfb = find_on_path("Xvfb");
    const std::string orbisco = std::string(VORL_BIN_DIR) + "/ORBISCO";
    const std::string shot_tool = std::string(VORL_BIN_DIR) + "/window_shot";
    if (xvfb.empty() || ::access(shot_tool.c_str(), X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb and a build with the SDL2 window surface";
    TempDir dir;
    ClFile file;
    file.text(36, 1, "CLOSE CHECK\n");
    file.from(2, {{0.0f, 0.0f, 0.0f}});
    file.gto(5, {{1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}});
    file.end(6);
    file.write(dir.path("part.CLF"));
    XDisplay server(xvfb, "800x700x24", dir.dir());
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb did not start";

    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    const pid_t plotter = spawn({orbisco, "part.CLF"}, dir.dir(), keys[0], dir.path("window.out"),
                                {{"ASAN_OPTIONS", "detect_leaks=0"},
                                 {"SOURCE_DATE_EPOCH", "1000000000"},
                                 {"DISPLAY", server.name()},
                                 {"VORL_DISPLAY", ""},
                                 {"WAYLAND_DISPLAY", ""}});
    ::close(keys[0]);
    // Enter begins, a space ends the picture, Y plots again; SAME? N opens the menu, whose nine
    // values and OK? take Enter; SINGLE STEP? Y holds the second plot before its first motion.
    const std::string typed = std::string("\n YN") + std::string(10, '\n') + "Y";
    ASSERT_EQ(::write(keys[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::string transcript = wait_for_text(dir.path("window.out"), "SINGLE STEP? Y");
    ASSERT_NE(transcript.find("SINGLE STEP? Y"), std::string::npos) << transcript;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const pid_t closer =
        spawn({shot_tool, "--close"}, dir.dir(), -1, dir.path("close.out"), {{"DISPLAY", server.name()}});
    EXPECT_EQ(wait_for(closer, std::chrono::seconds(10)), 0);
    const int status = wait_for(plotter, std::chrono::seconds(20));
    ::close(keys[1]);
    EXPECT_EQ(status, 1);
    std::ifstream in(dir.path("window.out"));
    transcript.assign((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(transcript.find("***** VIDEO ABORTED BY USER ACTION *****\n\nReturn code 1"), std::string::npos)
        << transcript;
}

} // namespace
