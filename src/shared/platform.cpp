// Linux side of the platform layer: /proc/self/exe, the console prompt and /bin/sh.
#include "platform.h"

#include <cerrno> // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace vorl::platform {

namespace {

// Copies the span from the first to the last character outside `blanks`, inner blanks kept: "  a b
// " gives first 2 and last 4, so 3 characters. Text made of blanks alone gives an empty string.
std::string trim(std::string_view text, std::string_view blanks = " \t\r")
{
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::string program_directory()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the length has to come from n.
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

std::string file_name_argument(int argc, char** argv, int unit)
{
    if (argc > 1) {
        // The argument loses spaces only, a typed reply loses tabs and carriage returns too. An
        // argument of spaces alone falls through to the prompt.
        std::string name = trim(argv[1], " ");
        if (!name.empty())
            return name;
    }
    std::cout << "File name missing or blank - please enter file name\n";
    for (;;) {
        std::cout << "UNIT " << unit << "? " << std::flush;
        std::string reply;
        if (!std::getline(std::cin, reply)) {
            std::cout << '\n';
            end_program(1);
        }
        std::string name = trim(reply, " \t\r");
        if (!name.empty())
            return name;
    }
}

void pause_for_reply(std::string_view text)
{
    std::cout << text << '\n' << std::flush;
    std::string reply;
    if (!std::getline(std::cin, reply))
        return;
    std::size_t end = reply.find_last_not_of(" \t\r");
    reply.resize(end == std::string::npos ? 0 : end + 1);
    // Leading blanks are kept and count towards the two characters, so " x" is run.
    if (reply.size() >= 2)
        run_command_line(reply);
}

void buffer_console_output()
{
    // Static because stdio goes on using the buffer after this function returns; 1 << 18 is 262144
    // bytes.
    static char buffer[1 << 18];
    if (!isatty(STDOUT_FILENO))
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

int run_command_line(const std::string& command)
{
    // Both layers are emptied before the fork, so that earlier output comes out ahead of the
    // command's and the child inherits no pending text.
    std::cout << std::flush;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio flushing that
        // belong to the parent.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A command ended by a signal gives -1, the same value as a failed fork.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool console_written()
{
    std::cout.flush();
    // A failure may have come at any earlier flush, its cause long gone: the error state
    // of the stream is what tells.
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout) && std::cout.good())
        return true;
    std::cerr << program_invocation_short_name << ": the console output could not be written\n" << std::flush;
    return false;
}

void end_program(int status)
{
    // Printed before the check, so that a failure to write this very line also turns the exit
    // status into 1.
    std::cout << "Return code " << status << '\n';
    std::exit(console_written() ? status : 1);
}

std::string search_path()
{
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

} // namespace vorl::platform
