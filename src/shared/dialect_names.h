// The post's dialects by name with the extension of the G-code file each writes: one table for
// the post and for vorl, which names the post's output itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vorl {

struct DialectName {
    std::string_view name;
    std::string_view extension; // with its ".", of the default output file
};

// ORDER: the first is the post's default dialect.
inline constexpr DialectName dialect_names[] = {
    {"linuxcnc", ".ngc"},
    {"grbl", ".nc"},
};

inline const DialectName* find_dialect_name(std::string_view name)
{
    for (const DialectName& dialect : dialect_names)
        if (dialect.name == name)
            return &dialect;
    return nullptr;
}

// "linuxcnc or grbl", for the messages that list them.
inline std::string dialect_choices()
{
    std::string text;
    const std::span<const DialectName> all = dialect_names;
    for (std::size_t i = 0; i < all.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + std::string(all[i].name);
    return text;
}

} // namespace vorl
