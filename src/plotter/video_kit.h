// The video graphics kit: the display modes, the drawing surface behind them, and its choice.
#pragma once

#include "picture_vectors.h"
#include "vector_lib.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorl::plot {

// Mode numbers of the PC video BIOS; they name the five display layouts.
constexpr int text_mode = 3; // the 80 x 25 text screen a run starts in
constexpr int mode_cga_colour = 4;
constexpr int mode_cga_mono = 6;
constexpr int mode_ega_colour = 14;
constexpr int mode_ega_mono = 15;
constexpr int mode_vga_mono = 17;

// Adapter codes of detect display: only their absolute values count.
constexpr int adapter_vga = 13;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The dim colours of the layers drawn under the path (the canon's geometry, the cutter's band).
constexpr Rgb geometry_colour{0x50, 0x78, 0xA0};
constexpr Rgb band_colour{0x80, 0x60, 0x28};

// Resolution and palette of one graphics mode.
struct ModeLayout {
    int mode = 0;
    int width = 0;
    int height = 0;
    int colours = 0; // 2, 4 or 16
};

// The layout of a graphics mode; nothing for the text mode or an unknown number.
std::optional<ModeLayout> mode_layout(int mode);

// The palette index a colour number selects in a mode: the two-colour modes show every colour
// but 0 as white; the others take the low bits of the number, as the adapters do.
inline int palette_index(const ModeLayout& layout, int colour)
{
    if (layout.colours == 2)
        return colour != 0 ? 1 : 0;
    return colour & (layout.colours - 1);
}

// The colours of a mode, index 0 first: the CGA palette of mode 4 (black, cyan, magenta,
// white), the sixteen EGA colours of mode 14, white on black for the two-colour modes.
const Rgb* mode_palette(const ModeLayout& layout);

// What the plotter draws on: the operations of the kit that concern the screen. A graphics
// mode's pixels are addressed from (0, 0) at the top left; pixels outside the mode's
// resolution, and pixels in the text mode, are not written.
class Surface {
public:
    virtual ~Surface() = default;

    // A signed adapter code (13 for a display that takes mode 17).
    virtual int detect_display() = 0;
    virtual int get_video_mode() const = 0;
    // Switches to the mode and clears it; the text mode clears the text screen.
    virtual void set_video_mode(int mode) = 0;
    virtual void clear_text_screen() = 0;
    virtual void write_pixel(int colour, int x, int y) = 0;

    // A picture is finished (the border wait or an abort): the moment to keep or show it.
    virtual void picture_finished() {}
    // Pictures kept as files never replace the input given (the CL data file). Answers the
    // name of the first picture file when that would already be the input; empty otherwise.
    virtual std::string protect_input(const std::string& input)
    {
        (void)input;
        return {};
    }
    // Finished pictures that could not be kept as files.
    virtual int pictures_lost() const { return 0; }

    // A pixel of a layer under the path, in that layer's colour: never written over the path.
    virtual void write_layer_pixel(Layer layer, int x, int y) { (void)layer, (void)x, (void)y; }
    // The pixel lines through the corners (x, y pairs, count of them) in their order, each as
    // pixel_line draws it, its pixels written as write_layer_pixel writes each.
    virtual void write_layer_lines(Layer layer, const int* xy, std::size_t count)
    {
        for (std::size_t k = 1; k < count; ++k)
            pixel_line(xy[2 * k - 2], xy[2 * k - 1], xy[2 * k], xy[2 * k + 1], false, 1,
                       [&](int x, int y, bool) { write_layer_pixel(layer, x, y); });
    }
    // True only when writing band pixels anywhere in the rectangle (corners included, in any
    // order) would change nothing the surface shows: each is the path or the band already.
    virtual bool band_settled(int x0, int y0, int x1, int y1) const
    {
        (void)x0, (void)y0, (void)x1, (void)y1;
        return false;
    }
    // A surface that draws the picture again at its own size takes what was drawn as vectors.
    virtual bool takes_vectors() const { return false; }
    virtual void add_vector(const VectorItem& item) { (void)item; }
    // What a window shows beside the picture: its title, and the ISN of the last motion record
    // drawn under the plot matrix of that moment.
    virtual void set_caption(const std::string& text) { (void)text; }
    virtual void show_record(int isn, const Transform& plot_matrix) { (void)isn, (void)plot_matrix; }

