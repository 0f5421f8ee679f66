// Drawing in the window: homogeneous clipping, the pixel line with dashes, cycle symbols, axes, border.
#include "screen.h"

#include "keyboard.h"
#include "small_font.h"
#include "video_kit.h"

#include <algorithm>
#include <cstdlib>

namespace vorl::plot {

namespace {

// Arrowheads are 0.12 plot units long and 0.06 wide; shorter axes than 0.05 get none.
constexpr Real arrow_length = 0.12f;
// Half of the full width, since the corners lie this far to each side of the axis.
constexpr Real arrow_half_width = 0.03f;
constexpr Real shortest_arrowed_axis = 0.05f;

// Dashes of ten pixels lit and ten in the background.
constexpr int dash_length = 10;

// A cross on a layer is three pixels on each side of its point.
constexpr int cross_half = 3;
// Text beside a point starts this many pixels right of it and ends as far above it.
constexpr int text_offset = 3;

// The boundary values and outcode of the window point v; taken by value, as reading back the
// point just stored would wait on the store.
void boundary_values(const Vec4 v, WindowPoint& p)
{
    const std::array<Real, 6> b{v[3] + v[0], v[3] - v[0], v[3] + v[1], v[3] - v[1], v[3] + v[2], v[3] - v[2]};
    p.boundary = b;
    p.outcode = int{b[0] < 0.0f} | int{b[1] < 0.0f} << 1 | int{b[2] < 0.0f} << 2 | int{b[3] < 0.0f} << 3 |
                int{b[4] < 0.0f} << 4 | int{b[5] < 0.0f} << 5;
}

// previous + t (next - previous).
Vec4 along(const Vec4& from, const Vec4& to, Real t)
{
    Vec4 step;
    vec4_sub(to, from, step);
    vec4_scale(t, step, step);
    Vec4 result;
    vec4_add(from, step, result);
    return result;
}

// A clipped point is on the window's edge; rounding may leave it a hair outside, which would
// lose the whole visible part of the segment.
void onto_window(Vec4& p)
{
    // Depth is left alone because pixel_of tests only x and y.
    p[0] = std::clamp(p[0], -1.0f, 1.0f);
    p[1] = std::clamp(p[1], -1.0f, 1.0f);
}

bool inside_window(const Vec4& p) { return p[0] >= -1.0f && p[0] <= 1.0f && p[1] >= -1.0f && p[1] <= 1.0f; }

// The pixel of a window point under the viewport's matrix; false outside the window. Inline, as
// a layer's polyline maps each corner through it.
inline bool window_pixel(const Transform& viewport, const Vec4& p, int& x, int& y)
{
    if (!inside_window(p))
        return false;
    Vec3 mapped;
    xf_apply(viewport, Vec3{p[0], p[1], p[2]}, mapped);
    // Truncation toward zero, as the mapping's 0.5 offsets expect.
    x = static_cast<int>(mapped[0]);
    y = static_cast<int>(mapped[1]);
    return true;
}

// The window point of a point the window's matrix mapped.
WindowPoint window_point_of(const Vec3& mapped)
{
    WindowPoint p;
    p.point = {mapped[0], mapped[1], mapped[2], 1.0f};
    boundary_values({mapped[0], mapped[1], mapped[2], 1.0f}, p);
    p.visible = p.outcode == 0;
    return p;
}

// A point of the part under the plot matrix.
Vec3 plot_point(const Transform& plot_matrix, const Vec3& p)
{
    Vec3 q;
    xf_apply(plot_matrix, p, q);
    return q;
}

} // namespace

PixelChain Screen::pixel_chain(const Transform& plot_matrix) const { return {plot_matrix, window_, viewport_.matrix}; }

WindowPoint Screen::window_point(const Vec3& q) const
{
    Vec3 mapped;
    xf_apply(window_, q, mapped);
    return window_point_of(mapped);
}

bool Screen::pixel_of(const Vec4& p, int& x, int& y) const { return window_pixel(viewport_.matrix, p, x, y); }

// An end outside the window leaves the pen where it was; draw_to then puts it at the place where
// the segment comes in.
void Screen::move_to(const Vec3& q)
{
    previous_ = window_point(q);
    int x = 0, y = 0;
    if (previous_.visible && pixel_of(previous_.point, x, y))
        set_pen(x, y);
}

// Clips the segment from the previous point by narrowing the visible stretch, t_in to t_out, side
// by side, then draws that stretch from the pen.
void Screen::draw_to(const Vec3& q, bool dashed)
{
    const WindowPoint next = window_point(q);
    const WindowPoint& prev = previous_;
    // Recorded before clipping, so the vector list gets the whole segment even when no pixel of it
    // shows.
    if (surface_.takes_vectors()) {
        VectorItem item;
        item.dashed = dashed;
        item.x0 = prev.point[0];
        item.y0 = prev.point[1];
        item.x1 = next.point[0];
        item.y1 = next.point[1];
        record(item);
    }
    // Both ends beyond the same side: no part can be visible.
    bool shown = (prev.outcode & next.outcode) == 0;
    Real t_in = 0.0f;
    Real t_out = 1.0f;
    const int crossed = prev.outcode | next.outcode;
    for (int k = 0; shown && k < 6; ++k) {
        if ((crossed & (1 << k)) == 0)
            continue;
        const Real b0 = prev.boundary[static_cast<std::size_t>(k)];
        const Real b1 = next.boundary[static_cast<std::size_t>(k)];
        // The two values differ in sign here, so the difference is never 0.
        const Real t = b0 / (b0 - b1);
        // An end starting outside comes in at t, otherwise the segment leaves there. From x = -2
        // to 0 the left side gives -1 and 1, so t = 0.5 and the segment enters at x = -1.
        if (b0 < 0.0f)
            t_in = std::max(t_in, t);
        else
            t_out = std::min(t_out, t);
        // It leaves by one side before it has come in by another, passing a corner of the window.
        if (t_out < t_in)
            shown = false;
    }
    if (shown) {
        // With a visible previous point the pen is already in place, from move_to or the last
        // draw_to.
        if (!prev.visible) {
            Vec4 start = prev.point;
            if (prev.outcode != 0) {
                start = along(prev.point, next.point, t_in);
                vec4_dehomogenize(start, start);
                onto_window(start);
            } else {
                vec4_dehomogenize(start, start);
            }
            int x = 0, y = 0;
            if (pixel_of(start, x, y))
                set_pen(x, y);
        }
        Vec4 end = next.point;
        if (next.outcode != 0) {
            end = along(prev.point, next.point, t_out);
            vec4_dehomogenize(end, end);
            onto_window(end);
        } else {
            vec4_dehomogenize(end, end);
        }
        draw_to_end_point(end, dashed);
    }
    // prev refers to previous_, so this must come after its last use. It is done for hidden
    // segments too, as the next one starts here.
    previous_ = next;
}

void Screen::polyline(const Vec3* points, std::size_t count)
{
    if (count == 0)
        return;
    // The window points, each inside when its six boundary values are not negative.
    constexpr std::size_t most_points = 64;
    std::array<Vec3, most_points> mapped;
    bool inside = count <= most_points && !surface_.takes_vectors();
    for (std::size_t k = 0; inside && k < count; ++k) {
        xf_apply(window_, points[k], mapped[k]);
        const Vec3& v = mapped[k];
        inside = 1.0f + v[0] >= 0.0f && 1.0f - v[0] >= 0.0f && 1.0f + v[1] >= 0.0f && 1.0f - v[1] >= 0.0f &&
                 1.0f + v[2] >= 0.0f && 1.0f - v[2] >= 0.0f;
    }
    if (!inside) {
        move_to(points[0]);
        for (std::size_t k = 1; k < count; ++k)
            draw_to(points[k]);
        return;
    }
    // As draw_to takes a segment between two visible points: the pixel of each end, w being 1;
    // as move_to takes the first.
    previous_ = window_point_of(mapped[0]);
    pixel_of(previous_.point, pen_x_, pen_y_);
    if (layer_ == Layer::path || pen_colour_ == background_colour) {
        for (std::size_t k = 1; k < count; ++k) {
            check_keyboard();
            int x = 0, y = 0;
            if (pixel_of(Vec4{mapped[k][0], mapped[k][1], mapped[k][2], 1.0f}, x, y))
                draw_pixels(x, y);
        }
    } else {
        std::array<int, 2 * most_points> xy;
        xy[0] = pen_x_;
        xy[1] = pen_y_;
        for (std::size_t k = 1; k < count; ++k)
            window_pixel(viewport_.matrix, Vec4{mapped[k][0], mapped[k][1], mapped[k][2], 1.0f}, xy[2 * k],
                         xy[2 * k + 1]);
        layer_lines(xy.data(), count);
    }
    previous_ = window_point_of(mapped[count - 1]);
}

void Screen::layer_lines(const int* xy, std::size_t count)
{
    // A layer's pixels are all of one colour: its lines are handed to the surface at once, the
    // band's over what it would not change passed by there.
    std::size_t first = 0;
    for (std::size_t k = 1; k < count && keys_.keys_can_wait(); ++k) {
        if (keys_.key_waiting()) {
            // What an abort leaves on the screen is what was drawn before the key.
            surface_.write_layer_lines(layer_, xy + 2 * first, k - first);
            first = k - 1;
            check_keyboard();
        }
    }
    surface_.write_layer_lines(layer_, xy + 2 * first, count - first);
    set_pen(xy[2 * count - 2], xy[2 * count - 1]);
}

bool Screen::corner_pixels(const CornerPixels& corners, const Vec3& centre, int* xy) const
{
    return corners.count() <= most_corners && layer_ != Layer::path && pen_colour_ != background_colour &&
           !surface_.takes_vectors() && corners.pixels(centre, xy);
}

void Screen::corner_polygon(const CornerPixels& corners, const Vec3& centre)
{
    const std::size_t count = corners.count();
    if (count == 0)
        return;
    const WindowPoint previous = previous_;
    const int pen_x = pen_x_, pen_y = pen_y_;
    std::array<int, 2 * most_corners> xy;
    if (corner_pixels(corners, centre, xy.data())) {
        set_pen(xy[0], xy[1]);
        layer_lines(xy.data(), count);
    } else {
        std::array<Vec3, most_corners> few;
        std::vector<Vec3> many(count > most_corners ? count : 0);
        Vec3* points = count > most_corners ? many.data() : few.data();
        for (std::size_t k = 0; k < count; ++k)
            points[k] = plot_point(corners.chain().plot, corner_point(centre, corners.offsets()[k]));
        polyline(points, count);
    }
    previous_ = previous;
    set_pen(pen_x, pen_y);
}

void Screen::corner_lines(const CornerPixels& corners, const Vec3& from, const Vec3& to)
{
    const std::size_t count = corners.count();
    const WindowPoint previous = previous_;
    const int pen_x = pen_x_, pen_y = pen_y_;
    std::array<int, 2 * most_corners> start, end;
    if (corner_pixels(corners, from, start.data()) && corner_pixels(corners, to, end.data())) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::array<int, 4> line{start[2 * k], start[2 * k + 1], end[2 * k], end[2 * k + 1]};
            set_pen(line[0], line[1]);
            layer_lines(line.data(), 2);
        }
    } else {
        for (const CornerOffset& offset : corners.offsets()) {
            const std::array<Vec3, 2> ends{plot_point(corners.chain().plot, corner_point(from, offset)),
                                           plot_point(corners.chain().plot, corner_point(to, offset))};
            polyline(ends.data(), ends.size());
        }
    }
    previous_ = previous;
    set_pen(pen_x, pen_y);
}

