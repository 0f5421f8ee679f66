// Small text for pictures: five by seven pixel letters (the plotter's names and status strip, the simulator's legend).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace vorl {

constexpr int glyph_width = 5;
constexpr int glyph_height = 7;
// A character takes its glyph and one column of space.
constexpr int glyph_advance = glyph_width + 1;

// The rows of a character's glyph, the top row first, bit 4 the leftmost pixel. Lower-case
// letters take the capital's; a character without a glyph shows as a blank.
std::array<std::uint8_t, glyph_height> glyph_rows(char c);

// Calls lit(x, y) for every lit pixel of the text with its top left corner at (x, y), each
// glyph pixel as a square of scale pixels.
void text_pixels(std::string_view text, int x, int y, int scale, const std::function<void(int, int)>& lit);

} // namespace vorl
