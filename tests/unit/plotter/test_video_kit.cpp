// The headless surface and its PNG pictures: sizes, palettes, pixels, numbering, bounds.
#include "plotter_fixture.h"

#include "png_image.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

using plotter_test::TempDir;
using vorl::plot::HeadlessSurface;
using vorl::plot::Rgb;

TEST(ModeLayouts, ResolutionsAndColourCounts)
{
    struct Case {
        int mode, width, height, colours;
    };
    for (const Case c : {Case{4, 320, 200, 4}, Case{6, 640, 200, 2}, Case{14, 640, 200, 16}, Case{15, 640, 350, 2},
                         Case{17, 640, 480, 2}}) {
        const auto layout = vorl::plot::mode_layout(c.mode);
        ASSERT_TRUE(layout.has_value()) << c.mode;
        EXPECT_EQ(layout->width, c.width);
        EXPECT_EQ(layout->height, c.height);
        EXPECT_EQ(layout->colours, c.colours);
    }
    EXPECT_FALSE(vorl::plot::mode_layout(3).has_value());
    // The 13 passed to HeadlessSurface's constructor is no video mode: as a mode it has no layout,
    // and a new surface starts in mode 3.
    EXPECT_FALSE(vorl::plot::mode_layout(13).has_value());
}

TEST(HeadlessSurface, PixelsOutsideTheModeAndInTextModeAreNotWritten)
{
    HeadlessSurface surface(13, "", false);
    EXPECT_EQ(surface.get_video_mode(), 3);
    surface.write_pixel(1, 0, 0); // text mode: nowhere to go
    surface.set_video_mode(4);
    // Each of these four writes is one step past an edge: mode 4 takes x from 0 to 319 and y from
    // 0 to 199.
    surface.write_pixel(1, -1, 0);
    surface.write_pixel(1, 320, 0);
    surface.write_pixel(1, 0, 200);
    surface.write_pixel(1, 0, -1);
    EXPECT_EQ(surface.lit_pixels(), 0);
    surface.write_pixel(2, 319, 199);
    EXPECT_EQ(surface.pixel(319, 199), 2);
    // Outside the picture the answer is -1, which keeps it apart from 0, the background.
    EXPECT_EQ(surface.pixel(320, 199), -1);
    surface.set_video_mode(4);
    EXPECT_EQ(surface.lit_pixels(), 0) << "setting a mode clears it";
}

