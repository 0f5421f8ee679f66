// The picture as vectors: what the screen drew, in window coordinates, so that a window can
// draw it again at its own size and view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::plot {

// What a pixel belongs to: the path in the pen's colour, or one of the layers drawn under it.
enum class Layer : std::uint8_t { path, geometry, band };

// One drawn thing. Coordinates are window coordinates: the mode's window is -1 to 1 in x and
// y, y growing downwards as on the screen.
struct VectorItem {
    enum class Kind : std::uint8_t {
        segment, // (x0, y0) to (x1, y1), clipped by the renderer
        symbol,  // the cycle mark of type `code` at (x0, y0)
        letter,  // the character `code` centred at (x0, y0), as the axis letters
        text,    // `text` with its top left corner `code` pixels right of and above (x0, y0)
        cross,   // a small cross at (x0, y0)
        border,  // the frame along the picture's edges
    };
    Kind kind = Kind::segment;
    Layer layer = Layer::path;
    bool dashed = false;
    std::uint8_t colour = 0;
    std::int16_t code = 0;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    std::array<char, 8> text{}; // a symbol's name, at most 7 characters
};

static_assert(sizeof(VectorItem) == 32, "the bound on a picture's things counts 32 bytes a thing");

// The things of one picture, up to a bound; a picture with more keeps its first ones.
class PictureVectors {
public:
    static constexpr std::size_t capacity = 2'000'000; // 32 bytes each: 64 MB at most

    void clear() { items_.clear(); }
    void add(const VectorItem& item)
    {
        if (items_.size() < capacity)
            items_.push_back(item);
    }
    const std::vector<VectorItem>& items() const { return items_; }
    bool empty() const { return items_.empty(); }

private:
    std::vector<VectorItem> items_;
};

// The view of a window on the picture: window coordinates are shown at zoom * x + offset_x and
// zoom * stretch_y * y + offset_y, so the plain view (zoom 1, stretch 1, offset 0) shows the
// mode's window filling the picture. The stretch is the fit's, which makes a unit of the part as
// many pixels high as wide.
struct View {
    double zoom = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
    double stretch_y = 1.0;

    bool plain() const { return zoom == 1.0 && offset_x == 0.0 && offset_y == 0.0 && stretch_y == 1.0; }
};

// A picture area of width x height pixels: window coordinates (through the view) to pixels with
// the mapping of the display modes (x = (width / 2 - 1) w + width / 2 - 0.5), and back.
struct PictureArea {
    int width = 640;
    int height = 480;

    double pixel_x(double shown) const { return (width / 2.0 - 1.0) * shown + width / 2.0 - 0.5; }
    double pixel_y(double shown) const { return (height / 2.0 - 1.0) * shown + height / 2.0 - 0.5; }
    // The window coordinates (through the view) at the centre of a pixel.
    double shown_x(double px) const { return (px + 0.5 - width / 2.0 + 0.5) / (width / 2.0 - 1.0); }
    double shown_y(double py) const { return (py + 0.5 - height / 2.0 + 0.5) / (height / 2.0 - 1.0); }
};

// The view zoomed by a factor about the pixel (px, py), which keeps showing the same point.
View zoom_about(const View& view, const PictureArea& area, double factor, double px, double py);
// The view moved by (dx, dy) pixels.
View pan_by(const View& view, const PictureArea& area, double dx, double dy);
// The view that shows the window rectangle (x0, y0) to (x1, y1) with a margin of 5 %, one
// zoom for both axes and y stretched as given; the plain view when the rectangle is empty or
// not finite.
View view_of(double x0, double y0, double x1, double y1, double stretch_y = 1.0);
// The window coordinates of a pixel under the view.
void window_of_pixel(const View& view, const PictureArea& area, double px, double py, double& wx, double& wy);

// The window rectangle of the path's things (segments, symbols, letters); false when none.
bool path_bounds(const PictureVectors& vectors, double& x0, double& y0, double& x1, double& y1);

// The corners a cycle mark's pen passes through from its centre (cycle type mod 16); empty for
// a type without a mark.
std::vector<std::pair<int, int>> cycle_corners(int cycle_type);

// The pixel line of the screen from (x0, y0) to (x1, y1): the start pixel, then one pixel for
// each step of the longer axis, put(x, y, dark) with dark set for the pixels of a dash's gap
// (dashes of `dash` pixels lit and as many dark, from the first pixel after the start). Nothing
// for a line of no length.
template <class Put>
void pixel_line(int x0, int y0, int x1, int y1, bool dashed, int dash, Put&& put)
{
    const int dx = x1 - x0, dy = y1 - y0;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    if (ax == 0 && ay == 0)
        return;
    const int m = ax > ay ? ax : ay;
    int e1 = m, e2 = m;
    int x = x0, y = y0;
    put(x, y, false);
    // The longer axis steps every time, so the line reaches (x1, y1) after exactly m steps.
    for (int n = 0; n < m; ++n) {
        e1 -= ax;
        if (e1 <= 0) {
            x += sx;
            e1 += m;
        }
        e2 -= ay;
        if (e2 <= 0) {
            y += sy;
            e2 += m;
        }
        put(x, y, dashed && (n / dash) % 2 == 1);
    }
}

// A pixel to light: position, the layer and the colour number (for the path).
using PixelSink = std::function<void(int x, int y, Layer layer, int colour, bool background)>;

// Draws the picture's things from the first given on, in their order, at the area's size under
// the view: segments clipped to the area and drawn as the screen draws pixel lines (dashes of 10
// pixels, times scale), marks, letters and text at scale times their size. background is set
// for the dark pixels of a dash. The sink keeps the path over the layers, as the screen does.
void render_vectors(const PictureVectors& vectors, std::size_t first, const View& view, const PictureArea& area,
                    int scale, const PixelSink& put);

} // namespace vorl::plot
