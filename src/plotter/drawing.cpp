// Drawing in the window: homogeneous clipping, the pixel line with dashes, cycle symbols, axes, border.
#include "screen.h"

#include "keyboard.h"
#include "video_kit.h"

#include <algorithm>
#include <cstdlib>

namespace vorl::plot {

namespace {

struct PixelStep {
    int dx, dy;
};

// Cycle marks as the corners the pen passes through, from the symbol's centre (X, Y); pixel y
// grows downwards.
constexpr std::array<PixelStep, 5> diamond{{{0, -2}, {-3, 0}, {0, 2}, {3, 0}, {0, -2}}};
constexpr std::array<PixelStep, 6> rectangle{{{0, -2}, {-3, -2}, {-3, 2}, {3, 2}, {3, -2}, {0, -2}}};
constexpr std::array<PixelStep, 4> triangle{{{0, -2}, {-3, 1}, {3, 1}, {0, -2}}};
constexpr std::array<PixelStep, 10> octagon{{{0, -2}, {-2, -2}, {-3, -1}, {-3, 1}, {-2, 2}, {2, 2}, {3, 1}, {3, -1}, {2, -2}, {0, -2}}};
constexpr std::array<PixelStep, 5> hourglass{{{-3, -2}, {3, -2}, {-3, 2}, {3, 2}, {0, 0}}};

// Arrowheads are 0.12 plot units long and 0.06 wide; shorter axes than 0.05 get none.
constexpr Real arrow_length = 0.12f;
constexpr Real arrow_half_width = 0.03f;
constexpr Real shortest_arrowed_axis = 0.05f;

// The axis letters, five pixels wide and seven high, the top row first, bit 4 the leftmost.
constexpr std::array<std::uint8_t, 7> glyph_x{0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11};
constexpr std::array<std::uint8_t, 7> glyph_y{0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04};
constexpr std::array<std::uint8_t, 7> glyph_z{0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F};

void boundary_values(WindowPoint& p)
{
    const Vec4& v = p.point;
    p.boundary = {v[3] + v[0], v[3] - v[0], v[3] + v[1], v[3] - v[1], v[3] + v[2], v[3] - v[2]};
    p.outcode = 0;
    for (int k = 0; k < 6; ++k)
        if (p.boundary[static_cast<std::size_t>(k)] < 0.0f)
            p.outcode |= 1 << k;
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
    p[0] = std::clamp(p[0], -1.0f, 1.0f);
    p[1] = std::clamp(p[1], -1.0f, 1.0f);
}

bool inside_window(const Vec4& p) { return p[0] >= -1.0f && p[0] <= 1.0f && p[1] >= -1.0f && p[1] <= 1.0f; }

} // namespace

WindowPoint Screen::window_point(const Vec3& q) const
{
    Vec3 mapped;
    xf_apply(window_, q, mapped);
    WindowPoint p;
    p.point = {mapped[0], mapped[1], mapped[2], 1.0f};
    boundary_values(p);
    p.visible = p.outcode == 0;
    return p;
}

bool Screen::pixel_of(const Vec4& p, int& x, int& y) const
{
    if (!inside_window(p))
        return false;
    Vec3 mapped;
    xf_apply(viewport_.matrix, Vec3{p[0], p[1], p[2]}, mapped);
    // Truncation toward zero, as the mapping's 0.5 offsets expect.
    x = static_cast<int>(mapped[0]);
    y = static_cast<int>(mapped[1]);
    return true;
}

void Screen::move_to(const Vec3& q)
{
    previous_ = window_point(q);
    int x = 0, y = 0;
    if (previous_.visible && pixel_of(previous_.point, x, y))
        set_pen(x, y);
}

void Screen::draw_to(const Vec3& q, bool dashed)
{
    const WindowPoint next = window_point(q);
    const WindowPoint& prev = previous_;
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
        if (b0 < 0.0f)
            t_in = std::max(t_in, t);
        else
            t_out = std::min(t_out, t);
        if (t_out < t_in)
            shown = false;
    }
    if (shown) {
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
    previous_ = next;
}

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
    const int dx = x1 - pen_x_;
    const int dy = y1 - pen_y_;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    if (ax == 0 && ay == 0)
        return;
    const int m = std::max(ax, ay);
    int e1 = m;
    int e2 = m;
    surface_.write_pixel(pen_colour_, pen_x_, pen_y_);
    // The longer axis steps every time, so the pen reaches (x1, y1) after exactly m steps.
    for (int n = 0; n < m; ++n) {
        e1 -= ax;
        if (e1 <= 0) {
            pen_x_ += sx;
            e1 += m;
        }
        e2 -= ay;
        if (e2 <= 0) {
            pen_y_ += sy;
            e2 += m;
        }
        // Dashes of ten pixels lit and ten in the background, from the first pixel after the start.
        const bool lit = !dashed || (n / 10) % 2 == 0;
        surface_.write_pixel(lit ? pen_colour_ : background_colour, pen_x_, pen_y_);
    }
}

void Screen::cycle_symbol(int cycle_type)
{
    const int x = pen_x_;
    const int y = pen_y_;
    auto trace = [&](const auto& corners) {
        for (const PixelStep& corner : corners)
            draw_pixels(x + corner.dx, y + corner.dy);
    };
    switch (cycle_type % 16) {
    case 2:
        trace(diamond);
        break;
    case 3:
        trace(rectangle);
        break;
    case 4:
        trace(triangle);
        break;
    case 5:
        trace(octagon);
        break;
    case 6:
        trace(hourglass);
        break;
    default:
        break;
    }
    set_pen(x, y);
}

void Screen::draw_label(char letter, const Vec3& position)
{
    const WindowPoint p = window_point(position);
    int x = 0, y = 0;
    if (!p.visible || !pixel_of(p.point, x, y))
        return;
    const auto& glyph = letter == 'X' ? glyph_x : letter == 'Y' ? glyph_y : glyph_z;
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            if (glyph[static_cast<std::size_t>(row)] & (0x10 >> column))
                surface_.write_pixel(pen_colour_, x - 2 + column, y - 3 + row);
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
        d[2] = 0.0f;
        const Real length = vec_length(d);
        if (length < shortest_arrowed_axis)
            continue;
        const Vec3 u{d[0] / length, d[1] / length, 0.0f};
        Vec3 back;
        vec_scale(-arrow_length, u, back);
        const Vec3 side{-arrow_half_width * u[1], arrow_half_width * u[0], 0.0f};
        Vec3 base;
        vec_add(end, back, base);
        Vec3 corner;
        vec_add(base, side, corner);
        draw_to(corner);
        vec_sub(base, side, corner);
        draw_to(corner);
        draw_to(end);
        Vec3 label;
        vec_sub(end, back, label);
        draw_label(letters[axis], label);
    }
}

void Screen::border_and_wait()
{
    const int xmax = viewport_.xmax;
    const int ymax = viewport_.ymax;
    set_pen(0, 0);
    draw_pixels(xmax, 0);
    draw_pixels(xmax, ymax);
    draw_pixels(0, ymax);
    draw_pixels(0, 0);
    surface_.picture_finished();
    keys_.read_key(false);
    restore_startup_mode();
}

} // namespace vorl::plot
