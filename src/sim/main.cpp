// vorlsim: cuts the stock in the computer with a CL data file and reports the faults of the path.
#include "option_parser.h"
#include "options.h"
#include "sim_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorl::sim;
    const CommandLine line = parse_command_line(vorl::cli::arguments_of(argc, argv));
    switch (line.action) {
    case CommandLine::Action::help:
        print_help(std::cout);
        return 0;
    case CommandLine::Action::version:
        print_version(std::cout);
        return 0;
    case CommandLine::Action::error:
        vorl::cli::report_usage_error(std::cerr, "vorlsim", line.message);
        return vorl::cli::usage_status;
    case CommandLine::Action::simulate:
        break;
    }
    return run_simulation(line.options, std::cout, std::cerr);
}