// Called once for each segment that has a visible part, which lets Escape stop a plot midway.
// Another key is kept in step_cell_.
void Screen::check_keyboard()
{
    if (!keys_.key_waiting())
        return;
    step_cell_ = keys_.read_key(false);
    if (step_cell_ == key_escape)
        abort_plot();
}

void Screen::draw_to_end_point(const Vec4& end, bool dashed)
{
    check_keyboard();
    int x = 0, y = 0;
    if (pixel_of(end, x, y))
        draw_pixels(x, y, dashed);
}

void Screen::draw_pixels(int x1, int y1, bool dashed)
{
    // The pen follows each pixel, so the next line goes on from the last one drawn. Nothing is
    // recorded as a vector here; callers do that themselves.
    pixel_line(pen_x_, pen_y_, x1, y1, dashed, dash_length, [this](int x, int y, bool dark) {
        pen_x_ = x;
        pen_y_ = y;
        put_pixel(dark ? background_colour : pen_colour_, x, y);
    });
}

void Screen::cycle_symbol(int cycle_type)
{
    const int x = pen_x_;
    const int y = pen_y_;
    if (surface_.takes_vectors()) {
        VectorItem item;
        item.kind = VectorItem::Kind::symbol;
        // The recorded code is the remainder, 19 becoming 3, while the corners below come from the
        // full cycle type.
        item.code = static_cast<std::int16_t>(cycle_type % 16);
        item.x0 = previous_.point[0];
        item.y0 = previous_.point[1];
        record(item);
    }
    // The marks' corners: pixel y grows downwards.
    for (const auto& [dx, dy] : cycle_corners(cycle_type))
        draw_pixels(x + dx, y + dy);
    // Drawing the marks moved the pen; the path has to go on from the cycle's own point.
    set_pen(x, y);
}

