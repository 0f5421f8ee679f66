// The plot state and the stages of ORBISCO: driver, options, plot run, end-of-plot report, menu.
#pragma once

#include "cl_record.h"
#include "error_reporter.h"
#include "parameter_file.h"
#include "record_file.h"
#include "screen.h"
#include "vector_lib.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::plot {

class Keyboard;
class Surface;
struct ViewerData;

constexpr int highest_isn = 32767;

// Which ISNs are drawn, and which were met.
struct IsnWindow {
    int plot_count = 0; // while 0 or less a plot-matrix record replaces the plot matrix
    int first_seen = 0; // the ISN of the first record read in the run
    int highest_seen = 0;
    int minimum = 0;
    int maximum = highest_isn;
};

// The smallest and largest coordinates of the motion points. They start as the origin with
// the first-point flag set, so the origin always lies inside them and the recommendations
// cover it.
struct Extents {
    Vec3 smallest{};
    Vec3 largest{};
    bool first_point = true;
};

// The plot parameters of the menu, kept from one pass to the next.
struct MenuParameters {
    Vec3 centre{};
    Real scale = 1.0f;
    Real xy_rotation = 0.0f;
    Real yz_rotation = 0.0f;
    Real zx_rotation = 0.0f;
};

// The command-line plot parameters.
struct PlotOptions {
    Vec3 position{};                      // PX, PY, PZ
    Vec3 scales{1.0f, 1.0f, 1.0f};        // SX, SY, SZ
    Real xy = 0.0f, yz = 0.0f, zx = 0.0f; // degrees
    int minimum_isn = 0;                  // MN
    int maximum_isn = 0;                  // MX
    bool given = false;
    // What the viewer adds to the design's picture, each off unless asked for.
    bool fit = false;            // FT: scale and position from the part's extents
    bool geometry = false;       // GE: the canon's geometry under the path
    bool cutter_band = false;    // CU: the band the cutter sweeps
    Real cutter_diameter = 0.0f; // CUd; 0 takes the cutters of the program data file
    Real y_factor = 1.0f;        // FT: the plot matrix's y row times this, for equal pixel scales
};

// The plot state of the run: what persists from plot to plot.
struct PlotState {
    cl::ClRecord area; // the record area of the CL reader
    Transform plot_matrix{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    IsnWindow isn;
    Extents extents;
    bool draw = true;          // motions draw (on) or only move the pen (off)
    bool switched_off = false; // PLT/OFF holds the pen up until PLT/ON or a plot matrix
    bool dashed_next = false;  // the next motion segment is dashed
    int cycle_type = 0;        // 0 none, 2, 3, 4, 5 or 15
    Vec3 current_point{};
    Vec3 current_image{};
    MenuParameters menu;
    PlotOptions options;
};

// ORBISCO's program-wide record: the plot state and everything it reads, draws and writes
// through, created once by the driver.
struct Plotter {
    Plotter(Surface& surface, Keyboard& keys, std::ostream& out);

    PlotState state;
    Surface& surface;
    Keyboard& keys;
    Screen screen;
    ErrorReporter errors;
    ParameterFile parameters;
    RecordReader cl_file;
    std::ostream& out;
    // What the viewer's options read beside the CL file; nothing until they are read.
    std::shared_ptr<ViewerData> viewer;
    // Ends the program with its return code; the platform's (which shows "Return code")
    // unless a test puts another in.
    std::function<void(int)> end_program;

    // Ends the run; a picture or a PPLOT.TEM line that could not be written is reported
    // first and makes the status 1.
    [[noreturn]] void end(int status);
    bool report_lost_output();
    // The pause of a failure: the text, one line read, a reply of two or more characters run
    // as a command line.
    void pause(std::string_view text);
    // Shows the question, reads one key with echo and ends the line.
    int ask_key(std::string_view question);
};

// The whole program on its arguments (argv[1] the CL data file, later "/" arguments the
// options); returns only through end_program.
[[noreturn]] void run_orbisco(Plotter& plotter, const std::string& cl_file_name,
                              const std::vector<std::string>& arguments);

// The banner, with the line of the graphics mode in use when with_mode is set.
void print_banner(Plotter& plotter, bool with_mode);

// Reads the options among the arguments (the first, the CL file name, is never one) into the
// state's options; illegal options and values are reported and skipped.
void plot_options(Plotter& plotter, const std::vector<std::string>& arguments);
// The plot matrix of the options, written to the parameter file; sets the ISN window.
void command_line_plot_matrix(Plotter& plotter);

// A REAL from a fixed field of the given width (blanks ignored, a value without a point
// taking the implied decimals), as a formatted read takes it; nothing when the text is not
// a number.
std::optional<Real> read_real_field(std::string_view text, int width, int implied_decimals);

// The rotations of the plane by d degrees, composed onto m (the rotation applied after m).
void rotate_xy(Transform& m, Real degrees);
void rotate_yz(Transform& m, Real degrees);
void rotate_zx(Transform& m, Real degrees);
// Rotation part diag(scales), translation t, then the XY, YZ and ZX rotations that are not 0.
Transform plot_matrix_from(const Vec3& scales, const Vec3& translation, Real xy, Real yz, Real zx);
// One row of the plot matrix as the parameter file shows it: the row of the rotation part and
// the row's translation, 10 columns and 5 decimals each.
std::string matrix_row(const Transform& m, int row);

// The CL records from the current position to the end record, drawn.
void plot_run(Plotter& plotter);
// The end of a picture: axes, border and key, the reports.
void plot_finish(Plotter& plotter);

// Between plots: keep the plot or edit its parameters, then the plot matrix and graphics mode.
void parameter_menu(Plotter& plotter);
// The value prompt: the label and value shown; the value kept or replaced. False when the
// input has ended (the value is then unchanged).
bool value_prompt(Plotter& plotter, std::string_view label, Real& value);

} // namespace vorl::plot
