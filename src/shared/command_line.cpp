// --help and --version: the usage text or the version line on standard output, status 0.
#include "command_line.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#ifndef VORL_VERSION
#error "VORL_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace vorl::cli {

// VORL_VERSION must expand to a string literal, since it is joined to the text before it at
// compile time.
std::string version_line(std::string_view program) { return std::string(program) + " (VORL) " VORL_VERSION; }

bool number_argument(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // value is overwritten even when the answer is false: "12x" leaves 12 in it, and "1e999"
    // leaves infinity, which the finite test refuses.
    value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(value);
}

void answer_help_or_version(int argc, char** argv, std::string_view program, std::string_view usage)
{
    if (argc != 2)
        return;
    const std::string_view argument = argv[1];
    if (argument == "--help")
        std::cout << usage;
    else if (argument == "--version")
        std::cout << version_line(program) << '\n';
    else
        return;
    // Flushing first brings a failed write, such as a full disk, into the stream state, so the
    // status below becomes 1.
    std::cout.flush();
    std::exit(std::cout ? 0 : 1);
}

} // namespace vorl::cli
