// The title and remark of a part program made from a drawing, and the test for them.
#include "drawing_program.h"

namespace vorl {

std::string drawing_title(std::string_view drawing_path)
{
    const std::size_t slash = drawing_path.rfind('/');
    std::string title(slash == std::string_view::npos ? drawing_path : drawing_path.substr(slash + 1));
    for (char& c : title)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return title.substr(0, drawing_title_length);
}

std::string geometry_remark(std::string_view drawing_path) { return "REM/ GEOMETRY OF " + drawing_title(drawing_path); }

bool made_from_drawing(std::string_view first_line, std::string_view second_line, std::string_view drawing_path)
{
    const std::string remark = geometry_remark(drawing_path);
    return first_line == remark || (first_line.starts_with("PNO/") && second_line == remark);
}

} // namespace vorl
