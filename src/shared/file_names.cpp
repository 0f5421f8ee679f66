// Derivation of the .PRO, .CAN and .CLF names from the name the user gave.
#include "file_names.h"

#include "console_format.h"

namespace vorl {

std::string derive_name(std::string_view name, std::string_view extension)
{
    std::string result(name);
    std::size_t slash = result.rfind('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = result.find('.', start);
    if (dot == std::string::npos) {
        result += '.';
        result += extension;
        return result;
    }
    for (std::size_t i = 0; i < extension.size(); ++i) {
        std::size_t position = dot + 1 + i;
        if (position < result.size())
            result[position] = extension[i];
        else
            result += extension[i];
    }
    return result;
}

std::string name_field(std::string_view name) { return fmt::pad_right(name, 32); }

} // namespace vorl
