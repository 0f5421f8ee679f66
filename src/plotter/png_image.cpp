// PNG writing and reading through libpng, with its errors turned into answers.
#include "png_image.h"

#include "output_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace vorl::plot {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

int bit_depth_for(std::size_t colours)
{
    if (colours <= 2)
        return 1;
    if (colours <= 4)
        return 2;
    if (colours <= 16)
        return 4;
    return 8;
}

// libpng reports through longjmp; the message is kept for the caller.
void on_png_error(png_structp png, png_const_charp message)
{
    auto* problem = static_cast<std::string*>(png_get_error_ptr(png));
    if (problem)
        *problem = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// The console names the picture already: only the cause of the writer's problem.
std::string cause_of(const OutputFile& file, const std::string& path)
{
    const std::string prefix = "cannot write " + path + ": ";
    const std::string& problem = file.problem();
    return problem.rfind(prefix, 0) == 0 ? problem.substr(prefix.size()) : problem;
}

// Rows packed to the bit depth, the leftmost pixel in the high bits, as PNG stores them.
std::vector<std::vector<png_byte>> packed_rows(const IndexedImage& image, int depth)
{
    const int per_byte = 8 / depth;
    const std::size_t row_bytes = (static_cast<std::size_t>(image.width) + static_cast<std::size_t>(per_byte) - 1) /
                                  static_cast<std::size_t>(per_byte);
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(image.height),
                                            std::vector<png_byte>(row_bytes, 0));
    for (int y = 0; y < image.height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width; ++x) {
            const int shift = 8 - depth * (x % per_byte + 1);
            row[static_cast<std::size_t>(x / per_byte)] |=
                static_cast<png_byte>((image.at(x, y) & ((1 << depth) - 1)) << shift);
        }
    }
    return rows;
}

// The libpng calls of a write, kept apart from every object with a destructor: an error jumps
// back here and skips nothing.
bool write_png_stream(std::FILE* file, png_uint_32 width, png_uint_32 height, int depth, const png_color* palette,
                      int colours, png_bytepp rows, std::string* problem)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, problem, on_png_error, on_png_warning);
    if (!png) {
        *problem = "no memory for the PNG writer";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colours);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool write_png(const std::string& path, const IndexedImage& image, std::string& problem)
{
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() || image.palette.size() > 256 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        problem = "picture without pixels or palette";
        return false;
    }
    // A picture that is there but may not be written stays, as it would for a write in place.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    // A plain file is written whole or not at all, so the target is never half written nor a
    // splice of two runs.
    OutputFile file;
    if (!file.open(path)) {
        problem = cause_of(file, path);
        return false;
    }
    const int depth = bit_depth_for(image.palette.size());
    auto rows = packed_rows(image, depth);
    std::vector<png_bytep> row_pointers;
    for (auto& row : rows)
        row_pointers.push_back(row.data());
    std::vector<png_color> palette;
    for (const Rgb& c : image.palette)
        palette.push_back(png_color{c.r, c.g, c.b});
    if (!write_png_stream(file.stream(), static_cast<png_uint_32>(image.width),
                          static_cast<png_uint_32>(image.height), depth, palette.data(),
                          static_cast<int>(palette.size()), row_pointers.data(), &problem)) {
        file.abandon();
        return false;
    }
    if (!file.commit()) {
        problem = cause_of(file, path);
        return false;
    }
    return true;
}

std::optional<IndexedImage> read_png(const std::string& path, std::string& problem)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, on_png_error, on_png_warning);
    if (!png) {
        problem = "no memory for the PNG reader";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    // Every object with a destructor exists before the jump point, so a libpng error that
    // jumps back skips none of them.
    IndexedImage image;
    std::vector<png_byte> rgba;
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Every kind of PNG becomes 8-bit RGBA, then palette indices of its distinct colours.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const auto width = png_get_image_width(png, info);
    const auto height = png_get_image_height(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    if (row_bytes != static_cast<std::size_t>(width) * 4) {
        problem = "unexpected PNG row layout";
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    rgba.resize(row_bytes * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = rgba.data() + y * row_bytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);

    // The palette of an indexed file keeps its order, so indices read back as written.
    png_colorp file_palette = nullptr;
    int file_colours = 0;
    if (png_get_PLTE(png, info, &file_palette, &file_colours) == PNG_INFO_PLTE) {
        for (int i = 0; i < file_colours; ++i)
            image.palette.push_back(Rgb{file_palette[i].red, file_palette[i].green, file_palette[i].blue});
    }
    png_destroy_read_struct(&png, &info, nullptr);

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    std::map<std::uint32_t, int> index_of;
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const Rgb& c = image.palette[i];
        index_of.emplace((static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b,
                         static_cast<int>(i));
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const png_byte* p = rgba.data() + 4 * i;
        const std::uint32_t key =
            (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
        auto found = index_of.find(key);
        if (found == index_of.end()) {
            if (image.palette.size() >= 256) {
                problem = "more than 256 colours";
                return std::nullopt;
            }
            found = index_of.emplace(key, static_cast<int>(image.palette.size())).first;
            image.palette.push_back(Rgb{p[0], p[1], p[2]});
        }
        image.pixels[i] = static_cast<std::uint8_t>(found->second);
    }
    return image;
}

} // namespace vorl::plot
