// Test rig of the window: child processes, an Xvfb display of their own, screenshots of the window.
#pragma once

#include "video_kit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace window_rig {

namespace fs = std::filesystem;

// Walks PATH from left to right and takes the first folder that holds the program as an
// executable. An empty result, also given when PATH is unset, is what the tests turn into a skip.
// Empty entries in PATH are passed over.
inline std::string find_on_path(const std::string& program)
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
inline pid_t spawn(const std::vector<std::string>& argv, const fs::path& folder, int in_fd, const std::string& out_path,
                   const std::vector<std::pair<std::string, std::string>>& environment, int keep_fd = -1)
{
    // The parent leaves here with the child's pid. Everything below runs in the child, which must
    // end in execv or _exit: returning would run the rest of the test twice, and exit would run
    // the test program's own exit handlers.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Entered before the output is opened and the program started, so relative paths in out_path
    // and argv[0] count from this folder.
    if (::chdir(folder.c_str()) != 0)
        _exit(126);
    if (in_fd >= 0)
        dup2(in_fd, STDIN_FILENO);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
    }
    // An empty value removes the variable, which is how a test hides the session's
    // WAYLAND_DISPLAY. Variables not listed are inherited.
    for (const auto& [name, value] : environment) {
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Without this the plotter would inherit the write end of its own key pipe and never see end
    // of input once the test closes its end. It comes after the dup2 calls, which have already put
    // the wanted descriptors on 0 to 2.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd)
            ::close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so argv[0] must be a path, such as find_on_path returns. It
    // comes back only on failure, and the child then ends with 127.
    execv(args[0], args.data());
    _exit(127);
}

// The exit status, or -1 when the child had to be killed after the time given.
inline int wait_for(pid_t pid, std::chrono::seconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        // Polled so that the limit can be kept. A child ended by a signal also gives -1, not only
        // one that ran out of time.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    // Blocks until the killed child is reaped, so no zombie is left behind.
    waitpid(pid, &status, 0);
    return -1;
}

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
    vorl::plot::Rgb at(int x, int y) const
    {
        // Rows lie one after another from the top, three bytes a pixel: at width 640, pixel (447,
        // 240) starts at byte 3 x (240 x 640 + 447) = 462141. The caller must keep x and y inside
        // the picture.
        const std::size_t i =
            3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
                static_cast<std::uint8_t>(rgb[i + 2])};
    }
};

inline std::optional<Ppm> read_ppm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Ppm ppm;
    int depth = 0;
    if (!(in >> magic >> ppm.width >> ppm.height >> depth) || magic != "P6" || depth != 255)
        return std::nullopt;
    // Exactly one whitespace byte parts the header from the pixels. Skipping more could swallow
    // pixels whose bytes look like spaces.
    in.get();
    ppm.rgb.assign(std::istreambuf_iterator<char>(in), {});
    // A picture cut short is refused: 640 x 492 needs 944640 bytes.
    if (ppm.rgb.size() != 3u * static_cast<std::size_t>(ppm.width) * static_cast<std::size_t>(ppm.height))
        return std::nullopt;
    return ppm;
}

// An Xvfb display of the given size ("800x700x24") for the test; stopped when the rig goes.
class XDisplay {
public:
    XDisplay(const std::string& xvfb, const std::string& size, const fs::path& folder)
    {
        int display_pipe[2];
        if (pipe(display_pipe) != 0)
            return;
        // The server picks a free display itself and writes its number to the pipe, so tests
        // running side by side do not clash. The descriptor is kept open in the child under the
        // same number as in the argument.
        server_ = spawn({xvfb, "-displayfd", std::to_string(display_pipe[1]), "-screen", "0", size, "-nolisten", "tcp"},
                        folder, -1, (folder / "xvfb.out").string(), {}, display_pipe[1]);
        ::close(display_pipe[1]);
        struct pollfd watch {
            display_pipe[0], POLLIN, 0
        };
        char c = 0;
        std::string number;
        // Reads the number up to its newline, "59" becoming ":59". As the parent has closed its
        // write end, a server that dies ends the loop at once instead of after ten seconds.
        while (poll(&watch, 1, 10000) > 0 && ::read(display_pipe[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        ::close(display_pipe[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~XDisplay()
    {
        // The guard matters: kill with the initial -1 would signal every process the user may
        // signal.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            wait_for(server_, std::chrono::seconds(5));
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // ":n", or empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
};

// A screenshot of the ORBISCO window, taken again until two in a row are alike and the test
// accepts them; nothing after the time given.
inline std::optional<Ppm> steady_shot(const std::string& shot_tool, const std::string& display, const fs::path& folder,
                                      const std::function<bool(const Ppm&)>& accept,
                                      std::chrono::seconds limit = std::chrono::seconds(20))
{
    std::string previous;
    const auto until = std::chrono::steady_clock::now() + limit;
    const std::string path = (folder / "shot.ppm").string();
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const pid_t taker =
            spawn({shot_tool, path}, folder, -1, (folder / "shot.out").string(), {{"DISPLAY", display}});
        if (wait_for(taker, std::chrono::seconds(10)) != 0)
            continue;
        auto taken = read_ppm(path);
        if (!taken)
            continue;
        const bool accepted = accept(*taken);
        if (accepted && taken->rgb == previous)
            return taken;
        // A refused shot clears the memory, so both matching shots must have been accepted. A
        // failed attempt leaves it as it was.
        previous = accepted ? taken->rgb : std::string();
    }
    return std::nullopt;
}

// The text of a file, read again until it holds the text looked for or the time given has passed.
inline std::string wait_for_text(const std::string& path, const std::string& looked_for,
                                 std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    std::string text;
    for (;;) {
        std::ifstream in(path);
        text.assign((std::istreambuf_iterator<char>(in)), {});
        // The file is read before the clock is looked at, so the latest text comes back even on a
        // timeout, and the caller must check that it holds what was wanted.
        if (text.find(looked_for) != std::string::npos || std::chrono::steady_clock::now() >= until)
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace window_rig
