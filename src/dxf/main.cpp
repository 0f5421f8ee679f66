// vorldxf: the geometry of a DXF drawing as part-program statements, and a contour around a
// closed outline or the operations of the whole part.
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
    if (const int status = vorl::cli::answer_command_line(line.action, "vorldxf", refusal_text(line), print_help);
        status >= 0)
        return status;
    return run_dxf(line.options, std::cout, std::cerr);
}
