// A polygon's corner pixels from the double estimate and its bound, held against the screen's float chain.
#include "plotter_fixture.h"

#include "corner_pixels.h"

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

namespace plot = vorl::plot;
using plotter_test::ScreenRig;
using vorl::Real;
using vorl::Transform;
using vorl::Vec3;

// The screen's mapping of one corner, step by step in REAL: the corner's sums, the plot matrix,
// the window, the viewport, the truncation.
struct FloatCorner {
    Vec3 window;
    int x, y;
};

FloatCorner float_chain(const Transform& plot_matrix, const Transform& window, const Transform& viewport,
                        const Vec3& centre, Real dx, Real dy)
{
    const Vec3 corner{centre[0] + dx, centre[1] + dy, centre[2]};
    Vec3 q, w, p;
    vorl::xf_apply(plot_matrix, corner, q);
    vorl::xf_apply(window, q, w);
    vorl::xf_apply(viewport, w, p);
    return {w, static_cast<int>(p[0]), static_cast<int>(p[1])};
}

bool inside(const Vec3& w)
{
    for (const Real v : w)
        if (!(v >= -1.0f && v <= 1.0f))
            return false;
    return true;
}

// The screen's window map.
Transform screen_window()
{
    Transform w{};
    w.rotation = {plot::window_scale_x, 0.0f, 0.0f, 0.0f, plot::window_scale_y, 0.0f, 0.0f, 0.0f, 0.0f};
    return w;
}

// A plot matrix as the options make them (a scale, turns about the three axes, a shift), or
// one of any entries, zeros among them.
Transform random_plot_matrix(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    Transform m{};
    if (random() % 4 == 0) {
        for (Real& e : m.rotation)
            e = random() % 3 == 0 ? 0.0f : static_cast<Real>(3.0 * unit(random));
    } else {
        const double scale = std::pow(10.0, 1.5 * unit(random) - 0.5);
        const double a = 3.2 * unit(random), b = random() % 2 ? 0.0 : 3.2 * unit(random), c = 3.2 * unit(random);
        // Rz(a) Rx(b) Rz(c), scaled.
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
                     sc = std::sin(c);
        const double r[9] = {ca * cc - sa * cb * sc, -ca * sc - sa * cb * cc, sa * sb,
                             sa * cc + ca * cb * sc, -sa * sc + ca * cb * cc, -ca * sb,
                             sb * sc,                sb * cc,                 cb};
        for (std::size_t k = 0; k < 9; ++k)
            m.rotation[k] = static_cast<Real>(scale * r[k]);
    }
    for (Real& t : m.translation)
        t = static_cast<Real>(2.0 * unit(random));
    return m;
}

