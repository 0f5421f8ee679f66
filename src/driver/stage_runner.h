// Starting a stage program with posix_spawn and carrying its console output to its listing.
#pragma once

#include "stage_report.h"

#include <csignal>
#include <iterator>
#include <string>
#include <vector>

namespace vorl::driver {

struct StageCommand {
    std::string path;                               // the program file
    std::vector<std::string> arguments;             // argument 0 (the program's name) first
    std::string directory;                          // where it runs; empty: vorl's own current folder
    std::vector<std::string> environment_additions; // "NAME=value", over vorl's environment
};

struct StageExit {
    bool started = false;
    std::string problem;         // why it did not start or was not seen to its end
    std::string listing_problem; // why its output could not all go to the listing; it ran all the same
    int status = 0;              // exit status when it ended by itself
    int signal = 0;              // the signal that ended it, else 0
};

// Runs the command with standard input from /dev/null; everything it prints on standard output
// and standard error goes to `listing_fd` as it comes, and its lines to the report.
StageExit run_stage(const StageCommand& command, int listing_fd, StageReport& report);

// While it lives (the whole run, between the stages too), SIGINT, SIGTERM and SIGHUP sent to
// vorl are remembered and passed on to the running stage, so that vorl can tidy up after it (the
// link, the lock) before ending by the same signal; a stage started after one came gets it at once.
class SignalsPassedOn {
public:
    SignalsPassedOn();
    ~SignalsPassedOn();
    SignalsPassedOn(const SignalsPassedOn&) = delete;
    SignalsPassedOn& operator=(const SignalsPassedOn&) = delete;

    static constexpr int passed_on[] = {SIGINT, SIGTERM, SIGHUP};

private:
    struct sigaction saved_[std::size(passed_on)]{};
};
int interrupting_signal(); // 0 when none came
[[noreturn]] void end_by_signal(int signal);

// The full path of a program: beside `own_directory` (ending in "/") when there, else the first
// executable of that name along `search_path` (":"-separated). Empty when none is found.
std::string find_program(const std::string& name, const std::string& own_directory, const std::string& search_path);

} // namespace vorl::driver
