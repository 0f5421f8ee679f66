// The status strip's text, and the stretch that keeps the part's proportions in the window's fit.
#include "window_status.h"

#include "screen.h"

#include <cmath>
#include <cstdio>

namespace vorl::plot {

// Runs the plot transform backwards: dividing by the window scales gives plot units, then the
// translation comes off before the rotation part is solved.
std::optional<Vec3> part_point_at(const Transform& m, double wx, double wy)
{
    const Vec3 plot{static_cast<Real>(wx / window_scale_x), static_cast<Real>(wy / window_scale_y), 0.0f};
    Vec3 moved;
    vec_sub(plot, m.translation, moved);
    Vec3 part;
    if (!mat_solve(m.rotation, moved, part))
        return std::nullopt;
    // A nearly singular matrix may still be solved yet overflow, so a point with an infinite or
    // NaN coordinate counts as none.
    for (Real v : part)
        if (!std::isfinite(v))
            return std::nullopt;
    return part;
}

double shown_scale(const Transform& m, const View& view)
{
    // The first column is where a unit step along the part's x lands, so its length stays the same
    // when the view is turned.
    const Vec3 column{m.rotation[0], m.rotation[3], m.rotation[6]};
    return static_cast<double>(vec_length(column)) * view.zoom;
}

double square_pixel_stretch(const Transform& m, const PictureArea& area)
{
    // Row lengths measure each picture axis whatever the rotation. With equal rows, a 640 x 480
    // area gives (319 / 239) * (7.0 / 9.95) = 0.939.
    const double across = static_cast<double>(vec_length(Vec3{m.rotation[0], m.rotation[1], m.rotation[2]})) *
                          static_cast<double>(window_scale_x) * (area.width / 2.0 - 1.0);
    const double down = static_cast<double>(vec_length(Vec3{m.rotation[3], m.rotation[4], m.rotation[5]})) *
                        std::fabs(static_cast<double>(window_scale_y)) * (area.height / 2.0 - 1.0);
    const double stretch = across / down;
    // A zero y row divides to infinity or NaN and a zero x row gives 0; all fall back to 1.
    return std::isfinite(stretch) && stretch > 0.0 ? stretch : 1.0;
}

std::string status_text(int isn, const Transform& m, const View& view, const std::optional<Vec3>& pointer)
{
    char text[160];
    std::snprintf(text, sizeof text, "ISN %5d   SCALE %10.5f", isn, shown_scale(m, view));
    // Copied out before the pointer's text overwrites the same buffer.
    std::string status = text;
    if (pointer) {
        std::snprintf(text, sizeof text, "   X %10.4f  Y %10.4f  Z %10.4f", static_cast<double>((*pointer)[0]),
                      static_cast<double>((*pointer)[1]), static_cast<double>((*pointer)[2]));
        status += text;
    }
    return status;
}

} // namespace vorl::plot