// Offsets as the band's circle has them: (r, 0), then r times the cosines and sines of 36 turns.
std::vector<plot::CornerOffset> circle_offsets(Real r)
{
    std::vector<plot::CornerOffset> offsets{{r, 0.0f}};
    for (int k = 1; k <= 36; ++k) {
        const Real angle = 6.2831853f * static_cast<Real>(k) / 36.0f;
        offsets.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return offsets;
}

TEST(CornerPixels, EveryCornerAsTheFloatChainMapsIt)
{
    // Random chains, radii and centres; a third of the centres moved so that one corner's x or y
    // lies within a hair of a pixel boundary, a few so that the circle nears the window's edge,
    // a few far from the origin. Wherever the estimate answers, each pixel must be the float
    // chain's and each corner inside the window.
    std::mt19937 random(20270105);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const int modes[] = {4, 6, 14, 15, 17};
    long answered = 0, corners = 0, exact = 0, near_boundary = 0;
    for (int trial = 0; trial < 30000; ++trial) {
        plot::PixelChain chain{random_plot_matrix(random), screen_window(),
                               plot::viewport_for_mode(modes[random() % 5]).matrix};
        if (random() % 10 == 0) {
            // A window and viewport of any affine kind: the bound holds for every chain.
            for (Transform* t : {&chain.window, &chain.viewport})
                for (std::size_t k = 0; k < 9; ++k)
                    if (k % 4 != 0 && random() % 2 == 0)
                        t->rotation[k] = static_cast<Real>(0.05 * unit(random)) * t->rotation[k / 3 * 4];
        }
        const Real r = static_cast<Real>(std::pow(10.0, 2.0 * unit(random) - 1.5));
        const auto offsets = circle_offsets(r);
        plot::CornerPixels pixels;
        pixels.prepare(chain, offsets.data(), offsets.size());

        const double far = random() % 8 == 0 ? std::pow(10.0, 3.0 + unit(random)) : 1.0;
        Vec3 centre{static_cast<Real>(far * 4.0 * unit(random)), static_cast<Real>(far * 3.0 * unit(random)),
                    static_cast<Real>(unit(random))};
        const int kind = static_cast<int>(random() % 6);
        const std::size_t k_near = random() % offsets.size();
        if (kind <= 1) {
            // Nudge the centre along x so that corner k_near's pixel x (kind 0) or y (kind 1)
            // comes within 1e-7 to 1e-3 of a whole number, taking the float chain's own answer
            // as the guide and stepping the centre's REAL until the value crosses.
            for (int step = 0; step < 3; ++step) {
                Vec3 q, w, p;
                vorl::xf_apply(chain.plot, {centre[0] + offsets[k_near].dx, centre[1] + offsets[k_near].dy, centre[2]},
                               q);
                vorl::xf_apply(chain.window, q, w);
                vorl::xf_apply(chain.viewport, w, p);
                const double value = p[static_cast<std::size_t>(kind)];
                const double target = std::round(value) + (random() % 2 ? 1.0 : -1.0) * std::pow(10.0, -3.0 - 4.0 * (unit(random) + 1.0) / 2.0);
                // d pixel / d centre x, from a small step of the chain in double.
                const Transform& a = chain.plot;
                const double slope =
                    static_cast<double>(chain.viewport.rotation[static_cast<std::size_t>(kind) * 4]) *
                    static_cast<double>(chain.window.rotation[static_cast<std::size_t>(kind) * 4]) *
                    static_cast<double>(a.rotation[static_cast<std::size_t>(kind) * 3]);
                if (std::fabs(slope) < 1e-6)
                    break;
                centre[0] = static_cast<Real>(centre[0] + (target - value) / slope);
            }
        } else if (kind == 2) {
            // The circle's edge about the window's edge.
            Vec3 q, w;
            vorl::xf_apply(chain.plot, centre, q);
            vorl::xf_apply(chain.window, q, w);
            const double side = random() % 2 ? 1.0 : -1.0;
            const double slope = static_cast<double>(chain.window.rotation[0]) * static_cast<double>(chain.plot.rotation[0]);
            if (std::fabs(slope) > 1e-6)
                centre[0] = static_cast<Real>(centre[0] + (side * (1.0 - std::fabs(slope) * r) - w[0]) / slope);
        }

        std::array<int, 2 * 64> xy{};
        std::size_t used_chain = 0;
        const bool answer = pixels.pixels(centre, xy.data(), &used_chain);
        if (!answer)
            continue;
        ++answered;
        exact += static_cast<long>(used_chain);
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            const FloatCorner f =
                float_chain(chain.plot, chain.window, chain.viewport, centre, offsets[k].dx, offsets[k].dy);
            ++corners;
            ASSERT_TRUE(inside(f.window)) << "trial " << trial << " corner " << k;
            ASSERT_EQ(xy[2 * k], f.x) << "trial " << trial << " corner " << k;
            ASSERT_EQ(xy[2 * k + 1], f.y) << "trial " << trial << " corner " << k;
            if (kind <= 1 && k == k_near) {
                Vec3 p;
                vorl::xf_apply(chain.viewport, f.window, p);
                const double v = p[static_cast<std::size_t>(kind)];
                near_boundary += std::fabs(v - std::round(v)) < 1e-3;
            }
        }
    }
    // The cases reach what they aim at: most circles answered, pixel boundaries met, and the
    // estimate deciding almost every corner by itself.
    EXPECT_GT(answered, 12000);
    EXPECT_GT(near_boundary, 2000);
    EXPECT_GT(exact, 1000) << "corners at a pixel boundary go through the float chain";
    EXPECT_LT(exact * 20, corners) << "the estimate decides the rest";
}

