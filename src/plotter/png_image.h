// Indexed pictures as PNG files: the headless surface's output, read back by the checks.
#pragma once

#include "video_kit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorl::plot {

// A picture of palette indices, row by row from the top.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;

    int at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    Rgb colour_at(int x, int y) const { return palette[static_cast<std::size_t>(at(x, y))]; }
};

// Writes the picture as an indexed PNG of 1, 2 or 4 bits a pixel (by the palette's size) with
// no time or text chunks, so the same picture always gives the same bytes. False, with
// problem set, when the file cannot be written.
bool write_png(const std::string& path, const IndexedImage& image, std::string& problem);

// Reads any PNG into palette indices (an RGB image gets a palette of its distinct colours).
std::optional<IndexedImage> read_png(const std::string& path, std::string& problem);

} // namespace vorl::plot
