// The picture as vectors: drawn again at the mode's size it is the mode's picture; zoom, pan, fit and the status strip's text.
#include "plotter_fixture.h"

#include "picture_vectors.h"
#include "window_status.h"

#include <cmath>

namespace {

namespace plot = vorl::plot;
using plotter_test::ScreenRig;

// A headless surface that also keeps what the screen drew as vectors, as a window does.
class RecordingSurface : public plot::HeadlessSurface {
public:
    RecordingSurface() : HeadlessSurface(plot::adapter_vga, "", false) {}
    bool takes_vectors() const override { return true; }
    void add_vector(const plot::VectorItem& item) override { vectors.add(item); }
    plot::PictureVectors vectors;
};

TEST(PictureVectors, DrawnAgainAtTheModesSizeTheyAreTheModesPicture)
{
    std::ostringstream echo;
    RecordingSurface surface;
    plot::Keyboard keys = plot::Keyboard::from_text("", echo);
    plot::Screen screen(surface, keys);
    screen.graphics_start();
    // Segments inside, across every edge and wholly outside; a dashed one; marks; the axes; the border.
    screen.move_to({-6.0f, -4.0f, 0.0f});
    // clang-format off
    for (const vorl::Vec3& q : {vorl::Vec3{-1.0f, -1.0f, 0.0f}, {3.0f, 2.5f, 0.0f}, {6.0f, 2.9f, 0.0f}, {5.5f, 5.0f, 0.0f},
                                {-2.0f, 4.0f, 0.0f}, {-4.0f, -3.0f, 0.0f}, {0.7f, -3.9f, 0.0f}})
        // clang-format on
        screen.draw_to(q);
    screen.draw_to({2.0f, 1.0f, 0.0f}, true);
    screen.cycle_symbol(5);
    screen.draw_to({-2.5f, 1.5f, 0.0f});
    screen.cycle_symbol(2);
    screen.axes(vorl::Transform{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
    screen.border_and_wait();

    std::vector<int> redrawn(640 * 480, 0);
    plot::render_vectors(surface.vectors, 0, plot::View{}, plot::PictureArea{640, 480}, 1,
                         [&](int x, int y, plot::Layer, int colour, bool dark) {
                             if (x >= 0 && x < 640 && y >= 0 && y < 480)
                                 redrawn[static_cast<std::size_t>(y * 640 + x)] = dark ? 0 : (colour != 0 ? 1 : 0);
                         });
    long differing = 0, lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            lit += surface.finished_pixel(x, y) != 0;
            const bool differs = redrawn[static_cast<std::size_t>(y * 640 + x)] != surface.finished_pixel(x, y);
            if (differs && differing < 8)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): drawn " << surface.finished_pixel(x, y)
                              << ", redrawn " << redrawn[static_cast<std::size_t>(y * 640 + x)];
            differing += differs;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, 2000);
}

TEST(PictureVectors, ZoomKeepsThePointUnderThePointerAndPanMovesByPixels)
{
    const plot::PictureArea area{1280, 960};
    plot::View view;
    double wx = 0.0, wy = 0.0;
    plot::window_of_pixel(view, area, 900.0, 300.0, wx, wy);
    // The plain view: pixel 900 is window x (900 + 1 - 640) / 639.
    EXPECT_NEAR(wx, 261.0 / 639.0, 1e-12);
    EXPECT_NEAR(wy, (300.0 + 1.0 - 480.0) / 479.0, 1e-12);
    const plot::View zoomed = plot::zoom_about(view, area, 2.0, 900.0, 300.0);
    EXPECT_EQ(zoomed.zoom, 2.0);
    double zx = 0.0, zy = 0.0;
    plot::window_of_pixel(zoomed, area, 900.0, 300.0, zx, zy);
    EXPECT_NEAR(zx, wx, 1e-12);
    EXPECT_NEAR(zy, wy, 1e-12);
    // One pixel further right is now half as far in the window: equal scales on both axes.
    double nx = 0.0, ny = 0.0;
    plot::window_of_pixel(zoomed, area, 901.0, 301.0, nx, ny);
    EXPECT_NEAR(nx - zx, 1.0 / 639.0 / 2.0, 1e-12);
    EXPECT_NEAR(ny - zy, 1.0 / 479.0 / 2.0, 1e-12);
    // Dragging by (10, -20) pixels shows the same point 10 pixels right and 20 up.
    const plot::View moved = plot::pan_by(zoomed, area, 10.0, -20.0);
    plot::window_of_pixel(moved, area, 910.0, 280.0, nx, ny);
    EXPECT_NEAR(nx, wx, 1e-12);
    EXPECT_NEAR(ny, wy, 1e-12);
}

TEST(PictureVectors, FitShowsTheRectangleWithFivePercentAround)
{
    // A rectangle 0.5 wide and 0.2 high about (0.25, -0.1): zoom 1.9 / 0.5 = 3.8.
    const plot::View view = plot::view_of(0.0, -0.2, 0.5, 0.0);
    EXPECT_NEAR(view.zoom, 3.8, 1e-12);
    EXPECT_NEAR(view.zoom * 0.0 + view.offset_x, -0.95, 1e-12);
    EXPECT_NEAR(view.zoom * 0.5 + view.offset_x, 0.95, 1e-12);
    EXPECT_NEAR(view.zoom * -0.1 + view.offset_y, 0.0, 1e-12);
    EXPECT_TRUE(plot::view_of(0.3, 0.3, 0.3, 0.3).plain());

    plot::PictureVectors vectors;
    plot::VectorItem segment;
    segment.x0 = -0.5f;
    segment.y0 = 0.25f;
    segment.x1 = 0.5f;
    segment.y1 = 0.5f;
    vectors.add(segment);
    plot::VectorItem geometry = segment;
    geometry.layer = plot::Layer::geometry;
    geometry.x1 = 5.0f; // the layers do not count in the part's bounds
    vectors.add(geometry);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(plot::path_bounds(vectors, x0, y0, x1, y1));
    EXPECT_EQ(x0, -0.5);
    EXPECT_EQ(x1, 0.5);
    EXPECT_EQ(y0, 0.25);
    EXPECT_EQ(y1, 0.5);
}

TEST(PictureVectors, TheWindowsFitKeepsThePartsProportions)
{
    // The design's mapping at scale 0.1 in a 1280 x 960 area: a part unit is 0.1 x 0.201005 x 639
    // = 12.844 pixels wide and 0.1 x 0.2857143 x 479 = 13.686 high, so the fit stretches y by
    // 0.938527; under /FT's matrix (y row times 0.939004) it stays within 0.06 % of 1.
    const plot::PictureArea area{1280, 960};
    const vorl::Transform design{{0.1f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.0f}};
    const double stretch = plot::square_pixel_stretch(design, area);
    EXPECT_NEAR(stretch, 0.1 * 0.201005 * 639.0 / (0.1 * 0.2857143 * 479.0), 1e-6);
    const vorl::Transform fitted{{0.1f, 0.0f, 0.0f, 0.0f, 0.0939004f, 0.0f, 0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.0f}};
    EXPECT_NEAR(plot::square_pixel_stretch(fitted, area), 1.0, 6e-4);

    // The square from part (0, 0) to (10, 10) in window coordinates, fitted: as many pixels high
    // as wide, and the pointer's point stays under it when zoomed.
    const double side_x = 10.0 * 0.1 * 0.201005, side_y = 10.0 * 0.1 * 0.2857143;
    const plot::View view = plot::view_of(0.0, -side_y, side_x, 0.0, stretch);
    double ax = 0, ay = 0, bx = 0, by = 0;
    const double wide = side_x * view.zoom * (area.width / 2.0 - 1.0);
    const double high = side_y * view.zoom * view.stretch_y * (area.height / 2.0 - 1.0);
    EXPECT_NEAR(wide, high, 1e-4); // the REAL constants of the window against their decimals
    EXPECT_NEAR(high, 0.95 * 2.0 * (area.height / 2.0 - 1.0), 1e-9) << "y, the larger side, fills 95 %";
    plot::window_of_pixel(view, area, 700.0, 400.0, ax, ay);
    const plot::View zoomed = plot::zoom_about(view, area, 1.25, 700.0, 400.0);
    EXPECT_EQ(zoomed.stretch_y, stretch);
    plot::window_of_pixel(zoomed, area, 700.0, 400.0, bx, by);
    EXPECT_NEAR(bx, ax, 1e-12);
    EXPECT_NEAR(by, ay, 1e-12);
    EXPECT_FALSE(view.plain());
    // A matrix that drops y keeps the plain stretch.
    const vorl::Transform flat{{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    EXPECT_EQ(plot::square_pixel_stretch(flat, area), 1.0);
}

TEST(WindowStatus, PartPointUnderThePointerAndTheStripText)
{
    // Plot matrix: scale 0.5, translation (-1, -2, 0). Window x 0.201005 is plot x 1, part
    // (1 + 1) / 0.5 = 4; window y -0.2857143 is plot y 1, part (1 + 2) / 0.5 = 6; plot z 0 is part z 0.
    const vorl::Transform m{{0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f}, {-1.0f, -2.0f, 0.0f}};
    const auto p = plot::part_point_at(m, 0.201005, -0.2857143);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR((*p)[0], 4.0f, 1e-5f);
    EXPECT_NEAR((*p)[1], 6.0f, 1e-5f);
    EXPECT_NEAR((*p)[2], 0.0f, 1e-6f);
    plot::View view;
    view.zoom = 2.0;
    EXPECT_EQ(plot::status_text(12, m, view, vorl::Vec3{4.0f, 6.0f, 0.0f}),
              "ISN    12   SCALE    1.00000   X     4.0000  Y     6.0000  Z     0.0000");
    EXPECT_EQ(plot::status_text(7, m, plot::View{}, std::nullopt), "ISN     7   SCALE    0.50000");
    const vorl::Transform flat{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    EXPECT_FALSE(plot::part_point_at(flat, 0.1, 0.1).has_value());
}

} // namespace