// Both surfaces take the same random steps. The first draws each layer line pixel by pixel and
// serves as the reference, the second takes whole polylines, and at the end they must agree at
// every pixel. On the way, each sampled yes from band_settled is checked against the reference.
TEST(HeadlessSurface, LayerPixelsInABatchAndTheSettledBandFollowEveryWrite)
{
    // Random path pixels (the background among them), layer pixels one by one on one surface
    // and in batches or as polylines on the other, in modes of 2, 4 and 16 colours with partial tiles at the edges.
    for (const int mode : {15, 4, 14}) {
        HeadlessSurface one(13, "", false), batch(13, "", false);
        one.set_video_mode(mode);
        batch.set_video_mode(mode);
        const auto& layout = one.layout();
        // The band changes nothing at a pixel of the path or of the band; outside the picture, nothing at all.
        auto keeps = [&](int x, int y) {
            // With 2 colours, the values 1 (path) and 3 (band) are kept, while 0 (background) and
            // 2 are open to change by the band. A negative value means outside the picture.
            const int p = one.pixel(x, y);
            return p < 0 || (p != 0 && p < layout.colours) || p == layout.colours + 1;
        };
        // Seeding with the mode repeats the same steps on every run, so a failure can be
        // reproduced.
        std::mt19937 random(static_cast<unsigned>(mode));
        // Gives -4 to size + 3, for a width of 640 thus -4 to 643, so that some steps fall outside
        // on either side.
        auto coordinate = [&](int size) { return static_cast<int>(random() % static_cast<unsigned>(size + 8)) - 4; };
        long settled = 0, lines_settled = 0;
        for (int step = 0; step < 40000; ++step) {
            const int x = coordinate(layout.width), y = coordinate(layout.height);
            switch (random() % 4) {
            case 0: {
                const int colour = static_cast<int>(random() % 3);
                one.write_pixel(colour, x, y);
                batch.write_pixel(colour, x, y);
                break;
            }
            case 1: {
                // A polyline of short and long lines, some leaving the picture: drawn whole on
                // one side, pixel by pixel on the other.
                const auto layer = random() % 5 == 0 ? vorl::plot::Layer::geometry : vorl::plot::Layer::band;
                std::vector<int> xy{x, y};
                const int corners = 2 + static_cast<int>(random() % 8);
                for (int k = 1; k < corners; ++k) {
                    // About one line in six may reach 70 pixels along each axis, the others 9. For
                    // 9, the remainder 0 to 18 less 9 gives -9 to 9; the unsigned difference wraps
                    // below zero and the cast brings the sign back.
                    const unsigned reach = random() % 6 == 0 ? 70 : 9;
                    xy.push_back(xy[xy.size() - 2] + static_cast<int>(random() % (2 * reach + 1) - reach));
                    // The same index as above now means y, because the x just added has moved the
                    // end by one: with {x, y} at the start, first element 0 is read, then element
                    // 1.
                    xy.push_back(xy[xy.size() - 2] + static_cast<int>(random() % (2 * reach + 1) - reach));
                    // Asked before the batch surface draws the polyline, otherwise the line's own
                    // pixels could settle the answer.
                    lines_settled += layer == vorl::plot::Layer::band &&
                                     batch.band_settled(xy[xy.size() - 4], xy[xy.size() - 3], xy[xy.size() - 2],
                                                        xy[xy.size() - 1]);
                    vorl::plot::pixel_line(xy[xy.size() - 4], xy[xy.size() - 3], xy[xy.size() - 2], xy[xy.size() - 1],
                                           false, 1, [&](int px, int py, bool) { one.write_layer_pixel(layer, px, py); });
                }
                // The length is given in points, not in numbers: two entries of xy make one
                // corner.
                batch.write_layer_lines(layer, xy.data(), xy.size() / 2);
                break;
            }
            default: {
                const auto layer = random() % 5 == 0 ? vorl::plot::Layer::geometry : vorl::plot::Layer::band;
                for (int k = 0; k < 6; ++k) {
                    // Six neighbours from x - 3 to x + 2, held within two pixels of the picture.
                    // At x = -4 all six become -2, so the same pixel is simply written again.
                    const int px = std::clamp(x + k - 3, -2, layout.width + 1);
                    one.write_layer_pixel(layer, px, y);
                    batch.write_layer_pixel(layer, px, y);
                }
            }
            }
            if (step % 50 != 0)
                continue;
            const int x1 = x + static_cast<int>(random() % 20), y1 = y + static_cast<int>(random() % 20);
            // The larger corner goes first, so the answer may not depend on the corners' order. A
            // no is not checked further, since it claims nothing; only a yes can be wrong.
            if (!batch.band_settled(x1, y1, x, y))
                continue;
            ++settled;
            for (int py = y; py <= y1; ++py)
                for (int px = x; px <= x1; ++px)
                    ASSERT_TRUE(keeps(px, py)) << mode << " " << px << "," << py;
        }
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x)
                ASSERT_EQ(one.pixel(x, y), batch.pixel(x, y)) << mode << " " << x << "," << y;
        // Without these two counts, a band_settled that always said no would pass the whole loop.
        EXPECT_GT(settled, 5) << mode;
        EXPECT_GT(lines_settled, 5) << mode << ": lines passed by";
        EXPECT_TRUE(batch.band_settled(-10, -10, -1, -1)) << "nothing of the picture";
    }
    // A fresh picture is all background, which the band changes.
    HeadlessSurface fresh(13, "", false);
    fresh.set_video_mode(17);
    EXPECT_FALSE(fresh.band_settled(639, 479, 639, 479));
    fresh.write_layer_pixel(vorl::plot::Layer::band, 639, 479);
    EXPECT_FALSE(fresh.band_settled(632, 472, 639, 479)) << "one pixel of the tile is the band";
    // Fills the last 8 by 8 tile, x 632 to 639 and y 472 to 479, all 64 pixels of it.
    for (int y = 472; y < 480; ++y)
        for (int x = 632; x < 640; ++x)
            fresh.write_layer_pixel(vorl::plot::Layer::band, x, y);
    // The rectangle reaches past the picture to (700, 500); the part outside does not count
    // against it.
    EXPECT_TRUE(fresh.band_settled(632, 472, 700, 500));
    EXPECT_FALSE(fresh.band_settled(631, 472, 639, 479)) << "the tile to the left is background";
    fresh.write_pixel(0, 635, 475);
    EXPECT_FALSE(fresh.band_settled(632, 472, 639, 479)) << "a dash's gap wrote the background";
    // Asked for the one erased pixel, the answer is no, yet the columns beside it still give yes:
    // a tile that is no longer whole is judged by its pixels.
    EXPECT_FALSE(fresh.band_settled(635, 475, 635, 475));
    EXPECT_TRUE(fresh.band_settled(636, 472, 639, 479)) << "the rest of the tile is still the band";
}

