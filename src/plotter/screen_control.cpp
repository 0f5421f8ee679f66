// Screen control: graphics start, mode mappings, the pen colour rule, single step, abort, the title text.
#include "screen.h"

#include "keyboard.h"
#include "video_kit.h"

#include <cstdlib>

namespace vorl::plot {

namespace {

Viewport make_viewport(Real a, Real c, Real b, Real d, int xmax, int ymax)
{
    Viewport v;
    v.matrix.rotation = {a, 0.0f, 0.0f, 0.0f, b, 0.0f, 0.0f, 0.0f, 0.0f};
    v.matrix.translation = {c, d, 0.0f};
    v.xmax = xmax;
    v.ymax = ymax;
    return v;
}

} // namespace

Viewport viewport_for_mode(int mode)
{
    // Each mapping takes window -1 .. 1 onto pixels 0 .. size - 2; the 0.5 makes the
    // truncation that follows round to the nearest pixel.
    switch (mode) {
    case mode_cga_colour:
        return make_viewport(159.0f, 159.5f, 99.0f, 99.5f, 319, 199);
    case mode_ega_mono:
        return make_viewport(319.0f, 319.5f, 175.0f, 175.5f, 639, 349);
    case mode_vga_mono:
        return make_viewport(319.0f, 319.5f, 239.0f, 239.5f, 639, 479);
    default: // modes 6 and 14
        return make_viewport(319.0f, 319.5f, 99.0f, 99.5f, 639, 199);
    }
}

int mode_for_adapter(int code)
{
    const int c = std::abs(code);
    if (c == 8 || c == 10 || c == 11)
        return mode_ega_mono;
    if (c == adapter_vga)
        return mode_vga_mono;
    return mode_cga_mono;
}

int mode_for_display_command(Real value)
{
    if (value == 1.0f)
        return mode_cga_colour;
    if (value == 2.0f)
        return mode_ega_mono;
    if (value == 3.0f)
        return mode_ega_colour;
    if (value == 4.0f)
        return mode_vga_mono;
    return mode_cga_mono;
}

std::string title_text(const cl::ClRecord& record)
{
    constexpr int line_feed = 10;
    constexpr int longest_title = 72;
    int length = 2 * record.n;
    if (length > longest_title)
        length = longest_title;
    if (length < 0)
        length = 0;
    // Character k (from 1) is the low byte of data word (k + 1) / 2 for odd k, the high byte for even k.
    auto character = [&](int k) {
        const auto word = static_cast<std::uint16_t>(record.word((k + 1) / 2));
        return k % 2 == 1 ? (word & 0xFF) : (word >> 8);
    };
    // The text of a statement ends in its line feed, sometimes with a pad character behind it.
    if (length >= 2 && character(length - 1) == line_feed)
        length -= 2;
    if (length >= 1 && character(length) == line_feed)
        length -= 1;
    std::string text;
    for (int k = 1; k <= length; ++k)
        text.push_back(static_cast<char>(character(k)));
    return text;
}

Screen::Screen(Surface& surface, Keyboard& keys) : surface_(surface), keys_(keys)
{
    window_.rotation = {window_scale_x, 0.0f, 0.0f, 0.0f, window_scale_y, 0.0f, 0.0f, 0.0f, 0.0f};
    window_.translation = {0.0f, 0.0f, 0.0f};
    viewport_ = viewport_for_mode(mode_cga_mono);
}

void Screen::graphics_start()
{
    pen_x_ = 0;
    pen_y_ = 0;
    pen_colour_ = start_pen_colour;
    viewport_ = viewport_for_mode(mode_cga_mono);
    ++mode_switches_;
    surface_.clear_text_screen();
    startup_mode_ = surface_.get_video_mode();
    set_graphics_mode(mode_for_adapter(surface_.detect_display()));
    previous_.visible = false;
}

void Screen::set_graphics_mode(int mode)
{
    graphics_mode_ = mode;
    viewport_ = viewport_for_mode(mode);
    ++mode_switches_;
    surface_.set_video_mode(mode);
    if (on_mode_set)
        on_mode_set();
}

void Screen::restore_startup_mode() { surface_.set_video_mode(startup_mode_); }

void Screen::request_colour(int n)
{
    int colour = n;
    if (graphics_mode_ == mode_cga_colour)
        colour = n % 4;
    else if (graphics_mode_ == mode_ega_colour)
        colour = n % 8;
    if (colour == 0)
        colour = 1;
    pen_colour_ = colour;
}

void Screen::display_mode_command(Real value) { set_graphics_mode(mode_for_display_command(value)); }

void Screen::single_step_wait()
{
    if (!single_step())
        return;
    for (;;) {
        step_cell_ = keys_.read_key(false);
        const int key = step_cell_;
        if (key == key_escape)
            abort_plot();
        if (key == 'C' || key == 'c') {
            reset_graphics_mode();
            continue;
        }
        if (key >= '0' && key <= '9') {
            const int digit = key - '0';
            const bool two_colour =
                graphics_mode_ == mode_cga_mono || graphics_mode_ == mode_ega_mono || graphics_mode_ == mode_vga_mono;
            const bool ignored = two_colour || (graphics_mode_ == mode_cga_colour && digit > 3) ||
                                 (graphics_mode_ == mode_ega_colour && digit > 7);
            if (!ignored)
                request_colour(digit);
            continue;
        }
        return;
    }
}

void Screen::abort_plot()
{
    surface_.picture_finished();
    restore_startup_mode();
    if (on_abort)
        on_abort();
    // on_abort ends the program; without one there is nothing sound to go back to.
    std::exit(1);
}

} // namespace vorl::plot