    // Keys pressed in a window of the surface and taken by pump, one at a time (codes as on
    // the keyboard: 13 Enter, 27 Escape, characters by their code). False when none is waiting.
    virtual bool poll_window_key(int& key)
    {
        (void)key;
        return false;
    }
    virtual bool window_key_waiting() const { return false; }
    // Whether the surface has keys of its own; when it does, a key wait also watches it.
    virtual bool has_window() const { return false; }
    // Lets a window show what was drawn and take its events. With a wait of 0 it returns at
    // once (and may skip the work when called again soon); otherwise it waits at most that
    // many milliseconds for an event.
    virtual void pump(int wait_ms) { (void)wait_ms; }
};

// The in-memory surface: the pixels of the mode as palette indices, and a PNG of each
// finished picture (PPLOT<k>.PNG in the folder given, k counting from 1) when so asked.
class HeadlessSurface : public Surface {
public:
    // adapter: the code detect display answers. folder: where the pictures go ("" for the
    // current folder); write_pictures false keeps them in memory only (tests).
    explicit HeadlessSurface(int adapter = adapter_vga, std::string folder = "", bool write_pictures = true);

    // The text screen is the terminal of standard output; clearing it is asked for only when
    // that is a terminal.
    void set_terminal_text(bool on) { terminal_text_ = on; }

    int detect_display() override { return adapter_; }
    int get_video_mode() const override { return mode_; }
    void set_video_mode(int mode) override;
    void clear_text_screen() override;
    void write_pixel(int colour, int x, int y) override
    {
        if (x >= 0 && x < layout_.width && y >= 0 && y < layout_.height)
            store(x, y, static_cast<std::uint8_t>(palette_index(layout_, colour)));
    }
    void picture_finished() override;
    std::string protect_input(const std::string& input) override;
    int pictures_lost() const override { return pictures_lost_; }
    // Layer pixels take the palette entries after the mode's colours; a picture with any has
    // the layers' colours added to its palette.
    void write_layer_pixel(Layer layer, int x, int y) override;
    // The band's lines are passed by where the tiles they meet are settled (a line of a few
    // pixels meets one to four); the others are drawn.
    void write_layer_lines(Layer layer, const int* xy, std::size_t count) override;
    bool band_settled(int x0, int y0, int x1, int y1) const override;