TEST(CornerPixels, NotAnsweredWhereTheFloatChainMustDecide)
{
    const auto offsets = circle_offsets(0.5f);
    plot::PixelChain chain{{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
                           screen_window(),
                           plot::viewport_for_mode(17).matrix};
    plot::CornerPixels pixels;
    pixels.prepare(chain, offsets.data(), offsets.size());
    std::array<int, 2 * 64> xy{};
    EXPECT_TRUE(pixels.pixels({0.0f, 0.0f, 0.0f}, xy.data()));
    // x from 4.475 to 5.475: past the window's edge at 4.975.
    EXPECT_FALSE(pixels.pixels({4.975f, 0.0f, 0.0f}, xy.data())) << "across the edge";
    EXPECT_TRUE(pixels.pixels({4.4f, 0.0f, 0.0f}, xy.data())) << "reaching x 4.9, inside";
    EXPECT_TRUE(pixels.pixels({0.0f, 0.0f, 1.5f}, xy.data())) << "the window drops z";
    EXPECT_FALSE(pixels.pixels({NAN, 0.0f, 0.0f}, xy.data()));
    EXPECT_FALSE(pixels.pixels({1.0e30f, 0.0f, 0.0f}, xy.data()));
    plot::PixelChain deep = chain;
    deep.window.rotation[8] = 1.0f;
    pixels.prepare(deep, offsets.data(), offsets.size());
    EXPECT_TRUE(pixels.pixels({0.0f, 0.0f, 0.9f}, xy.data()));
    EXPECT_FALSE(pixels.pixels({0.0f, 0.0f, 1.5f}, xy.data())) << "beyond the far z plane of a window that keeps z";
    chain.plot.rotation[0] = INFINITY;
    pixels.prepare(chain, offsets.data(), offsets.size());
    EXPECT_FALSE(pixels.pixels({0.0f, 0.0f, 0.0f}, xy.data())) << "a matrix that is not finite";
}

TEST(CornerPixels, TheScreensPolygonAsItsPolylineDrawsIt)
{
    // Circles on the band layer, drawn from their corner pixels on one screen and as a polyline
    // of their float corners on the other, inside the window and across its edges.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int trial = 0; trial < 300; ++trial) {
        ScreenRig fast, plain;
        const Transform m = random_plot_matrix(random);
        const Real r = static_cast<Real>(0.05 + 1.5 * (unit(random) + 1.0));
        const auto offsets = circle_offsets(r);
        plot::CornerPixels corners;
        corners.prepare(fast.screen.pixel_chain(m), offsets.data(), offsets.size());
        const Vec3 centre{static_cast<Real>(5.0 * unit(random)), static_cast<Real>(3.5 * unit(random)),
                          static_cast<Real>(0.3 * unit(random))};
        std::vector<Vec3> points;
        for (const auto& d : offsets) {
            Vec3 q;
            vorl::xf_apply(m, {centre[0] + d.dx, centre[1] + d.dy, centre[2]}, q);
            points.push_back(q);
        }
        fast.screen.move_to({0.1f, 0.2f, 0.0f});
        plain.screen.move_to({0.1f, 0.2f, 0.0f});
        fast.screen.on_layer(plot::Layer::band, [&] { fast.screen.corner_polygon(corners, centre); });
        plain.screen.on_layer(plot::Layer::band, [&] { plain.screen.polyline(points.data(), points.size()); });
        ASSERT_EQ(fast.lit(0, 0, 639, 479), plain.lit(0, 0, 639, 479)) << trial;
        EXPECT_EQ(fast.screen.pen_x(), plain.screen.pen_x());
        EXPECT_EQ(fast.screen.pen_y(), plain.screen.pen_y());
        EXPECT_EQ(fast.screen.previous().point, plain.screen.previous().point);
    }
}

} // namespace