TEST(HeadlessSurface, FinishedPicturesAreNumberedPngsOfTheModesPalette)
{
    TempDir dir;
    HeadlessSurface surface(13, dir.dir().string(), true);
    surface.set_video_mode(4);
    surface.write_pixel(1, 0, 0);
    surface.write_pixel(2, 1, 0);
    surface.write_pixel(7, 319, 199); // 7 is white, colour 3, of the four
    surface.picture_finished();
    surface.set_video_mode(14);
    surface.write_pixel(9, 639, 0);
    surface.write_pixel(6, 5, 5);
    surface.picture_finished();
    surface.set_video_mode(17);
    // Colour 7 must come out as index 1 here, the only one besides the background in a two-colour
    // picture.
    surface.write_pixel(7, 320, 240);
    surface.picture_finished();
    surface.set_video_mode(3);
    surface.picture_finished(); // the text screen is no picture
    EXPECT_EQ(surface.pictures_finished(), 3);

    std::string problem;
    const auto cga = vorl::plot::read_png(dir.path("PPLOT1.PNG"), problem);
    ASSERT_TRUE(cga.has_value()) << problem;
    EXPECT_EQ(cga->width, 320);
    EXPECT_EQ(cga->height, 200);
    EXPECT_EQ(cga->palette, (std::vector<Rgb>{{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(cga->at(0, 0), 1);
    EXPECT_EQ(cga->at(1, 0), 2);
    EXPECT_EQ(cga->at(319, 199), 3);
    EXPECT_EQ(cga->at(2, 0), 0);

    const auto ega = vorl::plot::read_png(dir.path("PPLOT2.PNG"), problem);
    ASSERT_TRUE(ega.has_value()) << problem;
    EXPECT_EQ(ega->width, 640);
    EXPECT_EQ(ega->height, 200);
    ASSERT_EQ(ega->palette.size(), 16u);
    // colour_at looks the index up in the palette, so the colour seen is tested and not merely its
    // number.
    EXPECT_EQ(ega->colour_at(639, 0), (Rgb{0x55, 0x55, 0xFF})) << "light blue";
    EXPECT_EQ(ega->colour_at(5, 5), (Rgb{0xAA, 0x55, 0x00})) << "brown";

    const auto vga = vorl::plot::read_png(dir.path("PPLOT3.PNG"), problem);
    ASSERT_TRUE(vga.has_value()) << problem;
    EXPECT_EQ(vga->width, 640);
    EXPECT_EQ(vga->height, 480);
    EXPECT_EQ(vga->palette, (std::vector<Rgb>{{0, 0, 0}, {0xFF, 0xFF, 0xFF}}));
    // The palette has two entries, so the sum of the indices is the number of lit pixels.
    long lit = 0;
    for (std::uint8_t p : vga->pixels)
        lit += p;
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(vga->at(320, 240), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path("PPLOT4.PNG")));
}

TEST(HeadlessSurface, SamePictureGivesTheSameBytes)
{
    TempDir dir;
    for (const char* folder : {"a", "b"}) {
        std::filesystem::create_directories(dir.dir() / folder);
        HeadlessSurface surface(13, (dir.dir() / folder).string(), true);
        surface.set_video_mode(6);
        // Dots on a slant that starts again at the top every 200 rows: x = 198 lies on row 198, x
        // = 201 on row 1.
        for (int x = 0; x < 640; x += 3)
            surface.write_pixel(1, x, x % 200);
        surface.picture_finished();
    }
    std::ifstream a(dir.path("a/PPLOT1.PNG"), std::ios::binary), b(dir.path("b/PPLOT1.PNG"), std::ios::binary);
    const std::string bytes_a((std::istreambuf_iterator<char>(a)), {}),
        bytes_b((std::istreambuf_iterator<char>(b)), {});
    // Two files that could not be read would both give empty strings and compare equal.
    EXPECT_FALSE(bytes_a.empty());
    EXPECT_EQ(bytes_a, bytes_b);
}

TEST(Png, UnwritableFolderIsAnAnswerNotACrash)
{
    vorl::plot::IndexedImage image;
    image.width = 2;
    image.height = 1;
    image.palette = {{0, 0, 0}, {255, 255, 255}};
    image.pixels = {0, 1};
    std::string problem;
    EXPECT_FALSE(vorl::plot::write_png("/nonexistent-folder/x.png", image, problem));
    EXPECT_FALSE(problem.empty());
    // One pixel for a picture of 2 by 1: the count must be width times height, and the call has to
    // refuse it.
    image.pixels = {0};
    EXPECT_FALSE(vorl::plot::write_png("/tmp/never.png", image, problem)) << "pixels must fill the picture";
    EXPECT_FALSE(vorl::plot::read_png("/nonexistent-folder/x.png", problem).has_value());
}

TEST(Png, NotAPngIsRefused)
{
    TempDir dir;
    // The text lacks the signature every PNG starts with. The stream closes at the end of the
    // statement, so the reader finds the whole text.
    std::ofstream(dir.path("bad.png")) << "not a picture at all";
    std::string problem;
    EXPECT_FALSE(vorl::plot::read_png(dir.path("bad.png"), problem).has_value());
    EXPECT_FALSE(problem.empty());
}

} // namespace
