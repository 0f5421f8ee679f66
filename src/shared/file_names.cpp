// Derivation of the .PRO, .CAN and .CLF names from the name the user gave, and the same-file check.
#include "file_names.h"

#include "console_format.h"

#include <sys/stat.h>

namespace vorl {

std::string derive_name(std::string_view name, std::string_view extension)
{
    std::string result(name);
    std::size_t slash = result.rfind('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // The search starts after the last slash, so a dot in a folder name is passed over:
    // "jobs.old/PART" with PRO gives "jobs.old/PART.PRO".
    std::size_t dot = result.find('.', start);
    if (dot == std::string::npos) {
        result += '.';
        result += extension;
        return result;
    }
    for (std::size_t i = 0; i < extension.size(); ++i) {
        std::size_t position = dot + 1 + i;
        // Short endings grow as they are overwritten: for "PART.C" and PRO, P replaces C, then R
        // and O are appended.
        if (position < result.size())
            result[position] = extension[i];
        else
            result += extension[i];
    }
    return result;
}

std::string name_field(std::string_view name) { return fmt::pad_right(name, 32); }

bool same_file(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must match.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string repeated_input(std::span<const std::string> inputs, std::string_view once)
{
    // The outer loop runs over the later name, so the earliest repeat is reported: A, B, B, A
    // names B.
    for (std::size_t later = 1; later < inputs.size(); ++later)
        for (std::size_t k = 0; k < later; ++k) {
            // Equal names are compared as text first, because same_file answers false for a file
            // that cannot be found.
            if (inputs[k] == inputs[later])
                return inputs[later] + " is given twice: " + std::string(once);
            if (same_file(inputs[k], inputs[later]))
                return inputs[later] + " is " + inputs[k] + " again, given twice: " + std::string(once);
        }
    return {};
}

std::string input_replaced_by(const std::string& output, std::span<const std::string> inputs)
{
    // An output that does not exist yet matches no input, since its stat fails.
    for (const std::string& input : inputs)
        if (same_file(output, input))
            return input;
    return {};
}

std::string replaced_input_message(const std::string& output, const std::string& input)
{
    return "**** " + output + " WOULD REPLACE THE INPUT FILE " + input + " ****";
}

bool is_special_file(const std::string& path)
{
    struct stat status {};
    // stat follows links, so a link to a pipe counts as a pipe.
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

} // namespace vorl
