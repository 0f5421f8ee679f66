// The command line of vorlxrf: options, the names of the input files and of the listing file.
#include "options.h"

#include <ostream>

namespace vorl::xref {

namespace {

// Where the extension of a name would start: the first "." of its last path component.
std::string_view::size_type extension_dot(std::string_view name)
{
    auto slash = name.rfind('/');
    auto start = slash == std::string_view::npos ? 0 : slash + 1;
    return name.find('.', start);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::optional<Options> parse_options(const std::vector<std::string>& arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty() || argument[0] != '-') {
            options.inputs.push_back(argument);
            continue;
        }
        // The arguments taken by the "o" letters of this option group follow it in order.
        std::size_t taken = i;
        for (std::size_t k = 1; k < argument.size(); ++k) {
            switch (lower(argument[k])) {
            case 'n':
                options.narrow = true;
                break;
            case 'o':
                if (++taken >= arguments.size())
                    return std::nullopt;
                options.listing_argument = arguments[taken];
                break;
            default:
                return std::nullopt;
            }
        }
        i = taken;
    }
    return options;
}

bool has_extension(std::string_view name) { return extension_dot(name) != std::string_view::npos; }

std::string input_file_name(std::string_view argument)
{
    std::string name(argument);
    if (!has_extension(name))
        name += ".c";
    return name;
}

std::string listing_file_name(const Options& options)
{
    if (options.listing_argument) {
        std::string name = *options.listing_argument;
        if (!has_extension(name))
            name += ".x";
        return name;
    }
    if (options.inputs.empty())
        return {};
    std::string_view first = options.inputs.front();
    auto dot = extension_dot(first);
    if (dot == std::string_view::npos)
        return std::string(first) + ".x";
    return std::string(first.substr(0, dot)) + ".x";
}

void print_usage(std::ostream& out, std::ostream& err)
{
    out.flush();
    err << "Usage: vorlxrf [-n] [-o outfile] infiles\n"
           "\n"
           "Default input filetype is \".c\"\n"
           "Default output filename is \"<first_input_file>.x\"\n";
    err.flush();
    out << "?VORLXRF-E-parameter error\n";
    out.flush();
}

} // namespace vorl::xref
