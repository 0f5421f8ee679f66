// The band the cutter sweeps: each segment's outlines and end circles.
#include "viewer.h"

#include <algorithm>
#include <cmath>

namespace vorl::plot {

BandCircles::BandCircles()
{
    // The angles as the band has always drawn them, so the polygons keep their pixels.
    for (std::size_t k = 1; k <= circle_sides; ++k) {
        const Real angle = 6.2831853f * static_cast<Real>(k) / static_cast<Real>(circle_sides);
        cosines_[k - 1] = std::cos(angle);
        sines_[k - 1] = std::sin(angle);
    }
}

void BandCircles::draw_segment(Screen& screen, const Transform& m, const Vec3& from, const Vec3& to, Real diameter)
{
    const Real r = diameter / 2.0f;
    if (!(r > 0.0f))
        return;
    auto image = [&m](const Vec3& p) {
        Vec3 q;
        xf_apply(m, p, q);
        return q;
    };
    auto circle = [&](const Vec3& c) {
        std::array<Vec3, circle_sides + 1> corners;
        corners[0] = image({c[0] + r, c[1], c[2]});
        for (std::size_t k = 0; k < circle_sides; ++k)
            corners[k + 1] = image({c[0] + r * cosines_[k], c[1] + r * sines_[k], c[2]});
        screen.polyline(corners.data(), corners.size());
    };
    // A path of feed moves ends each segment where the next begins: that circle is drawn once.
    const bool start_drawn = last_drawn_ && last_centre_ == from && last_diameter_ == diameter &&
                             last_matrix_.rotation == m.rotation && last_matrix_.translation == m.translation;
    screen.on_layer(Layer::band, [&] {
        const Real dx = to[0] - from[0], dy = to[1] - from[1];
        const Real length = std::sqrt(dx * dx + dy * dy);
        if (length > 1.0e-6f) {
            // The outlines at the radius to the left and the right of the motion in XY.
            const Real nx = -dy / length * r, ny = dx / length * r;
            for (const Real side : {1.0f, -1.0f}) {
                screen.move_to(image({from[0] + side * nx, from[1] + side * ny, from[2]}));
                screen.draw_to(image({to[0] + side * nx, to[1] + side * ny, to[2]}));
            }
        }
        if (!start_drawn)
            circle(from);
        circle(to);
    });
    last_drawn_ = true;
    last_centre_ = to;
    last_diameter_ = diameter;
    last_matrix_ = m;
}

} // namespace vorl::plot
