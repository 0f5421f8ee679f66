// The picture drawn again from its vectors at any size and view: the window's redraw, zoom and pan.
#include "picture_vectors.h"

#include "small_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorl::plot {

namespace {

// The fit of a view leaves 5 % of the picture free around the part.
constexpr double fit_share = 0.95;
// A cross is three pixels on each side of its point.
constexpr int cross_half = 3;

// A point after the view is applied. The picture spans -1 to 1 on both axes, whatever its size in
// pixels.
struct Shown {
    double x, y;
};

// window_of_pixel undoes exactly this mapping, so a change to one must be made to the other. The
// stretch applies to y alone, before the offset.
Shown through(const View& view, double x, double y)
{
    return {view.zoom * x + view.offset_x, view.zoom * view.stretch_y * y + view.offset_y};
}

// A NaN coordinate fails these comparisons, so a mark without a usable position counts as outside.
bool inside(const Shown& s) { return s.x >= -1.0 && s.x <= 1.0 && s.y >= -1.0 && s.y <= 1.0; }

// Liang-Barsky against -1 .. 1 in both axes; false when nothing of the segment is inside.
bool clip(Shown& a, Shown& b)
{
    // The visible part runs from t_in to t_out, as fractions of the way from a to b; each edge can
    // only narrow it.
    double t_in = 0.0, t_out = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{a.x + 1.0, 1.0 - a.x, a.y + 1.0, 1.0 - a.y};
    for (std::size_t k = 0; k < 4; ++k) {
        // The segment runs parallel to this edge: it is either wholly beyond it, or the edge sets
        // no limit and the division by zero is avoided.
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t_in = std::max(t_in, t);
        else
            t_out = std::min(t_out, t);
        if (t_out < t_in)
            return false;
    }
    // Both ends are measured from the original a, which the next step may overwrite.
    const Shown from = a;
    if (t_in > 0.0)
        a = {from.x + t_in * dx, from.y + t_in * dy};
    if (t_out < 1.0)
        b = {from.x + t_out * dx, from.y + t_out * dy};
    // The edge exactly, so that rounding never drops the visible part.
    a = {std::clamp(a.x, -1.0, 1.0), std::clamp(a.y, -1.0, 1.0)};
    b = {std::clamp(b.x, -1.0, 1.0), std::clamp(b.y, -1.0, 1.0)};
    return true;
}

// a w + c in REALs, truncated toward zero, as the screen maps a window point to its pixel, so
// that the plain view at the mode's own size lands on the mode's pixels.
int to_pixel(double a, double c, double shown)
{
    const float mapped = static_cast<float>(a) * static_cast<float>(shown) + static_cast<float>(c);
    return static_cast<int>(mapped);
}

} // namespace

// Keeps the window point under the given pixel where it is. With zoom 1, offset 0 and the pixel at
// 0.5, a factor of 2 gives offset 0.5 - 2 * 0.5 = -0.5, and 2 * 0.5 - 0.5 is 0.5 again.
View zoom_about(const View& view, const PictureArea& area, double factor, double px, double py)
{
    const double sx = area.shown_x(px), sy = area.shown_y(py);
    double wx = 0.0, wy = 0.0;
    window_of_pixel(view, area, px, py, wx, wy);
    View zoomed;
    // The offsets below use the limited zoom, not the requested one, so the point stays put at the
    // limits too.
    zoomed.zoom = std::clamp(view.zoom * factor, 1.0e-3, 1.0e5);
    zoomed.stretch_y = view.stretch_y;
    zoomed.offset_x = sx - zoomed.zoom * wx;
    zoomed.offset_y = sy - zoomed.zoom * zoomed.stretch_y * wy;
    return zoomed;
}

// Moves by pixels, independent of the zoom: the divisors are the factors pixel_of multiplies by.
// At width 640, 319 pixels shift the offset by 1, half the picture.
View pan_by(const View& view, const PictureArea& area, double dx, double dy)
{
    View moved = view;
    moved.offset_x += dx / (area.width / 2.0 - 1.0);
    moved.offset_y += dy / (area.height / 2.0 - 1.0);
    return moved;
}

View view_of(double x0, double y0, double x1, double y1, double stretch_y)
{
    const double w = x1 - x0, h = (y1 - y0) * stretch_y;
    // A single point or an unusable box gets the default view. A flat box passes, since its other
    // side still gives a size to divide by.
    if (!std::isfinite(w) || !std::isfinite(h) || !(stretch_y > 0.0) || w < 0.0 || h < 0.0 || (w == 0.0 && h == 0.0))
        return View{};
    // The longer side decides. A box of 100 by 50 from the origin, unstretched, gets zoom 1.9 /
    // 100 = 0.019 and x offset -0.95, so its x runs from -0.95 to 0.95.
    const double zoom = 2.0 * fit_share / std::max(w, h);
    View view;
    view.zoom = std::clamp(zoom, 1.0e-3, 1.0e5);
    view.stretch_y = stretch_y;
    view.offset_x = -view.zoom * (x0 + x1) / 2.0;
    view.offset_y = -view.zoom * stretch_y * (y0 + y1) / 2.0;
    return view;
}

void window_of_pixel(const View& view, const PictureArea& area, double px, double py, double& wx, double& wy)
{
    wx = (area.shown_x(px) - view.offset_x) / view.zoom;
    wy = (area.shown_y(py) - view.offset_y) / (view.zoom * view.stretch_y);
}