    // The palette index at (x, y); -1 outside the picture.
    int pixel(int x, int y) const;
    const ModeLayout& layout() const { return layout_; }
    // Pixels of the picture not at index 0.
    long lit_pixels() const;
    // The palette index at (x, y) of the last finished picture; -1 outside it.
    int finished_pixel(int x, int y) const;
    // Name of the last picture file written; empty when none.
    const std::string& last_picture() const { return last_picture_; }
    int pictures_finished() const { return pictures_; }

private:
    int adapter_;
    std::string folder_;
    bool write_pictures_;
    bool terminal_text_ = false;
    int mode_ = text_mode;
    ModeLayout layout_{};
    std::vector<std::uint8_t> pixels_;
    // One bit a pixel, set where a band pixel would change what the picture shows (background or
    // geometry there); rows of whole 64-bit words. Empty until band_settled is first asked, and
    // kept from then on.
    static constexpr int pixels_a_word = 64;
    std::size_t words_across_ = 0;
    mutable std::vector<std::uint64_t> open_pixels_;
    void find_open_pixels() const;
    // Square tiles of the picture, each with its count of open pixels, found with them: most of
    // the band's lines fall in tiles with none.
    static constexpr int tile_size = 8;
    unsigned tiles_across_ = 0;
    mutable std::vector<std::uint16_t> open_in_tile_;
    // The tile of a pixel inside the picture.
    std::uint16_t& tile_of(int x, int y) const
    {
        constexpr auto size = static_cast<unsigned>(tile_size);
        return open_in_tile_[static_cast<unsigned>(y) / size * tiles_across_ + static_cast<unsigned>(x) / size];
    }
    // Whether no pixel of the rectangle (left <= right, top <= bottom) inside the picture is open;
    // the open pixels found.
    bool rectangle_settled(int left, int top, int right, int bottom) const
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, layout_.width - 1);
        bottom = std::min(bottom, layout_.height - 1);
        if (left > right || top > bottom)
            return true;
        // A band's lines are a few pixels long: the rectangle's rows meet one word or two.
        const auto first = static_cast<std::size_t>(left) / pixels_a_word;
        const auto last = static_cast<std::size_t>(right) / pixels_a_word;
        const std::uint64_t from_left = ~std::uint64_t{0} << (static_cast<unsigned>(left) % pixels_a_word);
        const std::uint64_t to_right = ~std::uint64_t{0} >> (pixels_a_word - 1 - static_cast<unsigned>(right) % pixels_a_word);
        const std::uint64_t* row = open_pixels_.data() + static_cast<std::size_t>(top) * words_across_;
        for (int y = top; y <= bottom; ++y, row += words_across_) {
            if (first == last) {
                if ((row[first] & from_left & to_right) != 0)
                    return false;
                continue;
            }
            if ((row[first] & from_left) != 0 || (row[last] & to_right) != 0)
                return false;
            for (std::size_t w = first + 1; w < last; ++w)
                if (row[w] != 0)
                    return false;
        }
        return true;
    }
    void put_layer_pixel(std::uint8_t ink, int x, int y)
    {
        if (x >= 0 && x < layout_.width && y >= 0 && y < layout_.height)
            paint_layer_pixel(ink, x, y);
    }
    // A layer's pixel inside the picture: never over the path.
    void paint_layer_pixel(std::uint8_t ink, int x, int y)
    {
        const std::uint8_t pixel =
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout_.width) + static_cast<std::size_t>(x)];
        // A pixel of the layer already is one (and so layers_used_ is set).
        if (pixel != ink && (pixel == 0 || pixel >= layout_.colours)) {
            store(x, y, ink);
            layers_used_ = true;
        }
    }
    bool band_keeps(std::uint8_t value) const
    {
        return (value != 0 && value < layout_.colours) || value == layout_.colours + 1;
    }
    void store(int x, int y, std::uint8_t value)
    {
        std::uint8_t& pixel = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout_.width) +
                                      static_cast<std::size_t>(x)];
        if (!open_pixels_.empty() && band_keeps(pixel) != band_keeps(value)) {
            open_pixels_[static_cast<std::size_t>(y) * words_across_ + static_cast<std::size_t>(x) / pixels_a_word] ^=
                std::uint64_t{1} << (static_cast<unsigned>(x) % pixels_a_word);
            std::uint16_t& open = tile_of(x, y);
            open = static_cast<std::uint16_t>(band_keeps(pixel) ? open + 1 : open - 1);
        }
        pixel = value;
    }
    bool layers_used_ = false;
    int pictures_ = 0;
    ModeLayout finished_layout_{};
    std::vector<std::uint8_t> finished_pixels_;
    std::string last_picture_;
    std::string input_;
    int pictures_lost_ = 0;

    std::string picture_path(int number) const;
};

// Blanks the terminal of standard output and homes its cursor, when it is a terminal.
void clear_terminal();

// The surface of this run: a window when the build has one, VORL_DISPLAY is not "headless"
// and a display answers; otherwise the headless surface writing PNG pictures. VORL_ADAPTER,
// when it holds a number, is the code detect display answers.
std::unique_ptr<Surface> make_surface();

// The code VORL_ADAPTER gives, or 13.
int adapter_from_environment();

} // namespace vorl::plot
