// The display modes and palettes, the headless surface with its PNG pictures, and the choice of surface.
#include "video_kit.h"

#include "console_format.h"
#include "file_names.h"
#include "png_image.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <unistd.h>

#ifdef VORL_HAVE_SDL2
#include "video_sdl.h"
#endif

namespace vorl::plot {

namespace {

// Chooses the surface a run draws on and implements the one that keeps its picture in memory as
// palette indices. The path's colours take the indices below the mode's colour count and the two
// layers take the next two, which is how a layer pixel knows not to cover the path. Setting a
// graphics mode sizes and clears the picture, so it has to come before drawing. Finishing a
// picture copies it aside and, when asked, writes it as a numbered PNG.
constexpr std::array<ModeLayout, 5> layouts{{
    {mode_cga_colour, 320, 200, 4},
    {mode_cga_mono, 640, 200, 2},
    {mode_ega_colour, 640, 200, 16},
    {mode_ega_mono, 640, 350, 2},
    {mode_vga_mono, 640, 480, 2},
}};

// Mode 4 with its default palette in high intensity: black, cyan, magenta, white.
constexpr std::array<Rgb, 4> cga_palette{{{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};

// The position is the palette index, so the order matters: colour 18 in mode 14 becomes 18 & 15 =
// 2, the third entry.
constexpr std::array<Rgb, 16> ega_palette{{
    // clang-format off
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    // clang-format on
}};

constexpr std::array<Rgb, 2> mono_palette{{{0, 0, 0}, {0xFF, 0xFF, 0xFF}}};

} // namespace

std::optional<ModeLayout> mode_layout(int mode)
{
    for (const ModeLayout& layout : layouts)
        if (layout.mode == mode)
            return layout;
    return std::nullopt;
}

const Rgb* mode_palette(const ModeLayout& layout)
{
    // Each table must hold as many entries as the layout has colours, because picture_finished
    // copies that many from the pointer.
    switch (layout.colours) {
    case 4:
        return cga_palette.data();
    case 16:
        return ega_palette.data();
    default:
        return mono_palette.data();
    }
}

HeadlessSurface::HeadlessSurface(int adapter, std::string folder, bool write_pictures)
    : adapter_(adapter), folder_(std::move(folder)), write_pictures_(write_pictures)
{
}

void clear_terminal()
{
    // Redirected output gets no escape sequences, which would otherwise end up in the file or
    // pipe.
    if (isatty(STDOUT_FILENO))
        std::cout << "\x1b[H\x1b[2J" << std::flush;
}

void HeadlessSurface::clear_text_screen()
{
    if (terminal_text_)
        clear_terminal();
}

void HeadlessSurface::set_video_mode(int mode)
{
    if (mode == text_mode)
        clear_text_screen();
    mode_ = mode;
    // The text mode or an unknown number gets a picture of 0 by 0, so every bounds check fails and
    // nothing is drawn or kept.
    layout_ = mode_layout(mode).value_or(ModeLayout{mode, 0, 0, 2});
    layers_used_ = false;
    pixels_.assign(static_cast<std::size_t>(layout_.width) * static_cast<std::size_t>(layout_.height), 0);
    // The open pixels are found when the band first asks; a picture without one never pays for them.
    words_across_ = (static_cast<std::size_t>(layout_.width) + pixels_a_word - 1) / pixels_a_word;
    // Empty means not yet found. Bits left from the last picture would make band lines be skipped
    // wrongly; the tile counts may stay, as they are read only after both are rebuilt.
    open_pixels_.clear();
    tiles_across_ = static_cast<unsigned>(layout_.width + tile_size - 1) / tile_size;
}

// In a two-colour mode geometry is stored as 2 and band as 3; with sixteen colours they are 16 and
// 17.
void HeadlessSurface::write_layer_pixel(Layer layer, int x, int y)
{
    if (layer != Layer::path)
        put_layer_pixel(static_cast<std::uint8_t>(layout_.colours + (layer == Layer::geometry ? 0 : 1)), x, y);
}

// Draws count - 1 joined lines: three corners give one line from pair 0 to pair 1 and one from
// pair 1 to pair 2. Only band lines can be skipped, since the open pixels say nothing about where
// geometry would show.
void HeadlessSurface::write_layer_lines(Layer layer, const int* xy, std::size_t count)
{
    if (layer == Layer::path || count < 2)
        return;
    const bool band = layer == Layer::band;
    if (band && open_pixels_.empty())
        find_open_pixels();
    const auto ink = static_cast<std::uint8_t>(layout_.colours + (band ? 1 : 0));
    // Unsigned, so that a negative coordinate turns into a huge value and one comparison rejects
    // both sides.
    const auto width = static_cast<unsigned>(layout_.width), height = static_cast<unsigned>(layout_.height);
    for (std::size_t k = 1; k < count; ++k) {
        const int x0 = xy[2 * k - 2], y0 = xy[2 * k - 1], x1 = xy[2 * k], y1 = xy[2 * k + 1];
        // Each pixel line stays within the rectangle of its ends, so a band line over no open
        // pixel would change nothing.
        const bool inside = static_cast<unsigned>(x0) < width && static_cast<unsigned>(x1) < width &&
                            static_cast<unsigned>(y0) < height && static_cast<unsigned>(y1) < height;
        // A line shorter than a tile either way meets at most the tiles of its four corners.
        // Where one of them has an open pixel the line is drawn: walking its few pixels costs
        // less than asking its rectangle's pixels first.
        if (band && inside && std::abs(x1 - x0) < tile_size && std::abs(y1 - y0) < tile_size &&
            (tile_of(x0, y0) | tile_of(x1, y1) | tile_of(x0, y1) | tile_of(x1, y0)) == 0)
            continue;
        // A line with an end outside may still cross the picture, so each of its pixels is
        // checked.
        if (!inside) {
            pixel_line(x0, y0, x1, y1, false, 1, [&](int x, int y, bool) { put_layer_pixel(ink, x, y); });
            continue;
        }
        // Every pixel of a line with both ends in the picture is in the picture.
        pixel_line(x0, y0, x1, y1, false, 1, [&](int x, int y, bool) { paint_layer_pixel(ink, x, y); });
    }
}

// Builds the bits and the tile counts from the pixels in one pass; from then on store keeps both
// in step with each change.
void HeadlessSurface::find_open_pixels() const
{
    open_pixels_.assign(words_across_ * static_cast<std::size_t>(layout_.height), 0);
    // Rounded up for a partial last row: 350 lines give 357 / 8 = 44 rows of tiles, the last
    // covering 6 lines.
    open_in_tile_.assign(static_cast<std::size_t>(tiles_across_) * static_cast<std::size_t>((layout_.height + tile_size - 1) / tile_size), 0);
    for (int y = 0; y < layout_.height; ++y)
        for (int x = 0; x < layout_.width; ++x)
            if (!band_keeps(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout_.width) +
                                    static_cast<std::size_t>(x)])) {
                // In a picture 320 wide a row has 5 words, so pixel (70, 2) is bit 6 of word 2 * 5
                // + 1 = 11.
                open_pixels_[static_cast<std::size_t>(y) * words_across_ + static_cast<std::size_t>(x) / pixels_a_word] |=
                    std::uint64_t{1} << (static_cast<unsigned>(x) % pixels_a_word);
                ++tile_of(x, y);
            }
}

// A rectangle wholly outside the picture counts as settled, since no pixel would be written there.
bool HeadlessSurface::band_settled(int x0, int y0, int x1, int y1) const
{
    if (open_pixels_.empty())
        find_open_pixels();
    return rectangle_settled(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

int HeadlessSurface::pixel(int x, int y) const
{
    if (x < 0 || x >= layout_.width || y < 0 || y >= layout_.height)
        return -1;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout_.width) + static_cast<std::size_t>(x)];
}

long HeadlessSurface::lit_pixels() const
{
    long count = 0;
    for (std::uint8_t p : pixels_)
        count += p != 0;
    return count;
}

// Reads the copy made by picture_finished, so it still answers after the next mode change has
// cleared the picture.
int HeadlessSurface::finished_pixel(int x, int y) const
{
    if (x < 0 || x >= finished_layout_.width || y < 0 || y >= finished_layout_.height)
        return -1;
    return finished_pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(finished_layout_.width) +
                            static_cast<std::size_t>(x)];
}