// Finds the pixel of a mark and records the mark as a single item. When the point is hidden it
// does neither and returns false, and the callers draw nothing.
bool Screen::mark_at(const Vec3& q, VectorItem::Kind kind, int code, std::string_view text, int& x, int& y)
{
    const WindowPoint p = window_point(q);
    if (!p.visible || !pixel_of(p.point, x, y))
        return false;
    if (surface_.takes_vectors()) {
        VectorItem item;
        item.kind = kind;
        item.code = static_cast<std::int16_t>(code);
        item.x0 = p.point[0];
        item.y0 = p.point[1];
        // Longer text is cut, one place short of the item's room.
        std::copy_n(text.begin(), std::min(text.size(), item.text.size() - 1), item.text.begin());
        record(item);
    }
    return true;
}

void Screen::draw_label(char letter, const Vec3& position)
{
    int x = 0, y = 0;
    if (!mark_at(position, VectorItem::Kind::letter, letter, {}, x, y))
        return;
    const char text[2] = {letter, 0};
    text_pixels(text, x - 2, y - 3, 1, [&](int lx, int ly) { put_pixel(pen_colour_, lx, ly); });
}

void Screen::put_pixel(int colour, int x, int y)
{
    // The path layer takes the background colour as well, so the dark part of a dash wipes out
    // what was there. On other layers such pixels are dropped and leave the layer unchanged.
    if (layer_ == Layer::path)
        surface_.write_pixel(colour, x, y);
    else if (colour != background_colour)
        surface_.write_layer_pixel(layer_, x, y);
}

