// The picture: an oblique view marched column by column from the front (each column drawn up to
// the highest point seen so far), a top view cell by cell, both coloured by height and shaded by
// a light from the north-west, the fault marks over them, then the scale bar and the legend.
#include "picture.h"

#include "output_file.h"
#include "small_font.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace vorl::sim {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

constexpr int width = 1280, height = 720;
constexpr int panel = 600;           // each view is this many pixels square
constexpr int top_margin = 40;       // the title above the views
constexpr int oblique_left = 20, top_left = 660;
constexpr double elevation = 0.6;    // the oblique view looks down by this (radians, about 34 degrees)
constexpr double azimuth = -0.6;     // and from the south-west
constexpr Rgb background{255, 255, 255}, ink{0, 0, 0};
constexpr Rgb rapid_colour{230, 0, 0}, floor_colour{140, 0, 200}, gouge_colour{255, 0, 200}, uncut_colour{255, 150, 0};

struct Canvas {
    std::vector<Rgb> pixels = std::vector<Rgb>(static_cast<std::size_t>(width) * height, background);
    void put(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = c;
    }
    void text(const std::string& t, int x, int y, int scale = 2)
    {
        text_pixels(t, x, y, scale, [this](int px, int py) { put(px, py, ink); });
    }
    void box(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                put(x, y, c);
    }
};

// Low to high: deep blue, teal, green, sand, near white.
Rgb height_colour(double t)
{
    static constexpr std::array<std::array<double, 3>, 5> ramp{
        {{30, 60, 160}, {40, 150, 170}, {90, 170, 80}, {220, 200, 120}, {245, 240, 230}}};
    t = std::clamp(t, 0.0, 1.0) * (ramp.size() - 1);
    const auto k = std::min(ramp.size() - 2, static_cast<std::size_t>(t));
    const double f = t - static_cast<double>(k);
    Rgb c{};
    for (std::size_t i = 0; i < 3; ++i)
        c[i] = static_cast<std::uint8_t>(std::lround(ramp[k][i] + f * (ramp[k + 1][i] - ramp[k][i])));
    return c;
}

Rgb scaled(Rgb c, double s)
{
    Rgb out{};
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp(std::lround(c[i] * s), 0L, 255L));
    return out;
}

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

class Shading {
public:
    Shading(const HeightField& f, const PictureFaults& faults) : f_(f)
    {
        marks_.assign(f.z.size(), 0);
        if (faults.part)
            for (const RegionFaults& r : *faults.part)
                for (const RegionFaults::Mark& m : r.marks)
                    if (m.cell < marks_.size())
                        marks_[m.cell] = m.kind;
        const auto mark = [&](const Point& p, std::uint8_t kind) {
            const int i = bounded_cell((p[0] - f.stock.x0) / f.step), j = bounded_cell((p[1] - f.stock.y0) / f.step);
            // A hundredth of the stock round each (two cells at least), so that a single hit shows.
            const int r = std::max(2, static_cast<int>(0.01 * std::max(f.nx, f.ny)));
            for (int b = j - r; b <= j + r; ++b)
                for (int a = i - r; a <= i + r; ++a)
                    if (a >= 0 && b >= 0 && a < f.nx && b < f.ny)
                        marks_[static_cast<std::size_t>(b) * static_cast<std::size_t>(f.nx) + static_cast<std::size_t>(a)] = kind;
        };
        if (faults.rapid_marks)
            for (const Point& p : *faults.rapid_marks)
                mark(p, 3);
        for (const Point& p : faults.floor_marks)
            mark(p, 4);
    }

    Rgb colour(int i, int j) const
    {
        i = std::clamp(i, 0, f_.nx - 1);
        j = std::clamp(j, 0, f_.ny - 1);
        switch (marks_[static_cast<std::size_t>(j) * static_cast<std::size_t>(f_.nx) + static_cast<std::size_t>(i)]) {
        case 1:
            return gouge_colour;
        case 2:
            return uncut_colour;
        case 3:
            return rapid_colour;
        case 4:
            return floor_colour;
        default:
            break;
        }
        const double span = f_.stock.z1 - f_.stock.z0;
        const double t = span > 0.0 ? (f_.at(i, j) - f_.stock.z0) / span : 1.0;
        // The slope by central differences, lit from the north-west at 45 degrees.
        const double dzdx = (z(i + 1, j) - z(i - 1, j)) / (2.0 * f_.step);
        const double dzdy = (z(i, j + 1) - z(i, j - 1)) / (2.0 * f_.step);
        const double nx = -dzdx, ny = -dzdy, nz = 1.0;
        const double lx = -0.5, ly = 0.5, lz = 0.70710678;
        const double lambert = (nx * lx + ny * ly + nz * lz) / std::sqrt(nx * nx + ny * ny + nz * nz);
        return scaled(height_colour(t), 0.35 + 0.65 * std::max(0.0, lambert));
    }
    double z(int i, int j) const { return f_.at(std::clamp(i, 0, f_.nx - 1), std::clamp(j, 0, f_.ny - 1)); }

private:
    const HeightField& f_;
    std::vector<std::uint8_t> marks_;
};

