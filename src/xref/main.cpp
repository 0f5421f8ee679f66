// vorlxrf: a paged, numbered listing of part program sources with the cross reference of their symbols.
#include "command_line.h"
#include "options.h"
#include "platform.h"
#include "usage.h"
#include "xref_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace vorl::xref;
    vorl::cli::answer_help_or_version(argc, argv, "vorlxrf", usage_text);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto options = parse_options(arguments);
    if (!options) {
        print_usage(std::cout, std::cerr);
        return 1;
    }
    print_banner(std::cout);
    const int status = run_xref(*options, std::cout, std::cerr);
    return vorl::platform::console_written() ? status : 1;
}