void HeadlessSurface::picture_finished()
{
    if (layout_.width == 0)
        return;
    // Counted and copied before the check for writing, so pictures kept only in memory are
    // numbered and readable too.
    ++pictures_;
    finished_layout_ = layout_;
    finished_pixels_ = pixels_;
    if (!write_pictures_)
        return;
    IndexedImage image;
    image.width = layout_.width;
    image.height = layout_.height;
    const Rgb* palette = mode_palette(layout_);
    image.palette.assign(palette, palette + layout_.colours);
    // Geometry first, then band, to match their indices. Both are added even if only one was
    // drawn, or a band pixel could point past the palette.
    if (layers_used_) {
        image.palette.push_back(geometry_colour);
        image.palette.push_back(band_colour);
    }
    image.pixels = pixels_;
    const std::string path = picture_path(pictures_);
    // Checked for each picture, because the input may bear a later number than the first. The
    // number is used up all the same, so the next picture goes to the next name.
    if (!input_.empty() && same_file(path, input_)) {
        ++pictures_lost_;
        std::cout << fmt::blanks(20) << replaced_input_message(path, input_) << '\n';
        return;
    }
    std::string problem;
    if (write_png(path, image, problem)) {
        last_picture_ = path;
        // Headless, the file is all there is of the picture: say where it went.
        std::cout << " PICTURE WRITTEN TO " << path << '\n' << std::flush;
    } else {
        ++pictures_lost_;
        std::cout << " PICTURE NOT WRITTEN: " << path << " (" << problem << ")\n";
    }
}

