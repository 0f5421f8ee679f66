// The plotter's screen: display modes and mappings, clipped drawing, pen, symbols, keys while plotting.
#pragma once

#include "cl_record.h"
#include "corner_pixels.h"
#include "picture_vectors.h"
#include "vector_lib.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::plot {

class Keyboard;
class Surface;

// Plot units to window coordinates: the window is x from -4.975 to 4.975 and y from -3.5 to
// 3.5 (0.201005 = 1 / 4.975, 0.2857143 = 1 / 3.5); y turns over so that larger y is higher on
// the screen, and z is dropped.
constexpr Real window_scale_x = 0.201005f;
constexpr Real window_scale_y = -0.2857143f;

constexpr int background_colour = 0;
constexpr int start_pen_colour = 7;

// A point of the homogeneous window space with its six boundary values (w + x, w - x, w + y,
// w - y, w + z, w - z) and its outcode (bit k set when boundary value k + 1 is negative).
struct WindowPoint {
    Vec4 point{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<Real, 6> boundary{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int outcode = 0;
    bool visible = false;
};

// The pixel mapping of a graphics mode: window x and y to pixel x and y (rotation part
// diag(a, b, 0), translation (c, d, 0)), and the screen limits.
struct Viewport {
    Transform matrix{};
    int xmax = 639;
    int ymax = 199;
};

// The mapping and limits a graphics mode draws with (the 640 x 200 one for an unknown mode).
Viewport viewport_for_mode(int mode);

// The graphics mode a detect-display code chooses: 15 for 8, 10 and 11, 17 for 13, else 6.
int mode_for_adapter(int code);

// The graphics mode the display-mode command selects by its value: 1.0 mode 4, 2.0 mode 15,
// 3.0 mode 14, 4.0 mode 17, any other value mode 6.
int mode_for_display_command(Real value);

// The title of a title record: 2N characters of its text (at most 72), with a line feed at
// the end dropped together with the character after it.
std::string title_text(const cl::ClRecord& record);

class Screen {
public:
    Screen(Surface& surface, Keyboard& keys);

    // Called on Escape after the screen has gone back to its start-up mode; it ends the
    // program and never returns.
    std::function<void()> on_abort;

    // Once before the first plot: pen, window and limits at their start, the text screen
    // cleared, the start-up mode kept, the mode of the display chosen and set.
    void graphics_start();
    // Takes the mode's mapping and limits and switches to it (the screen is cleared).
    void set_graphics_mode(int mode);
    // Switches to the graphics mode in use again, clearing the screen.
    void reset_graphics_mode() { set_graphics_mode(graphics_mode_); }
    void restore_startup_mode();
    int graphics_mode() const { return graphics_mode_; }
    int startup_mode() const { return startup_mode_; }
    const Viewport& viewport() const { return viewport_; }

    // Points in plot units.
    void move_to(const Vec3& q);
    // The segment from the previous point to q, clipped to the window; dashed for a motion
    // after a rapid-move mark.
    void draw_to(const Vec3& q, bool dashed = false);

    // The lines through the points (plot units) in their order, drawn as move_to the first and
    // draw_to each later one would draw them; without the clipping when every point lies
    // inside the window and no vectors are kept.
    void polyline(const Vec3* points, std::size_t count);
    // The mappings from the part to pixels under a plot matrix, as this screen draws them now;
    // the count of mode switches tells when the window's and viewport's part of them may change.
    PixelChain pixel_chain(const Transform& plot_matrix) const;
    long mode_switches() const { return mode_switches_; }
    // The polyline through the corners about a centre (part coordinates, under the plot matrix of
    // the corners' chain, which is pixel_chain's), drawn as polyline draws them; on a layer the
    // corners' pixels come from the corners' estimate wherever it decides them. The pen and the
    // previous point stay as they were, as a layer leaves them.
    void corner_polygon(const CornerPixels& corners, const Vec3& centre);
    // For each corner in turn, the line from the corner about from to the one about to, drawn as
    // polyline draws those two points; the pen and the previous point stay as they were.
    void corner_lines(const CornerPixels& corners, const Vec3& from, const Vec3& to);

    // The pixel line from the pen to (x1, y1); the pen ends there.
    void draw_pixels(int x1, int y1, bool dashed = false);
    void set_pen(int x, int y)
    {
        pen_x_ = x;
        pen_y_ = y;
    }
    int pen_x() const { return pen_x_; }
    int pen_y() const { return pen_y_; }
    const WindowPoint& previous() const { return previous_; }

    // The colour rule: mode 4 takes n mod 4, mode 14 n mod 8, and a colour 0 becomes 1.
    void request_colour(int n);
    int pen_colour() const { return pen_colour_; }

    // The mark of a cycle at the pen (type mod 16: 2 diamond, 3 rectangle, 4 triangle,
    // 5 octagon, 6 and 15 (PEK) hourglass); the pen stays where it was.
    void cycle_symbol(int cycle_type);
    // The images of the three unit axes under the plot matrix, with arrowheads and letters.
    void axes(const Transform& plot_matrix);
    // The border along the screen limits, the picture kept, one key waited for, and the
    // start-up mode back.
    void border_and_wait();
    // Plot command 38.
    void display_mode_command(Real value);

    // Draws on a layer under the path (move_to, draw_to, cross_at, text_at inside), leaving the
    // path's previous point and pen as they were.
    template <class Drawing>
    void on_layer(Layer layer, Drawing&& drawing)
    {
        const WindowPoint previous = previous_;
        const int x = pen_x_, y = pen_y_;
        const Layer before = layer_;
        layer_ = layer;
        drawing();
        layer_ = before;
        previous_ = previous;
        set_pen(x, y);
    }
    // A small cross, and a short text beside a point, when the point is inside the window.
    void cross_at(const Vec3& q);
    void text_at(const Vec3& q, std::string_view text);
    // Called after every switch to a graphics mode, with the screen cleared.
    std::function<void()> on_mode_set;

    // Single step: on while the cell holds a space.
    bool single_step() const { return step_cell_ == key_space_code; }
    void set_single_step(bool on) { step_cell_ = on ? key_space_code : 0; }
    int step_cell() const { return step_cell_; }
    // Before every motion record while single step is on: keys until one lets the motion go.
    void single_step_wait();

    // Escape: the picture kept, the start-up mode back, then on_abort.
    [[noreturn]] void abort_plot();

private:
    static constexpr int key_space_code = 32;

    WindowPoint window_point(const Vec3& q) const;
    bool pixel_of(const Vec4& p, int& x, int& y) const;
    void draw_to_end_point(const Vec4& end, bool dashed);
    // A layer's pixel lines through the corners' pixels (x, y pairs) from the pen at the first.
    void layer_lines(const int* xy, std::size_t count);
    // The corners' pixels when a layer's lines through them may be drawn from those alone.
    static constexpr std::size_t most_corners = 64;
    bool corner_pixels(const CornerPixels& corners, const Vec3& centre, int* xy) const;
    void check_keyboard();
    void draw_label(char letter, const Vec3& position);
    void put_pixel(int colour, int x, int y);
    // The pixel of a point inside the window, its mark recorded for a surface that takes vectors.
    bool mark_at(const Vec3& q, VectorItem::Kind kind, int code, std::string_view text, int& x, int& y);
    void record(VectorItem item);

    Surface& surface_;
    Keyboard& keys_;
    Transform window_{};
    Viewport viewport_{};
    WindowPoint previous_{};
    int pen_x_ = 0;
    int pen_y_ = 0;
    int pen_colour_ = start_pen_colour;
    int graphics_mode_ = 6;
    long mode_switches_ = 0;
    int startup_mode_ = 3;
    int step_cell_ = 0;
    Layer layer_ = Layer::path;
};

} // namespace vorl::plot
