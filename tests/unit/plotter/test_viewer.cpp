// The viewer's options: /FT, /GE and /CU read, the fit, the canon's geometry and the cutter's band on their layers.
#include "plotter_fixture.h"

#include "canon.h"
#include "error_reporter.h"
#include "record_file.h"
#include "viewer.h"
#include "vocab_codes.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace {

using plotter_test::ClFile;
using plotter_test::PlotterRig;
using plotter_test::ScreenRig;
using plotter_test::TempDir;
using vorl::Real;
using vorl::Vec3;
namespace plot = vorl::plot;

// Mode 17 has two colours: the geometry layer takes palette index 2, the band 3.
constexpr int geometry_pixel = 2;
// The path itself shows as 1, so the three values tell path, geometry and band apart on the same
// picture.
constexpr int band_pixel = 3;

// /FT and /GE take no value, so anything after them is illegal. /CU may stand alone, which leaves
// the diameter at 0, or carry a diameter above 0; both 0 and -1 are refused. A refused option sets
// none of its flags.
TEST(ViewerOptions, TableOfTheNewOptions)
{
    struct Case {
        std::string argument;
        bool fit, geometry, band;
        Real diameter;
        bool illegal;
    };
    for (const Case& c : {Case{"/FT", true, false, false, 0.0f, false}, Case{"/GE", false, true, false, 0.0f, false},
                          Case{"/CU", false, false, true, 0.0f, false}, Case{"/CU0.5", false, false, true, 0.5f, false},
                          Case{"/CU2", false, false, true, 2.0f, false}, Case{"/FT2", false, false, false, 0.0f, true},
                          Case{"/GEX", false, false, false, 0.0f, true}, Case{"/CU0", false, false, false, 0.0f, true},
                          Case{"/CU-1", false, false, false, 0.0f, true}}) {
        // The Enter answers the pause after an illegal option. The legal ones print nothing and
        // leave it unread.
        PlotterRig rig(ClFile{}, "\n");
        plot::plot_options(rig.plotter, {c.argument});
        const plot::PlotOptions& o = rig.plotter.state.options;
        EXPECT_EQ(o.fit, c.fit) << c.argument;
        EXPECT_EQ(o.geometry, c.geometry) << c.argument;
        EXPECT_EQ(o.cutter_band, c.band) << c.argument;
        EXPECT_EQ(o.cutter_diameter, c.diameter) << c.argument;
        // None of them is a plot matrix of its own: the design's plot stays as it was.
        EXPECT_FALSE(o.given) << c.argument;
        const std::string line = " ILLEGAL OPTION VALUE: \"" + c.argument + "\"\nCtrl-C to abort; Enter to continue.\n";
        EXPECT_EQ(rig.out.str(), c.illegal ? line : "") << c.argument;
    }
}

TEST(ViewerFit, OneScaleFromTheSmallerRecommendationWithFivePercentToSpare)
{
    // The plate's extents: x -35 .. 120 (155), y -60 .. 35 (95): 8.9 / 155 = 0.0574194 is smaller
    // than 7.0 / 95 = 0.0736842; times 0.95, 0.0545484. The centre is (42.5, -12.5, 5).
    plot::Extents e;
    e.smallest = {-35.0f, -60.0f, -10.0f};
    e.largest = {120.0f, 35.0f, 20.0f};
    plot::PlotOptions o;
    plot::fit_options(o, e, 1.0);
    EXPECT_NEAR(o.scales[0], 0.0545484f, 1e-6f);
    EXPECT_EQ(o.scales[0], o.scales[1]);
    EXPECT_EQ(o.scales[0], o.scales[2]);
    EXPECT_EQ(o.position, (Vec3{42.5f, -12.5f, 5.0f}));
    EXPECT_TRUE(o.given);

    // A part of no height in y fits by x alone; a part of neither keeps the scale 1.
    e.smallest = {0.0f, 0.0f, 0.0f};
    e.largest = {10.0f, 0.0f, 0.0f};
    plot::fit_options(o, e, 1.0);
    EXPECT_NEAR(o.scales[0], 0.8455f, 1e-6f);
    e.largest = {0.0f, 0.0f, 4.0f};
    plot::fit_options(o, e, 1.0);
    EXPECT_EQ(o.scales[0], 1.0f);
    EXPECT_EQ(o.position, (Vec3{0.0f, 0.0f, 2.0f}));
}

