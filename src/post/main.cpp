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
    if (const int status = vorl::cli::answer_command_line(line.action, "vorlpost", line.message, print_help);
        status >= 0)
        return status;
    return run_post(line.options, std::cout, std::cerr);
}