void top_view(Canvas& c, const HeightField& f, const Shading& s, double scale, int left, int top)
{
    const int w = static_cast<int>((f.stock.x1 - f.stock.x0) * scale), h = static_cast<int>((f.stock.y1 - f.stock.y0) * scale);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const int i = static_cast<int>(px / scale / f.step);
            const int j = static_cast<int>((h - 1 - py) / scale / f.step);
            c.put(left + px, top + py, s.colour(i, j));
        }
}

void oblique_view(Canvas& c, const HeightField& f, const Shading& s)
{
    // Orthographic: screen right is along (cos a, sin a), the view runs along (-sin a, cos a)
    // into the picture, heights rise by cos(elevation), depth by sin(elevation).
    const double ca = std::cos(azimuth), sa = std::sin(azimuth);
    const double ce = std::cos(elevation), se = std::sin(elevation);
    const double cx = (f.stock.x0 + f.stock.x1) / 2.0, cy = (f.stock.y0 + f.stock.y1) / 2.0;
    const double w = f.stock.x1 - f.stock.x0, d = f.stock.y1 - f.stock.y0, zs = f.stock.z1 - f.stock.z0;
    const double half = 0.5 * std::hypot(w, d);
    // The scene's extent on screen: across, the diagonal; up, the depth and the height.
    const double scale = std::min(panel / (2.0 * half), panel / (2.0 * half * se + zs * ce));
    const int base = top_margin + panel;
    const double step = f.step / 2.0;
    for (int px = 0; px < panel; ++px) {
        const double u = (px - panel / 2.0) / scale;
        int drawn = -1; // the highest row drawn so far in this column, once the stock is met
        for (double t = -half; t <= half; t += step) {
            const double x = cx + u * ca - t * sa, y = cy + u * sa + t * ca;
            if (x < f.stock.x0 || y < f.stock.y0 || x >= f.stock.x1 || y >= f.stock.y1)
                continue;
            const int i = static_cast<int>((x - f.stock.x0) / f.step), j = static_cast<int>((y - f.stock.y0) / f.step);
            const double z = f.at(std::min(i, f.nx - 1), std::min(j, f.ny - 1)) - f.stock.z0;
            const double ground = (t + half) * se * scale;
            // The stock's side under the first place met.
            if (drawn < 0)
                drawn = base - static_cast<int>(ground);
            const int py = base - static_cast<int>(ground + z * ce * scale);
            if (py >= drawn)
                continue;
            const Rgb colour = s.colour(i, j);
            for (int row = drawn - 1; row >= py; --row)
                c.put(oblique_left + px, row, row == py ? colour : scaled(colour, 0.7));
            drawn = py;
        }
    }
}

bool write_png(const std::string& path, const Canvas& canvas, std::string& problem)
{
    OutputFile out;
    if (!out.open(path)) {
        problem = out.problem();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        problem = "out of memory for the picture";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.abandon();
        problem = "the picture could not be written";
        return false;
    }
    png_init_io(png, out.stream());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&canvas.pixels[static_cast<std::size_t>(y) * width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (!out.commit()) {
        problem = out.problem();
        return false;
    }
    return true;
}

} // namespace

bool write_picture(const std::string& path, const std::string& title, const HeightField& f, const PictureFaults& faults,
                   std::string& problem)
{
    Canvas c;
    const Shading s(f, faults);
    c.text(title, 20, 12);
    oblique_view(c, f, s);
    const double w = f.stock.x1 - f.stock.x0, h = f.stock.y1 - f.stock.y0;
    const double scale = std::min(panel / w, panel / h);
    top_view(c, f, s, scale, top_left, top_margin);

    // The scale bar under the top view: 1, 2 or 5 times a power of ten, near a quarter of it.
    const double want = w / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(want)));
    double bar = power;
    for (const double m : {2.0, 5.0})
        if (m * power <= want)
            bar = m * power;
    const int bar_y = top_margin + static_cast<int>(h * scale) + 14;
    c.box(top_left, bar_y, top_left + static_cast<int>(bar * scale), bar_y + 5, ink);
    c.text(number(bar), top_left + static_cast<int>(bar * scale) + 8, bar_y - 4);

    // The height colours, and the legend of the faults.
    const int legend_x = top_left + 260;
    for (int k = 0; k < 200; ++k)
        c.box(legend_x + k, bar_y - 2, legend_x + k, bar_y + 10, height_colour(k / 199.0));
    c.text("Z " + number(f.stock.z0), legend_x - 2, bar_y + 16);
    c.text(number(f.stock.z1), legend_x + 200 - 6 * 2 * static_cast<int>(number(f.stock.z1).size()), bar_y + 16);
    const struct {
        const char* name;
        Rgb colour;
    } legend[] = {{"RAPID INTO STOCK", rapid_colour}, {"BELOW THE FLOOR", floor_colour}, {"GOUGE", gouge_colour},
                  {"LEFT UNCUT", uncut_colour}};
    int x = 20;
    for (const auto& l : legend) {
        c.box(x, height - 30, x + 14, height - 16, l.colour);
        c.text(l.name, x + 22, height - 30);
        x += 40 + 12 * static_cast<int>(std::string(l.name).size());
    }
    return write_png(path, c, problem);
}

} // namespace vorl::sim
