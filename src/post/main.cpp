// vorlpost: posts a CL data file to G-code for LinuxCNC or GRBL.
#include "options.h"
#include "post_run.h"

#include <iostream>
#include <string>
#include <vector>

// Turns the command line into one action: help and version print to standard output and exit with
// 0, a bad line prints its message to standard error and exits with 1, and posting returns
// run_post()'s result as the exit status.
int main(int argc, char** argv)
{
    using namespace vorl::post;
    const CommandLine line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::help:
        print_help(std::cout);
        return 0;
    case CommandLine::Action::version:
        print_version(std::cout);
        return 0;
    case CommandLine::Action::error:
        std::cerr << "vorlpost: " << line.message << "\nTry 'vorlpost --help'.\n";
        return 1;
    case CommandLine::Action::post:
        break;
    }
    return run_post(line.options, std::cout, std::cerr);
}