void Screen::record(VectorItem item)
{
    // Layer and colour are filled in here, so callers set only the kind and the coordinates.
    item.layer = layer_;
    item.colour = static_cast<std::uint8_t>(pen_colour_);
    surface_.add_vector(item);
}

void Screen::cross_at(const Vec3& q)
{
    int x = 0, y = 0;
    if (!mark_at(q, VectorItem::Kind::cross, 0, {}, x, y))
        return;
    // The two strokes go straight to pixels, as mark_at has already recorded the cross as one
    // item.
    set_pen(x - cross_half, y);
    draw_pixels(x + cross_half, y);
    set_pen(x, y - cross_half);
    draw_pixels(x, y + cross_half);
}

void Screen::text_at(const Vec3& q, std::string_view text)
{
    int x = 0, y = 0;
    if (!mark_at(q, VectorItem::Kind::text, text_offset, text, x, y))
        return;
    // Raised by the glyph height as well, so that the foot of the text and not its top is the
    // offset above the point.
    text_pixels(text, x + text_offset, y - text_offset - glyph_height, 1,
                [&](int lx, int ly) { put_pixel(pen_colour_, lx, ly); });
}

void Screen::axes(const Transform& plot_matrix)
{
    Vec3 origin;
    xf_apply(plot_matrix, Vec3{0.0f, 0.0f, 0.0f}, origin);
    const std::array<Vec3, 3> units{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    const char letters[3] = {'X', 'Y', 'Z'};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        Vec3 end;
        xf_apply(plot_matrix, units[axis], end);
        move_to(origin);
        draw_to(end);
        Vec3 d;
        vec_sub(end, origin, d);
        // Length and direction are taken as seen in the window, so an axis pointing at the viewer
        // counts as short.
        d[2] = 0.0f;
        const Real length = vec_length(d);
        // The axis line is already drawn; only arrowhead and letter are skipped. This also keeps a
        // zero length out of the divisions below.
        if (length < shortest_arrowed_axis)
            continue;
        const Vec3 u{d[0] / length, d[1] / length, 0.0f};
        Vec3 back;
        vec_scale(-arrow_length, u, back);
        // The direction turned a quarter: for an axis along (1, 0) the corners lie 0.12 behind the
        // tip and 0.03 to either side.
        const Vec3 side{-arrow_half_width * u[1], arrow_half_width * u[0], 0.0f};
        Vec3 base;
        vec_add(end, back, base);
        Vec3 corner;
        vec_add(base, side, corner);
        // Starts from the tip, where the axis line ended, and goes round both corners back to it,
        // closing the triangle.
        draw_to(corner);
        vec_sub(base, side, corner);
        draw_to(corner);
        draw_to(end);
        Vec3 label;
        // Taking away the backward step moves forward, so the letter stands 0.12 beyond the tip.
        vec_sub(end, back, label);
        draw_label(letters[axis], label);
    }
}

void Screen::border_and_wait()
{
    const int xmax = viewport_.xmax;
    const int ymax = viewport_.ymax;
    if (surface_.takes_vectors()) {
        VectorItem item;
        item.kind = VectorItem::Kind::border;
        record(item);
    }
    set_pen(0, 0);
    draw_pixels(xmax, 0);
    draw_pixels(xmax, ymax);
    draw_pixels(0, ymax);
    draw_pixels(0, 0);
    // The picture is declared finished before the key is read, and the startup mode returns only
    // after it, so the plot stays up until then.
    surface_.picture_finished();
    keys_.read_key(false);
    restore_startup_mode();
}

} // namespace vorl::plot
