// vorlpost: posts a CL data file to G-code for LinuxCNC or GRBL.
#include "option_parser.h"
#include "options.h"
#include "post_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorl::post;
    const CommandLine line = parse_command_line(vorl::cli::arguments_of(argc, argv));
    switch (line.action) {
    case CommandLine::Action::help:
        print_help(std::cout);
        return 0;
    case CommandLine::Action::version:
        print_version(std::cout);
        return 0;
    case CommandLine::Action::error:
        vorl::cli::report_usage_error(std::cerr, "vorlpost", line.message);
        return vorl::cli::usage_status;
    case CommandLine::Action::post:
        break;
    }
    return run_post(line.options, std::cout, std::cerr);
}
