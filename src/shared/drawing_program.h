// The lines by which a part program made from a drawing names its drawing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorl {

// The drawing's title in the program: its file name (after the last "/") in capitals, at most
// drawing_title_length characters, as "PNO/ " and "REM/ GEOMETRY OF " carry it.
constexpr std::size_t drawing_title_length = 60;
std::string drawing_title(std::string_view drawing_path);

// "REM/ GEOMETRY OF PLATE.DXF": the remark that opens the drawing's statements, after the PNO of
// a whole program. It marks the program as made from that drawing: such a file may be made
// again, any other is the user's.
std::string geometry_remark(std::string_view drawing_path);

// Whether the first lines of a part program carry the remark of this drawing (a PNO line may
// come first).
bool made_from_drawing(std::string_view first_line, std::string_view second_line, std::string_view drawing_path);

} // namespace vorl