TEST(ViewerFit, EqualPixelScalesInEveryMode)
{
    // A square part 10 x 10: the y row's factor makes it as many pixels high as wide. At
    // 640 x 480 y decides: 7.0 / (10 x 0.939004) = 0.745470, times 0.95 = 0.708197.
    struct Case {
        int mode;
        double aspect; // (a x 0.201005) / (b x 0.2857143) of the mode's mapping
    };
    for (const Case& c : {Case{17, 319.0 * 0.201005 / (239.0 * 0.2857143)},
                          Case{15, 319.0 * 0.201005 / (175.0 * 0.2857143)},
                          Case{6, 319.0 * 0.201005 / (99.0 * 0.2857143)},
                          Case{4, 159.0 * 0.201005 / (99.0 * 0.2857143)}}) {
        const double aspect = plot::pixel_aspect(plot::viewport_for_mode(c.mode));
        EXPECT_NEAR(aspect, c.aspect, 1e-6) << c.mode;
        plot::Extents e;
        e.largest = {10.0f, 10.0f, 0.0f};
        plot::PlotOptions o;
        plot::fit_options(o, e, aspect);
        const double wide = 10.0 * o.scales[0] * 0.201005 * plot::viewport_for_mode(c.mode).matrix.rotation[0];
        const double high =
            10.0 * o.scales[1] * o.y_factor * 0.2857143 * plot::viewport_for_mode(c.mode).matrix.rotation[4];
        EXPECT_NEAR(wide, high, 1e-3) << c.mode;
        // Inside the report's 8.9 by 7.0 plot units, with 5 % to spare on the axis that decides.
        EXPECT_LE(10.0 * o.scales[0], 8.9 * 0.95 + 1e-5) << c.mode;
        EXPECT_LE(10.0 * o.scales[1] * o.y_factor, 7.0 * 0.95 + 1e-5) << c.mode;
    }
    plot::Extents e;
    e.largest = {10.0f, 10.0f, 0.0f};
    plot::PlotOptions o;
    plot::fit_options(o, e, plot::pixel_aspect(plot::viewport_for_mode(17)));
    EXPECT_NEAR(o.scales[0], 0.708197f, 2e-6f);
}

TEST(ViewerFit, TheBandOfTheFeedMovesWidensTheFitNotTheRapids)
{
    TempDir dir;
    ClFile file;
    file.from(1, {{-50.0f, 0.0f, 0.0f}});
    file.post(vorl::cl::subtype_dashed, 2);
    file.gto(3, {{0.0f, 0.0f, 0.0f}});                       // a rapid from the start point: no band
    file.gto(4, {{10.0f, 0.0f, 0.0f}, {10.0f, 4.0f, 0.0f}}); // feed moves: a band of radius 2 (ISN 4)
    file.end(5);
    file.write(dir.path("part.CLF"));
    const auto radius = [](int isn) { return isn >= 4 ? 2.0f : 7.0f; };
    const auto e = plot::part_extents(dir.path("part.CLF"), radius);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->smallest, (Vec3{-2.0f, -2.0f, 0.0f}));
    EXPECT_EQ(e->largest, (Vec3{12.0f, 6.0f, 0.0f}));
}