// When it returns false, no finite path point was found and the four results are left as the
// caller had them.
bool path_bounds(const PictureVectors& vectors, double& x0, double& y0, double& x1, double& y1)
{
    bool any = false;
    auto take = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (!any) {
            x0 = x1 = x;
            y0 = y1 = y;
            any = true;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    };
    for (const VectorItem& item : vectors.items()) {
        // The border follows the picture's edge, not the part, so it must not widen the bounds.
        if (item.layer != Layer::path || item.kind == VectorItem::Kind::border)
            continue;
        take(item.x0, item.y0);
        if (item.kind == VectorItem::Kind::segment)
            take(item.x1, item.y1);
    }
    return any;
}

// Corners are pixel offsets from the hole's centre at scale 1. The first stroke comes from the
// centre itself; an empty list draws nothing.
std::vector<std::pair<int, int>> cycle_corners(int cycle_type)
{
    // Types 16 apart share a shape: 18 leaves 2, the diamond.
    switch (cycle_type % 16) {
    case 2: // diamond
        return {{0, -2}, {-3, 0}, {0, 2}, {3, 0}, {0, -2}};
    case 3: // rectangle
        return {{0, -2}, {-3, -2}, {-3, 2}, {3, 2}, {3, -2}, {0, -2}};
    case 4: // triangle
        return {{0, -2}, {-3, 1}, {3, 1}, {0, -2}};
    case 5: // octagon
        return {{0, -2}, {-2, -2}, {-3, -1}, {-3, 1}, {-2, 2}, {2, 2}, {3, 1}, {3, -1}, {2, -2}, {0, -2}};
    case 6:  // hourglass
    case 15: // PEK: the hourglass no other cycle takes, so that pecked holes show
        return {{-3, -2}, {3, -2}, {-3, 2}, {3, 2}, {0, 0}};
    default:
        return {};
    }
}

// Items before first are skipped, so newly added ones can be drawn alone. The scale enlarges marks
// and lettering; positions come from the view and the area.
void render_vectors(const PictureVectors& vectors, std::size_t first, const View& view, const PictureArea& area,
                    int scale, const PixelSink& put)
{
    const int s = std::max(scale, 1);
    // At width 640 the factors are 319 and 319.5, so -1 lands on column 0, 0 on 319 and 1 on 638.
    auto pixel_of = [&](const Shown& p, int& x, int& y) {
        x = to_pixel(area.width / 2.0 - 1.0, area.width / 2.0 - 0.5, p.x);
        y = to_pixel(area.height / 2.0 - 1.0, area.height / 2.0 - 0.5, p.y);
    };
    auto draw = [&](const VectorItem& item) {
        auto line = [&](int x0, int y0, int x1, int y1, bool dashed) {
            pixel_line(x0, y0, x1, y1, dashed, 10 * s,
                       [&](int px, int py, bool dark) { put(px, py, item.layer, item.colour, dark); });
        };
        const Shown at = through(view, item.x0, item.y0);
        int x = 0, y = 0;
        switch (item.kind) {
        case VectorItem::Kind::segment: {
            Shown a = at, b = through(view, item.x1, item.y1);
            // Clipping comes before the conversion to pixels, since a far-off end at high zoom
            // might not fit an int.
            if (!clip(a, b))
                return;
            int x1 = 0, y1 = 0;
            pixel_of(a, x, y);
            pixel_of(b, x1, y1);
            line(x, y, x1, y1, item.dashed);
            return;
        }
        case VectorItem::Kind::symbol: {
            // The centre alone decides: a symbol is drawn whole or not at all. Near an edge its
            // strokes can pass put coordinates outside the area, such as column -3 for a centre at
            // column 0.
            if (!inside(at))
                return;
            pixel_of(at, x, y);
            int px = x, py = y;
            for (const auto& [cx, cy] : cycle_corners(item.code)) {
                line(px, py, x + cx * s, y + cy * s, false);
                px = x + cx * s;
                py = y + cy * s;
            }
            return;
        }
        case VectorItem::Kind::letter: {
            if (!inside(at))
                return;
            pixel_of(at, x, y);
            const char letter[2] = {static_cast<char>(item.code), 0};
            text_pixels(letter, x - 2 * s, y - 3 * s, s,
                        [&](int lx, int ly) { put(lx, ly, item.layer, item.colour, false); });
            return;
        }
        case VectorItem::Kind::text: {
            if (!inside(at))
                return;
            pixel_of(at, x, y);
            // Here code is the gap between point and text, not a character: 4 at scale 1 starts
            // the text 4 columns right and 4 plus the glyph height up.
            text_pixels(std::string_view(item.text.data()), x + item.code * s, y - (item.code + glyph_height) * s, s,
                        [&](int lx, int ly) { put(lx, ly, item.layer, item.colour, false); });
            return;
        }
        case VectorItem::Kind::cross:
            if (!inside(at))
                return;
            pixel_of(at, x, y);
            line(x - cross_half * s, y, x + cross_half * s, y, false);
            line(x, y - cross_half * s, x, y + cross_half * s, false);
            return;
        case VectorItem::Kind::border:
            // Taken from the area alone, so zoom and pan leave it in place.
            line(0, 0, area.width - 1, 0, false);
            line(area.width - 1, 0, area.width - 1, area.height - 1, false);
            line(area.width - 1, area.height - 1, 0, area.height - 1, false);
            line(0, area.height - 1, 0, 0, false);
            return;
        }
    };
    const auto& items = vectors.items();
    for (std::size_t k = first; k < items.size(); ++k)
        draw(items[k]);
}

} // namespace vorl::plot
