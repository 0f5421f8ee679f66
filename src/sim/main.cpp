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
    if (const int status = vorl::cli::answer_command_line(line.action, "vorlsim", line.message, print_help);
        status >= 0)
        return status;
    return run_simulation(line.options, std::cout, std::cerr);
}