TEST(ViewerFit, ExtentsAsTheReportTakesThemAndTheMatrixBuilt)
{
    TempDir dir;
    ClFile file;
    file.from(1, {{-50.0f, -50.0f, 0.0f}}); // a start point does not widen the extents
    file.gto(2, {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 2.0f, -1.0f}});
    file.end(3);
    file.write(dir.path("part.CLF"));
    const auto e = plot::part_extents(dir.path("part.CLF"));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->smallest, (Vec3{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(e->largest, (Vec3{10.0f, 2.0f, 0.0f}));
    EXPECT_FALSE(plot::part_extents(dir.path("none.CLF")).has_value());

    // Through the driver's steps, at 640 x 480: scale 0.89 x 0.95 = 0.8455, translation
    // -(5, 1, -0.5) x 0.8455; the y row then times the pixel aspect 0.939004 (a plot unit is
    // 319 x 0.201005 = 64.1206 pixels wide and 239 x 0.2857143 = 68.2857 high).
    PlotterRig rig(file, "");
    rig.plotter.screen.set_graphics_mode(17);
    plot::plot_options(rig.plotter, {"/FT"});
    plot::prepare_viewer(rig.plotter, rig.dir.path("part.CLF"));
    ASSERT_TRUE(rig.plotter.state.options.given);
    plot::command_line_plot_matrix(rig.plotter);
    const vorl::Transform& m = rig.plotter.state.plot_matrix;
    EXPECT_NEAR(m.rotation[0], 0.8455f, 1e-6f);
    EXPECT_NEAR(m.rotation[4], 0.793928f, 1e-6f);
    EXPECT_NEAR(m.rotation[8], 0.8455f, 1e-6f);
    EXPECT_EQ(m.rotation[1], 0.0f);
    EXPECT_EQ(m.rotation[3], 0.0f);
    EXPECT_NEAR(m.translation[0], -4.2275f, 1e-5f);
    EXPECT_NEAR(m.translation[1], -0.793928f, 1e-5f);
    EXPECT_NEAR(m.translation[2], 0.42275f, 1e-5f);
    EXPECT_EQ(rig.out.str(), "");
}

// The function returns nothing because ASSERT_TRUE needs that. A failed store leaves only this
// helper, and the test that called it goes on.
void store(vorl::Canon& canon, vorl::Token name, vorl::Word type, std::initializer_list<Real> values)
{
    vorl::CanonEntry entry;
    entry.set_header(name, type);
    // The values of a canon entry are numbered from 1, not from 0.
    int n = 1;
    for (Real v : values)
        entry.set_value(n++, v);
    vorl::ErrorReporter errors;
    ASSERT_TRUE(canon.store(entry, 0, errors));
}

vorl::Token name(char letter, int number) { return vorl::token::name_token(letter, number); }

TEST(CanonGeometry, NamedItemsOfEveryDrawnKindAndNoneOfTheOthers)
{
    namespace type = vorl::canon_type;
    auto canon = std::make_unique<vorl::Canon>();
    store(*canon, name('P', 1), type::point, {1.0f, 2.0f, 3.0f});
    // The four values are a, b, c and d of a x + b y + c z = d. Here b = 1 and d = 5, so the foot
    // is (0, 5) and the direction (-b, a) is (-1, 0). The next entry has its normal along z and so
    // has no such direction in x and y.
    store(*canon, name('L', 12), type::line, {0.0f, 1.0f, 0.0f, 5.0f}); // y = 5
    store(*canon, name('Q', 1), type::line, {0.0f, 0.0f, 1.0f, 2.0f});  // the plane z = 2
    store(*canon, name('C', 3), type::circle, {4.0f, 5.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.5f});
    store(*canon, name('V', 1), type::vector, {1.0f, 0.0f, 0.0f});
    store(*canon, name('K', 1), type::scalar, {7.0f});
    store(*canon, name('R', 2), type::make(type::pattern_code, 14), {1.0f, 1.0f, 0.0f, 2.0f, 2.0f, 0.0f});
    store(*canon, static_cast<vorl::Token>(0xE100), type::point, {9.0f, 9.0f, 9.0f}); // made up for an in-place point
    const auto items = plot::geometry_of_canon(*canon);
    // Eight entries are stored and four come back. The plane z = 2, the vector and the scalar are
    // not drawn, and the point under 0xE100 is left out because its token has no name. The rest
    // keep the order in which they were stored.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "P1");
    EXPECT_EQ(items[0].kind, plot::GeometryItem::Kind::point);
    EXPECT_EQ(items[0].points[0], (Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(items[1].name, "L12");
    EXPECT_EQ(items[1].kind, plot::GeometryItem::Kind::line);
    EXPECT_EQ(items[1].points[0], (Vec3{0.0f, 5.0f, 0.0f}));  // the foot (a d, b d)
    EXPECT_EQ(items[1].points[1], (Vec3{-1.0f, 0.0f, 0.0f})); // along (-b, a)
    EXPECT_EQ(items[2].name, "C3");
    // A circle's item holds the centre, the normal and a third point whose x is the radius.
    EXPECT_EQ(items[2].points[2][0], 2.5f);
    EXPECT_EQ(items[3].name, "R2");
    EXPECT_EQ(items[3].points.size(), 2u);
    EXPECT_EQ(plot::symbol_name(name('Z', 255)), "Z255");
    EXPECT_EQ(plot::symbol_name(static_cast<vorl::Token>(0xE100)), "");
}

TEST(CanonGeometry, DrawnOnItsLayerUnderThePath)
{
    ScreenRig rig;
    const vorl::Transform identity{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    // The path first: a line along y = 0 from x = -1 to x = 1 (pixels 255 to 383 on row 239).
    rig.screen.move_to({-1.0f, 0.0f, 0.0f});
    // The path is drawn before the geometry on purpose: the cross at the origin then falls on lit
    // path pixels and must not replace them.
    rig.screen.draw_to({1.0f, 0.0f, 0.0f});
    std::vector<plot::GeometryItem> items(3);
    items[0].kind = plot::GeometryItem::Kind::point;
    items[0].name = "P1";
    items[0].points = {{0.0f, 0.0f, 0.0f}};
    // y = 1: window y -0.2857143, row 239 (-0.2857143) + 239.5 = 171.21, so 171, across the window.
    items[1].kind = plot::GeometryItem::Kind::line;
    // The second point is a direction and not an end. The line has to run across the whole window,
    // which the checks at columns 1 and 638 show.
    items[1].points = {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    // Radius 2 about the origin: x = 2 is pixel 319 x 0.40201 + 319.5 = 447.74, so 447.
    items[2].kind = plot::GeometryItem::Kind::circle;
    items[2].points = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 0.0f}};
    plot::draw_geometry(rig.screen, identity, items);
    EXPECT_EQ(rig.surface.pixel(319, 239), 1) << "the path stays over the cross";
    // The cross reaches 3 pixels above and below row 239, so rows 236 and 242 are lit and row 243
    // is dark.
    EXPECT_EQ(rig.surface.pixel(319, 236), geometry_pixel);
    EXPECT_EQ(rig.surface.pixel(319, 242), geometry_pixel);
    EXPECT_EQ(rig.surface.pixel(319, 243), 0);
    EXPECT_EQ(rig.surface.pixel(1, 171), geometry_pixel);
    EXPECT_EQ(rig.surface.pixel(638, 171), geometry_pixel);
    EXPECT_EQ(rig.surface.pixel(447, 239), geometry_pixel);
    // The name "P1" beside the point: its glyphs' top row 3 + 7 pixels above it, from 3 pixels right.
    EXPECT_GT(rig.lit(322, 229, 333, 235).size(), 10u);
    // The path's clipping state and pen are as they were: the next segment goes on from (1, 0).
    EXPECT_EQ(rig.screen.pen_x(), 383);
    EXPECT_EQ(rig.screen.pen_y(), 239);
    // A path drawn later covers the layer.
    rig.screen.move_to({0.0f, 1.0f, 0.0f});
    rig.screen.draw_to({0.5f, 1.0f, 0.0f});
    // X = 0.5 is column 351, so column 330 lies on the new segment. The same row held the line's
    // colour before.
    EXPECT_EQ(rig.surface.pixel(330, 171), 1);
}

// A statement is a length word, a 1, the ISN, the number of tokens, the number of reals, the
// tokens, and then each real as its low word followed by its high word.
void write_statement(vorl::RecordWriter& file, int isn, std::vector<vorl::Token> tokens, std::vector<Real> numbers)
{
    std::vector<vorl::Word> words{0, 1, static_cast<vorl::Word>(isn), static_cast<vorl::Word>(tokens.size()),
                                  static_cast<vorl::Word>(numbers.size())};
    for (vorl::Token t : tokens)
        words.push_back(static_cast<vorl::Word>(t));
    for (Real r : numbers) {
        vorl::Word low = 0, high = 0;
        vorl::real_to_words(r, low, high);
        words.push_back(low);
        words.push_back(high);
    }
    // The length does not count itself and is known only once the rest is in place. ISN 5 has 5
    // words of header, 3 tokens and 1 real of 2 words, 10 in all, so its length word is 9.
    words[0] = static_cast<vorl::Word>(words.size() - 1);
    ASSERT_TRUE(file.write_words(words));
}

TEST(CutterBand, CuttersOfTheProgramDataFileByIsn)
{
    TempDir dir;
    using vorl::token::number_token;
    constexpr vorl::Token comma = ',', end = vorl::token::line_feed;
    {
        vorl::RecordWriter file;
        ASSERT_TRUE(file.open(dir.path("part.PRO")));
        write_statement(file, 5, {vorl::code::cutr, number_token(1), end}, {10.0f});
        write_statement(file, 6, {vorl::code::gto, number_token(1), comma, number_token(2), end}, {1.0f, 2.0f});
        // Refused by Section 2: a negative corner radius; the cutter of ISN 5 goes on.
        write_statement(file, 8, {vorl::code::cutr, number_token(1), comma, number_token(2), end}, {0.5f, -0.1f});
        write_statement(file, 12,
                        {vorl::code::cutr, number_token(1), comma, number_token(2), comma, number_token(3), end},
                        {6.0f, 1.0f, 2.0f});
        ASSERT_TRUE(file.close());
    }
    std::string message;
    const auto cutters = vorl::cutters_of_program_file(dir.path("part.PRO"), message);
    EXPECT_EQ(message, "");
    ASSERT_EQ(cutters.size(), 2u);
    EXPECT_EQ(vorl::cutter_at(cutters, 4).diameter, 0.0f);
    EXPECT_EQ(vorl::cutter_at(cutters, 5).diameter, 10.0f);
    EXPECT_EQ(vorl::cutter_at(cutters, 11).diameter, 10.0f);
    EXPECT_EQ(vorl::cutter_at(cutters, 12).diameter, 6.0f);
    EXPECT_EQ(vorl::cutter_at(cutters, 11).corner, 0.0f);
    EXPECT_EQ(vorl::cutter_at(cutters, 12).corner, 1.0f);

    EXPECT_TRUE(vorl::cutters_of_program_file(dir.path("none.PRO"), message).empty());
    EXPECT_EQ(message, "PROGRAM DATA FILE CANNOT BE OPENED");
    {
        vorl::RecordWriter file;
        ASSERT_TRUE(file.open(dir.path("bare.PRO")));
        write_statement(file, 1, {vorl::code::gto, number_token(1), end}, {1.0f});
        ASSERT_TRUE(file.close());
    }
    message.clear();
    EXPECT_TRUE(vorl::cutters_of_program_file(dir.path("bare.PRO"), message).empty());
    EXPECT_EQ(message, "NO CUTTER DEFINED");
}

TEST(CutterBand, OutlinesAtTheRadiusAndTheCircleAtEachEnd)
{
    ScreenRig rig;
    const vorl::Transform identity{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    plot::BandCircles band;
    band.draw_segment(rig.screen, identity, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 1.0f);
    // y = 0.5: row 239 (-0.1428571) + 239.5 = 205.36, so 205; y = -0.5: 273.64, so 273; x = 1: 383.
    EXPECT_EQ(rig.surface.pixel(383, 205), band_pixel);
    EXPECT_EQ(rig.surface.pixel(383, 273), band_pixel);
    EXPECT_EQ(rig.surface.pixel(383, 239), 0) << "the band is its outlines, not filled";
    // The circles at the ends reach x = -0.5 (pixel 287.43, 287) and x = 2.5 (479.8, 479).
    EXPECT_EQ(rig.surface.pixel(287, 239), band_pixel);
    EXPECT_EQ(rig.surface.pixel(479, 239), band_pixel);
    EXPECT_EQ(rig.surface.pixel(480, 239), 0);
    // No cutter, no band.
    ScreenRig bare;
    band.draw_segment(bare.screen, identity, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(bare.surface.lit_pixels(), 0);
}

TEST(CutterBand, APolylineDrawsAsItsSegmentsDo)
{
    // Circles inside the window, across its right edge and across its far z plane: the fast
    // path and the clipped one must light the same pixels and leave the same pen and point.
    struct Case {
        Vec3 centre;
        Real radius;
    };
    for (const Case& c : {Case{{1.0f, 0.5f, 0.0f}, 0.7f}, Case{{4.5f, 3.0f, 0.0f}, 1.0f},
                          Case{{-2.0f, 0.0f, 4.9f}, 0.3f}, Case{{0.0f, 0.0f, 0.99f}, 2.0f}}) {
        std::vector<Vec3> corners;
        for (int k = 0; k <= 36; ++k) {
            const double a = 6.283185307179586 * k / 36.0;
            corners.push_back({c.centre[0] + c.radius * static_cast<Real>(std::cos(a)),
                               c.centre[1] + c.radius * static_cast<Real>(std::sin(a)),
                               c.centre[2] + 0.02f * static_cast<Real>(k)});
        }
        ScreenRig fast, plain;
        fast.screen.polyline(corners.data(), corners.size());
        plain.screen.move_to(corners.front());
        for (std::size_t k = 1; k < corners.size(); ++k)
            plain.screen.draw_to(corners[k]);
        EXPECT_EQ(fast.lit(0, 0, 639, 479), plain.lit(0, 0, 639, 479)) << c.centre[0];
        EXPECT_GT(fast.surface.lit_pixels(), 0) << c.centre[0];
        EXPECT_EQ(fast.screen.pen_x(), plain.screen.pen_x());
        EXPECT_EQ(fast.screen.pen_y(), plain.screen.pen_y());
        EXPECT_EQ(fast.screen.previous().outcode, plain.screen.previous().outcode);
        EXPECT_EQ(fast.screen.previous().point, plain.screen.previous().point);
    }
}

TEST(CutterBand, AfterAModeSwitchTheBandTakesTheNewMapping)
{
    // The same band drawn once the screen has gone from 640 x 480 to 640 x 200 pixels, and by a
    // band that only ever knew the second mode: the same pixels.
    const vorl::Transform view{{0.9f, 0.2f, 0.0f, -0.2f, 0.9f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.3f, -0.1f, 0.0f}};
    ScreenRig switched, fresh;
    plot::BandCircles band, fresh_band;
    band.draw_segment(switched.screen, view, {0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, 0.8f);
    // The screen was cleared: the plotter lets the band know, as here.
    switched.screen.set_graphics_mode(plot::mode_cga_mono);
    band.forget();
    fresh.screen.set_graphics_mode(plot::mode_cga_mono);
    band.draw_segment(switched.screen, view, {1.0f, 0.5f, 0.0f}, {2.0f, -0.5f, 0.0f}, 0.8f);
    fresh_band.draw_segment(fresh.screen, view, {1.0f, 0.5f, 0.0f}, {2.0f, -0.5f, 0.0f}, 0.8f);
    EXPECT_GT(fresh.surface.lit_pixels(), 100);
    EXPECT_EQ(switched.lit(0, 0, 639, 199), fresh.lit(0, 0, 639, 199));
}

// A surface that tells how many of the band's lines could be passed by as changing nothing, or
// that draws every line pixel by pixel: the picture must be the same either way.
class SettledCounter : public plot::HeadlessSurface {
public:
    explicit SettledCounter(bool settles) : HeadlessSurface(plot::adapter_vga, "", false), settles_(settles) {}
    void write_layer_lines(plot::Layer layer, const int* xy, std::size_t count) override
    {
        if (!settles_) {
            Surface::write_layer_lines(layer, xy, count);
            return;
        }
        for (std::size_t k = 1; k < count; ++k)
            passed_by += layer == plot::Layer::band && band_settled(xy[2 * k - 2], xy[2 * k - 1], xy[2 * k], xy[2 * k + 1]);
        HeadlessSurface::write_layer_lines(layer, xy, count);
    }
    long passed_by = 0;

private:
    bool settles_;
};

TEST(CutterBand, LinesPassedByOverWhatIsDrawnLeaveThePictureAsDrawingThemWould)
{
    // A tight spiral of short feed moves with its band, the path over it, and now and then a
    // dashed rapid across both, whose gaps write the background back over path and band.
    std::ostringstream echo;
    SettledCounter skipping(true), drawing(false);
    plot::Keyboard keys_a = plot::Keyboard::from_text("", echo, false);
    plot::Keyboard keys_b = plot::Keyboard::from_text("", echo, false);
    plot::Screen fast(skipping, keys_a), plain(drawing, keys_b);
    plot::BandCircles band_a, band_b;
    const vorl::Transform view{{0.9f, 0.2f, 0.0f, -0.2f, 0.9f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.3f, -0.1f, 0.0f}};
    for (plot::Screen* screen : {&fast, &plain})
        screen->graphics_start();
    Vec3 from{0.0f, 0.0f, 0.0f};
    for (int k = 1; k <= 6000; ++k) {
        const double turn = 0.02 * k;
        const Vec3 to{static_cast<Real>(0.0004 * k * std::cos(turn)), static_cast<Real>(0.0004 * k * std::sin(turn)),
                      0.0f};
        const bool rapid = k % 700 == 0;
        for (auto [screen, band] : {std::pair{&fast, &band_a}, std::pair{&plain, &band_b}}) {
            Vec3 a, b;
            vorl::xf_apply(view, from, a);
            vorl::xf_apply(view, rapid ? Vec3{-to[0], to[1], 0.0f} : to, b);
            if (rapid) {
                screen->move_to(a);
                screen->draw_to(b, true);
                band->forget();
            } else {
                band->draw_segment(*screen, view, from, to, 0.6f);
                screen->move_to(a);
                screen->draw_to(b);
            }
        }
        from = to;
    }
    EXPECT_GT(skipping.passed_by, 10000) << "the test draws over its own band";
    EXPECT_EQ(drawing.passed_by, 0);
    long band = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(skipping.pixel(x, y), drawing.pixel(x, y)) << x << "," << y;
            band += skipping.pixel(x, y) == band_pixel;
        }
    EXPECT_GT(band, 1000);
    EXPECT_EQ(fast.pen_x(), plain.pen_x());
    EXPECT_EQ(fast.pen_y(), plain.pen_y());
}

TEST(CutterBand, AlongFeedMovesOnlyAndWholeAgainAfterARapidCrossedIt)
{
    // A feed move up to B (-3, -2), rapids out to C (-1, -2) and back, a feed move left to
    // (-4, -2), with a cutter of 1: radius 0.5, 32 pixels; away from the axes at the origin. The
    // circle at B meets the rapids at x -2.5, pixel (159, 376), their 32nd pixel either way, a dark
    // one of their dashes; the feed move after them draws that circle again.
    ClFile file;
    file.from(1, {{-3.0f, -3.0f, 0.0f}});
    file.gto(2, {{-3.0f, -2.0f, 0.0f}});
    file.post(vorl::cl::subtype_dashed, 3);
    file.gto(4, {{-1.0f, -2.0f, 0.0f}});
    file.post(vorl::cl::subtype_dashed, 5);
    file.gto(6, {{-3.0f, -2.0f, 0.0f}});
    file.gto(7, {{-4.0f, -2.0f, 0.0f}});
    file.end(8);
    PlotterRig rig(file, "\n");
    plot::plot_options(rig.plotter, {"/CU1"});
    plot::prepare_viewer(rig.plotter, rig.dir.path("part.CLF"));
    plot::plot_run(rig.plotter);
    EXPECT_EQ(rig.surface.finished_pixel(159, 376), band_pixel) << "the circle at B, whole again";
    // No band along the rapids: neither their outline at y -1.5 (x -1.5 is pixel 223, y 341)
    // nor the circle at C, which reaches x -0.5 at pixel 287.
    EXPECT_EQ(rig.surface.finished_pixel(223, 341), 0);
    EXPECT_EQ(rig.surface.finished_pixel(287, 376), 0);
    // The feed moves' bands are there: the last circle at x -4.5 (pixel 30), and the outline of
    // the move up at x -2.5 (pixel 159), at y -2.75 (pixel 427).
    EXPECT_EQ(rig.surface.finished_pixel(30, 376), band_pixel);
    EXPECT_EQ(rig.surface.finished_pixel(159, 427), band_pixel);
}

// Both names are made from the CL file's path by changing its extension. The rig writes only the
// CL file, so each option reports its own missing file on one line, and prepare_viewer returns
// without waiting for a key.
TEST(ViewerRun, MissingFilesBesideTheClFileGetOneLineEachAndThePlotGoesOn)
{
    ClFile file;
    file.gto(1, {{1.0f, 1.0f, 0.0f}});
    file.end(2);
    PlotterRig rig(file, "");
    plot::plot_options(rig.plotter, {"/GE", "/CU"});
    const std::string cl = rig.dir.path("part.CLF");
    plot::prepare_viewer(rig.plotter, cl);
    EXPECT_EQ(rig.out.str(),
              " GEOMETRY NOT DRAWN: " + rig.dir.path("part.CAN") + " (CANON DATA FILE CANNOT BE OPENED)\n" +
                  " CUTTER BAND NOT DRAWN: " + rig.dir.path("part.PRO") + " (PROGRAM DATA FILE CANNOT BE OPENED)\n");
    // Without /FT no matrix is derived from the extents, so the flag stays down even though both
    // viewer options were read.
    EXPECT_FALSE(rig.plotter.state.options.given);
}

} // namespace
