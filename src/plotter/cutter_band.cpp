// The band the cutter sweeps: each segment's outlines and end circles.
#include "viewer.h"

#include <algorithm>
#include <cmath>

namespace vorl::plot {

namespace {

// The end circles are drawn as polygons of this many sides.
constexpr int circle_sides = 36;

} // namespace

void draw_band_segment(Screen& screen, const Transform& m, const Vec3& from, const Vec3& to, Real diameter)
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
        screen.move_to(image({c[0] + r, c[1], c[2]}));
        for (int k = 1; k <= circle_sides; ++k) {
            const Real angle = 6.2831853f * static_cast<Real>(k) / static_cast<Real>(circle_sides);
            screen.draw_to(image({c[0] + r * std::cos(angle), c[1] + r * std::sin(angle), c[2]}));
        }
    };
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
        circle(from);
        circle(to);
    });
}

} // namespace vorl::plot
