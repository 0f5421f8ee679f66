// What the plotter adds for a programmer checking a path: fitting the part, the canon's
// geometry under the path and the band the cutter sweeps. None of it acts unless asked for.
#pragma once

#include "cutter_table.h"
#include "plotter.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl {
class Canon;
}

namespace vorl::plot {

enum class ViewerOption { fit, geometry, cutter_band };

// "/FT", "/GE" and "/CU" by the option's first three characters.
std::optional<ViewerOption> viewer_option(std::string_view name);
// Takes the option (text as the option reader holds it, a "." appended to a value without one);
// false when its value is not one it takes (/FT and /GE take none, /CU a diameter above 0).
bool take_viewer_option(PlotOptions& options, ViewerOption option, std::string_view text);

// The extents of the motion points of a CL data file, as the end-of-plot report gathers them
// (the origin included, start points not widening them); with a band radius (by ISN) the band
// of every feed move widens them in x and y too. Nothing when the file cannot be read.
std::optional<Extents> part_extents(const std::string& cl_file_name, const std::function<Real(int)>& band_radius = {});
// The pixels a plot unit takes along x over those it takes along y in a mode's picture: the
// 9.95 by 7.0 plot units of the window fill 640 x 480 pixels, so 0.939004 at 640 x 480.
double pixel_aspect(const Viewport& viewport);
// One scale for all axes that fits the extents into the window with the report's 8.9 by 7.0
// plot units and 5 % to spare, the y row of the plot matrix then multiplied by the aspect so
// that a unit of the part takes as many pixels in y as in x; the part's centre as the plot
// position.
void fit_options(PlotOptions& options, const Extents& extents, double aspect);

// The named geometry of a canon, ready to be drawn through any plot matrix.
struct GeometryItem {
    enum class Kind { point, line, circle, pattern, spline };
    Kind kind = Kind::point;
    std::string name;
    std::vector<Vec3> points; // a point, a pattern's points, a line's point and direction
                              // (second), a circle's centre, axis and (radius, 0, 0), a spline's curve
};

// The items of the canon data file; message set when the file cannot be used.
std::vector<GeometryItem> geometry_of_canon_file(const std::string& path, std::string& message);
std::vector<GeometryItem> geometry_of_canon(const Canon& canon);
// A name key as the program writes it ("P12"); empty for a name the program made up.
std::string symbol_name(Token key);

// Draws the items on the screen's geometry layer, under the path.
void draw_geometry(Screen& screen, const Transform& plot_matrix, const std::vector<GeometryItem>& items);

// The band of the feed moves in part coordinates: for each segment the two outlines at the
// radius on either side in the XY plane and the circle at each end, drawn on the band layer.
class BandCircles {
public:
    // The end circles are polygons of this many sides.
    static constexpr std::size_t circle_sides = 36;

    BandCircles();
    void draw_segment(Screen& screen, const Transform& plot_matrix, const Vec3& from, const Vec3& to, Real diameter);
    // The screen was cleared, or a dashed line may have crossed the last circle: the next
    // segment draws its start circle again.
    void forget() { last_drawn_ = false; }

private:
    std::array<Real, circle_sides> cosines_{};
    std::array<Real, circle_sides> sines_{};
    // The corners' offsets from the centre for the radius of the last circle, and their pixels
    // under the plot matrix, the screen and its mode switches they were prepared for.
    Real offsets_radius_ = 0.0f;
    const Screen* corners_screen_ = nullptr;
    Transform corners_matrix_{};
    long corners_mode_switches_ = 0;
    std::array<CornerOffset, circle_sides + 1> offsets_{};
    CornerPixels corners_;
    // The outlines' ends: the radius to the left and the right of the motion.
    CornerPixels sides_;
    // The end circle of the last segment drawn, which the next segment of a path starts on.
    bool last_drawn_ = false;
    Vec3 last_centre_{};
    Real last_diameter_ = 0.0f;
    Transform last_matrix_{};
};

// What the plotter keeps for the viewer's options during a run.
struct ViewerData {
    std::string cl_file_name;
    std::vector<GeometryItem> geometry;
    std::vector<CutterChange> cutters;
    BandCircles band_circles;
    bool band = false; // a band to draw: /CU with a diameter, or cutters found
};

// Reads what the options ask for beside the CL file (the fit, the .CAN, the .PRO), printing a
// line for each file that cannot be used; the plot goes on without it. Gives the window its
// title. Before the command-line plot matrix is built.
void prepare_viewer(Plotter& plotter, const std::string& cl_file_name);
// The geometry under a picture about to be drawn (at its start and after each mode switch).
void draw_viewer_layers(Plotter& plotter);
// Before a motion segment is drawn: its band, when asked for and the segment is no rapid move.
void band_for_segment(Plotter& plotter, const Vec3& from, const Vec3& to, bool rapid);
// A title record: the window's title shows it.
void show_title(Plotter& plotter, const std::string& title);

} // namespace vorl::plot
