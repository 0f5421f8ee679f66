// The window surface under Xvfb: at the mode's own size the window's picture, drawn again from
// the vectors, is the headless picture pixel for pixel.
#include "plotter_fixture.h"
#include "window_rig.h"

#include "png_image.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>

namespace {

using plotter_test::ClFile;
using plotter_test::TempDir;
using namespace window_rig;
namespace fs = std::filesystem;

// The status strip under a picture 640 pixels wide: a line of 7-pixel glyphs with 5 pixels of room.
constexpr int strip_rows = 12;

TEST(WindowSurface, ScreenshotUnderXvfbMatchesTheHeadlessPicture)
{
    const std::string xvfb = find_on_path("Xvfb");
    const std::string orbisco = std::string(VORL_BIN_DIR) + "/ORBISCO";
    const std::string shot_tool = std::string(VORL_BIN_DIR) + "/window_shot";
    if (xvfb.empty() || ::access(shot_tool.c_str(), X_OK) != 0)
        GTEST_SKIP() << "needs Xvfb and a build with the SDL2 window surface";
    ASSERT_EQ(::access(orbisco.c_str(), X_OK), 0);

    TempDir dir;
    ClFile file;
    file.text(36, 1, "WINDOW CHECK\n");
    file.from(2, {{-4.0f, -3.0f, 1.0f}});
    file.post(18, 3);
    file.gto(
        4, {{-1.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {3.0f, 2.5f, 0.0f}, {-1.0f, 2.5f, 0.0f}, {-1.0f, -1.0f, 0.0f}});
    file.post_minor(56, 5, 51);
    file.gto(6, {{0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}});
    file.end(7);
    file.write(dir.path("part.CLF"));
    const std::vector<std::pair<std::string, std::string>> quiet{{"ASAN_OPTIONS", "detect_leaks=0"},
                                                                 {"SOURCE_DATE_EPOCH", "1000000000"}};

    // The headless picture.
    fs::create_directories(dir.dir() / "headless");
    fs::copy_file(dir.path("part.CLF"), dir.dir() / "headless" / "part.CLF");
    std::ofstream(dir.path("enter")) << "\n";
    const int enter = ::open(dir.path("enter").c_str(), O_RDONLY);
    auto headless_env = quiet;
    headless_env.push_back({"VORL_DISPLAY", "headless"});
    const pid_t headless =
        spawn({orbisco, "part.CLF"}, dir.dir() / "headless", enter, dir.path("headless.out"), headless_env);
    ::close(enter);
    ASSERT_EQ(wait_for(headless, std::chrono::seconds(30)), 0);
    std::string problem;
    const auto picture = vorl::plot::read_png((dir.dir() / "headless" / "PPLOT1.PNG").string(), problem);
    ASSERT_TRUE(picture.has_value()) << problem;

    // A display of its own, too small for a window larger than the mode's 640 x 480.
    XDisplay server(xvfb, "800x700x24", dir.dir());
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb did not start";
    const std::string display = server.name();

    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    auto window_env = quiet;
    window_env.push_back({"DISPLAY", display});
    window_env.push_back({"VORL_DISPLAY", ""});
    window_env.push_back({"WAYLAND_DISPLAY", ""});
    const pid_t plotter = spawn({orbisco, "part.CLF"}, dir.dir(), keys[0], dir.path("window.out"), window_env);
    ::close(keys[0]);
    ASSERT_EQ(::write(keys[1], "\n", 1), 1);

    // The picture is complete at the border wait: two shots alike, the border's corners lit.
    const vorl::plot::Rgb white{255, 255, 255};
    const std::optional<Ppm> shot = steady_shot(shot_tool, display, dir.dir(), [&](const Ppm& taken) {
        return taken.width == 640 && taken.height == 480 + strip_rows && taken.at(0, 0) == white &&
               taken.at(639, 479) == white;
    });
    ASSERT_EQ(::write(keys[1], " N", 2), 2);
    ::close(keys[1]);
    const int plotter_status = wait_for(plotter, std::chrono::seconds(20));

    ASSERT_TRUE(shot.has_value()) << "no complete picture in the window";
    EXPECT_EQ(plotter_status, 0);
    EXPECT_EQ(shot->width * 3, (shot->height - strip_rows) * 4) << "the picture keeps the 4:3 of the screen";
    ASSERT_EQ(picture->width, 640);
    ASSERT_EQ(picture->height, 480);
    long differing = 0, lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const vorl::plot::Rgb expected = picture->colour_at(x, y);
            lit += expected != vorl::plot::Rgb{};
            differing += shot->at(x, y) != expected;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 2000) << "border, square, dashes and marks";
    // Both runs printed the same report, but for the line that names the headless picture.
    std::ifstream a(dir.path("headless.out")), b(dir.path("window.out"));
    std::string text_a((std::istreambuf_iterator<char>(a)), {});
    const std::string text_b((std::istreambuf_iterator<char>(b)), {});
    const std::string picture_line = " PICTURE WRITTEN TO PPLOT1.PNG\n";
    const std::size_t at = text_a.find(picture_line);
    ASSERT_NE(at, std::string::npos);
    text_a.erase(at, picture_line.size());
    EXPECT_EQ(text_a, text_b);
}

} // namespace
