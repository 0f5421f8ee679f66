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
    if (corners_screen_ != &screen || r != offsets_radius_ || corners_mode_switches_ != screen.mode_switches() ||
        !(m.rotation == corners_matrix_.rotation && m.translation == corners_matrix_.translation)) {
        // The first corner is (r, 0) from the centre, the others turn from there to the full circle.
        offsets_radius_ = r;
        offsets_[0] = {r, 0.0f};
        for (std::size_t k = 0; k < circle_sides; ++k)
            offsets_[k + 1] = {r * cosines_[k], r * sines_[k]};
        corners_.prepare(screen.pixel_chain(m), offsets_.data(), offsets_.size());
        // The outlines' offsets come with each segment's direction.
        sides_.prepare(corners_.chain(), nullptr, 0);
        corners_screen_ = &screen;
        corners_matrix_ = m;
        corners_mode_switches_ = screen.mode_switches();
    }
    // A path of feed moves ends each segment where the next begins: that circle is drawn once.
    const bool start_drawn = last_drawn_ && last_centre_ == from && last_diameter_ == diameter &&
                             last_matrix_.rotation == m.rotation && last_matrix_.translation == m.translation;
    screen.on_layer(Layer::band, [&] {
        const Real dx = to[0] - from[0], dy = to[1] - from[1];
        const Real length = std::sqrt(dx * dx + dy * dy);
        if (length > 1.0e-6f) {
            // The outlines at the radius to the left and the right of the motion in XY.
            const Real nx = -dy / length * r, ny = dx / length * r;
            const std::array<CornerOffset, 2> sides{{{nx, ny}, {-nx, -ny}}};
            sides_.set_offsets(sides.data(), sides.size());
            screen.corner_lines(sides_, from, to);
        }
        if (!start_drawn)
            screen.corner_polygon(corners_, from);
        screen.corner_polygon(corners_, to);
    });
    last_drawn_ = true;
    last_centre_ = to;
    last_diameter_ = diameter;
    last_matrix_ = m;
}

} // namespace vorl::plot