std::string HeadlessSurface::picture_path(int number) const
{
    std::string name = "PPLOT" + std::to_string(number) + ".PNG";
    return folder_.empty() ? name : folder_ + "/" + name;
}

// Remembers the input for the check in picture_finished; the answer here concerns only the next
// picture, and is empty when no files are written.
std::string HeadlessSurface::protect_input(const std::string& input)
{
    input_ = input;
    const std::string first = picture_path(pictures_ + 1);
    return write_pictures_ && same_file(first, input) ? first : std::string();
}

int adapter_from_environment()
{
    const char* text = std::getenv("VORL_ADAPTER");
    if (!text || !*text)
        return adapter_vga;
    char* end = nullptr;
    long code = std::strtol(text, &end, 10);
    // The whole text must be a number within 16 signed bits: "-13" is taken, while "13x" and 40000
    // give the default.
    if (*end != '\0' || code < -32768 || code > 32767)
        return adapter_vga;
    return static_cast<int>(code);
}

std::unique_ptr<Surface> make_surface()
{
    const int adapter = adapter_from_environment();
    const char* display = std::getenv("VORL_DISPLAY");
    const bool headless = display && std::string_view(display) == "headless";
#ifdef VORL_HAVE_SDL2
    if (!headless) {
        // A null window, as when no display is set, falls through to the headless surface.
        if (auto window = make_window_surface(adapter))
            return window;
    }
#else
    (void)headless;
#endif
    auto surface = std::make_unique<HeadlessSurface>(adapter);
    surface->set_terminal_text(isatty(STDOUT_FILENO) != 0);
    return surface;
}

} // namespace vorl::plot
