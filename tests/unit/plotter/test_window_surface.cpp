// The window surface under Xvfb: a screenshot of ORBISCO's window shows the headless picture pixel for pixel.
#include "plotter_fixture.h"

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
namespace fs = std::filesystem;

std::string find_on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return dir + "/" + program;
    return {};
}

// A child process in the folder, standard input from in_fd, output to a file.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& folder, int in_fd, const std::string& out_path,
            const std::vector<std::pair<std::string, std::string>>& environment, int keep_fd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (::chdir(folder.c_str()) != 0)
        _exit(126);
    if (in_fd >= 0)
        dup2(in_fd, STDIN_FILENO);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    for (const auto& [name, value] : environment) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd)
            ::close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// The exit status, or -1 when the child had to be killed after the time given.
int wait_for(pid_t pid, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
    vorl::plot::Rgb at(int x, int y) const
    {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]), static_cast<std::uint8_t>(rgb[i + 2])};
    }
};

std::optional<Ppm> read_ppm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Ppm ppm;
    int depth = 0;
    if (!(in >> magic >> ppm.width >> ppm.height >> depth) || magic != "P6" || depth != 255)
        return std::nullopt;
    in.get();
    ppm.rgb.assign(std::istreambuf_iterator<char>(in), {});
    if (ppm.rgb.size() != 3u * static_cast<std::size_t>(ppm.width) * static_cast<std::size_t>(ppm.height))
        return std::nullopt;
    return ppm;
}

// The mode's pixel (x, y) in a 4:3 window picture: the centre of its scaled-up cell.
vorl::plot::Rgb sample(const Ppm& shot, int x, int y, int width, int height)
{
    const int sx = static_cast<int>((2 * x + 1) * static_cast<long>(shot.width) / (2 * width));
    const int sy = static_cast<int>((2 * y + 1) * static_cast<long>(shot.height) / (2 * height));
    return shot.at(sx, sy);
}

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
    file.gto(4, {{-1.0f, -1.0f, 0.0f}, {3.0f, -1.0f, 0.0f}, {3.0f, 2.5f, 0.0f}, {-1.0f, 2.5f, 0.0f}, {-1.0f, -1.0f, 0.0f}});
    file.post_minor(56, 5, 51);
    file.gto(6, {{0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}});
    file.end(7);
    file.write(dir.path("part.CLF"));
    const std::vector<std::pair<std::string, std::string>> quiet{{"ASAN_OPTIONS", "detect_leaks=0"}, {"SOURCE_DATE_EPOCH", "1000000000"}};

    // The headless picture.
    fs::create_directories(dir.dir() / "headless");
    fs::copy_file(dir.path("part.CLF"), dir.dir() / "headless" / "part.CLF");
    std::ofstream(dir.path("enter")) << "\n";
    const int enter = ::open(dir.path("enter").c_str(), O_RDONLY);
    auto headless_env = quiet;
    headless_env.push_back({"VORL_DISPLAY", "headless"});
    const pid_t headless = spawn({orbisco, "part.CLF"}, dir.dir() / "headless", enter, dir.path("headless.out"), headless_env);
    ::close(enter);
    ASSERT_EQ(wait_for(headless, std::chrono::seconds(30)), 0);
    std::string problem;
    const auto picture = vorl::plot::read_png((dir.dir() / "headless" / "PPLOT1.PNG").string(), problem);
    ASSERT_TRUE(picture.has_value()) << problem;

    // A display of its own.
    int display_pipe[2];
    ASSERT_EQ(pipe(display_pipe), 0);
    const pid_t server = spawn({xvfb, "-displayfd", std::to_string(display_pipe[1]), "-screen", "0", "1400x1100x24", "-nolisten", "tcp"},
                               dir.dir(), -1, dir.path("xvfb.out"), {}, display_pipe[1]);
    ::close(display_pipe[1]);
    std::string display;
    struct pollfd watch{display_pipe[0], POLLIN, 0};
    char c = 0;
    while (poll(&watch, 1, 10000) > 0 && ::read(display_pipe[0], &c, 1) == 1 && c != '\n')
        display.push_back(c);
    ::close(display_pipe[0]);
    if (display.empty()) {
        kill(server, SIGTERM);
        wait_for(server, std::chrono::seconds(5));
        GTEST_SKIP() << "Xvfb did not start";
    }

    int keys[2];
    ASSERT_EQ(pipe(keys), 0);
    auto window_env = quiet;
    window_env.push_back({"DISPLAY", ":" + display});
    window_env.push_back({"VORL_DISPLAY", ""});
    window_env.push_back({"WAYLAND_DISPLAY", ""});
    const pid_t plotter = spawn({orbisco, "part.CLF"}, dir.dir(), keys[0], dir.path("window.out"), window_env);
    ::close(keys[0]);
    ASSERT_EQ(::write(keys[1], "\n", 1), 1);

    // The picture is complete at the border wait: two shots alike, the border's corners lit.
    std::optional<Ppm> shot;
    std::string previous;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const pid_t taker = spawn({shot_tool, dir.path("shot.ppm")}, dir.dir(), -1, dir.path("shot.out"), {{"DISPLAY", ":" + display}});
        if (wait_for(taker, std::chrono::seconds(10)) != 0)
            continue;
        auto taken = read_ppm(dir.path("shot.ppm"));
        if (!taken)
            continue;
        const vorl::plot::Rgb white{255, 255, 255};
        const bool bordered = sample(*taken, 0, 0, 640, 480) == white && sample(*taken, 639, 479, 640, 480) == white;
        if (bordered && taken->rgb == previous) {
            shot = std::move(taken);
            break;
        }
        previous = bordered ? taken->rgb : std::string();
    }
    ASSERT_EQ(::write(keys[1], " N", 2), 2);
    ::close(keys[1]);
    const int plotter_status = wait_for(plotter, std::chrono::seconds(20));
    kill(server, SIGTERM);
    wait_for(server, std::chrono::seconds(5));

    ASSERT_TRUE(shot.has_value()) << "no complete picture in the window";
    EXPECT_EQ(plotter_status, 0);
    EXPECT_EQ(shot->width * 3, shot->height * 4) << "the window keeps the 4:3 of the screen";
    ASSERT_EQ(picture->width, 640);
    ASSERT_EQ(picture->height, 480);
    long differing = 0, lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const vorl::plot::Rgb expected = picture->colour_at(x, y);
            lit += expected != vorl::plot::Rgb{};
            differing += sample(*shot, x, y, 640, 480) != expected;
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
