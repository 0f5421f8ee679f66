// vorldxf: the geometry of a DXF drawing as part-program statements, and a contour around a
// closed outline or the operations of the whole part.
#include "command_line.h"
#include "dxf_run.h"
#include "option_parser.h"
#include "options.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorl::dxf;
    const CommandLine line = parse_command_line(vorl::cli::arguments_of(argc, argv));
    switch (line.action) {
    case CommandLine::Action::help:
        print_help(std::cout);
        return 0;
    case CommandLine::Action::version:
        std::cout << vorl::cli::version_line("vorldxf") << '\n';
        return 0;
    case CommandLine::Action::error:
        vorl::cli::report_usage_error(std::cerr, "vorldxf", refusal_text(line));
        return vorl::cli::usage_status;
    case CommandLine::Action::run:
        break;
    }
    return run_dxf(line.options, std::cout, std::cerr);
}
