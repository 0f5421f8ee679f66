// vorldxf: the geometry of a DXF drawing as part-program statements, and a contour around a
// closed outline or the operations of the whole part.
#include "command_line.h"
#include "dxf_run.h"
#include "options.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorl::dxf;
    const CommandLine line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::help:
        print_help(std::cout);
        return 0;
    case CommandLine::Action::version:
        std::cout << vorl::cli::version_line("vorldxf") << '\n';
        return 0;
    case CommandLine::Action::error:
        std::cerr << "vorldxf: " << refusal_text(line) << "\nTry 'vorldxf --help'.\n";
        return 2;
    case CommandLine::Action::run:
        break;
    }
    return run_dxf(line.options, std::cout, std::cerr);
}
