// posix_spawn of a stage with its output read through two pipes until both are closed.
#include "stage_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Finds a stage program and runs it as a child process. run_stage prepares the pipes, arguments
// and environment, spawns the child, lets carry_output copy what it prints to the listing and the
// report, then collects how it ended. The signal handler and run_stage share two variables, the
// last signal received and the process to send it to, while a SignalsPassedOn object sets how long
// the handler is installed. Output is read to its end before the wait, because a child facing a
// full, unread pipe would block and not exit.
extern char** environ;

namespace vorl::driver {

namespace {

// Not cleared once set, so a stage started after a signal has come is sent that signal straight
// after its spawn.
volatile sig_atomic_t received_signal = 0;
volatile pid_t running_stage = 0;

extern "C" void pass_signal_on(int signal)
{
    // Recorded before the process is looked at: if the stage is not known yet, run_stage finds the
    // signal here once it has stored the pid.
    received_signal = signal;
    if (running_stage > 0)
        ::kill(running_stage, signal);
}

bool is_executable_file(const std::string& path)
{
    struct stat info {};
    // The regular-file test is needed because a directory can pass X_OK too. stat follows symbolic
    // links, so a link to a program counts.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool write_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take only part of the data; the rest goes in the next round.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The environment of vorl with the additions put over it.
std::vector<std::string> child_environment(const std::vector<std::string>& additions)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        bool replaced = false;
        for (const std::string& addition : additions) {
            std::size_t equals = addition.find('=');
            // The comparison includes the "=": the addition "PATH=/x" has equals 4 and compares
            // five characters, so it replaces "PATH=/bin" but leaves "PATHS=/bin" alone. An
            // addition without "=" gives npos, replaces nothing and is still appended.
            if (text.size() > equals && text.substr(0, equals + 1) == std::string_view(addition).substr(0, equals + 1))
                replaced = true;
        }
        if (!replaced)
            entries.emplace_back(text);
    }
    entries.insert(entries.end(), additions.begin(), additions.end());
    return entries;
}

// The pointers lead into the strings of `texts`, which must therefore outlive the result and stay
// unchanged while it is used. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Both ends close with the pipe; the stage keeps its own copy of the write end.
struct Pipe {
    // -1 stands for a closed end, which makes closing twice harmless and lets poll skip the entry.
    int read_end = -1;
    int write_end = -1;

    bool open()
    {
        int fds[2];
        // O_CLOEXEC keeps the original descriptors out of the started program; the copies made by
        // dup2 do not carry the flag and stay open there.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read_end = fds[0];
        write_end = fds[1];
        return true;
    }
    void close_read()
    {
        if (read_end >= 0)
            ::close(read_end);
        read_end = -1;
    }
    void close_write()
    {
        if (write_end >= 0)
            ::close(write_end);
        write_end = -1;
    }
    ~Pipe()
    {
        close_read();
        close_write();
    }
};

// Reads both pipes until the stage has closed them, passing every chunk on as it comes.
bool carry_output(Pipe& out, Pipe& err, int listing_fd, StageReport& report)
{
    // Each pipe has its own splitter, so a line begun on one stream is not joined to a piece from
    // the other.
    LineSplitter out_lines(false), err_lines(true);
    bool listing_ok = true;
    char buffer[65536];
    while (out.read_end >= 0 || err.read_end >= 0) {
        pollfd fds[2] = {{out.read_end, POLLIN, 0}, {err.read_end, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0)
                continue;
            Pipe& pipe = k == 0 ? out : err;
            LineSplitter& lines = k == 0 ? out_lines : err_lines;
            ssize_t n = ::read(pipe.read_end, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file and read errors other than EINTR are handled alike: the unfinished line
            // is handed over and the pipe closed, which takes it out of the outer loop's
            // condition.
            if (n <= 0) {
                lines.finish(report);
                pipe.close_read();
                continue;
            }
            std::string_view chunk(buffer, static_cast<std::size_t>(n));
            // write_all stands first so that it runs even after an earlier failure; reading goes
            // on as well, which keeps the stage from blocking on a full pipe.
            listing_ok = write_all(listing_fd, chunk) && listing_ok;
            lines.take(chunk, report);
        }
    }
    return listing_ok;
}

} // namespace

SignalsPassedOn::SignalsPassedOn()
{
    struct sigaction action {};
    action.sa_handler = pass_signal_on;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(passed_on); ++i)
        ::sigaction(passed_on[i], &action, &saved_[i]);
}

SignalsPassedOn::~SignalsPassedOn()
{
    running_stage = 0;
    for (std::size_t i = 0; i < std::size(passed_on); ++i)
        ::sigaction(passed_on[i], &saved_[i], nullptr);
}

StageExit run_stage(const StageCommand& command, int listing_fd, StageReport& report)
{
    StageExit result;
    Pipe out, err;
    if (!out.open() || !err.open()) {
        result.problem = std::string("cannot make a pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write_end, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, STDERR_FILENO);
    if (!command.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, command.directory.c_str());

    std::vector<std::string> arguments = command.arguments;
    std::vector<std::string> environment = child_environment(command.environment_additions);
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(environment);
    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, command.path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        running_stage = pid;
        if (received_signal != 0) // came before the stage was known
            ::kill(pid, received_signal);
    }
    out.close_write();
    err.close_write();
    if (spawned != 0) {
        result.problem = "cannot start " + command.path + ": " + std::strerror(spawned);
        return result;
    }
    result.started = true;
    if (!carry_output(out, err, listing_fd, report))
        result.listing_problem = std::strerror(errno);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            running_stage = 0;
            result.problem = std::string("lost the stage: ") + std::strerror(errno);
            return result;
        }
    }
    running_stage = 0;
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

int interrupting_signal() { return received_signal; }

void end_by_signal(int signal)
{
    // With the default action back, raise normally ends the process by the signal itself, and the
    // parent sees that. If it does not, the exit status follows the shell convention, for example
    // 130 for SIGINT (2).
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

std::string find_program(const std::string& name, const std::string& own_directory, const std::string& search_path)
{
    if (!own_directory.empty() && is_executable_file(own_directory + name))
        return own_directory + name;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = search_path.find(':', start);
        std::string entry = search_path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry means the current folder: "/a::/b" tries /a, then ".", then /b. A wholly
        // empty search path is a different case and tries nothing.
        std::string candidate = (entry.empty() ? std::string(".") : entry) + "/" + name;
        if (!search_path.empty() && is_executable_file(candidate))
            return candidate;
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
}

} // namespace vorl::driver
