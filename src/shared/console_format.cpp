// Fixed-width console fields shared by every listing.
#include "console_format.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace vorl::fmt {

std::string int_field(long value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return blanks(width - static_cast<int>(digits.size())) + digits;
}

std::string zero_field(long value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*ld", width, value);
    if (static_cast<int>(std::string_view(buffer).size()) > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return buffer;
}

std::string real_field(double value, int width, int decimals)
{
    if (!std::isfinite(value))
        return std::string(static_cast<std::size_t>(width), '*');
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    if (n < 0 || n > width)
        return std::string(static_cast<std::size_t>(width), '*');
    return buffer;
}

std::string pad_right(std::string_view text, int width)
{
    std::string result(text);
    if (static_cast<int>(result.size()) < width)
        result.append(static_cast<std::size_t>(width) - result.size(), ' ');
    return result;
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count > 0 ? count : 0), ' '); }

} // namespace vorl::fmt
