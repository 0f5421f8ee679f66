// The post processor's program-wide record: options, dialect, the machine as the CL data has
// set it, the G-code file, the summary figures and the warnings.
#pragma once

#include "cl_input.h"
#include "cutter_table.h"
#include "gcode_writer.h"
#include "problem.h"
#include "vocabulary.h"

#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace vorl::post {

struct Dialect;

enum class Units { mm, inch };

struct Options {
    std::string dialect = "linuxcnc";
    Units units = Units::mm;
    std::optional<std::string> output;
    std::optional<double> feed; // for feed moves before the CL data sets one
    bool line_numbers = false;
    bool summary = false;
    // How far the controller may round a corner off the path (G64 P); none given: a hundredth of
    // a millimetre or half a thousandth of an inch. blend_exact: every corner exact (G61).
    std::optional<double> blend;
    bool blend_exact = false;
    // Runs of CL points that no circle record covers are posted as arcs where one stays within
    // this of every point and chord; 0: every point a block. A negative value: the post tolerance.
    double arc_fit = -1.0;
    double rapid = 5000.0;          // per minute, for the summary
    double tool_change_time = 10.0; // seconds, for the summary
    // The CL data files, posted one after the other into one program.
    std::vector<std::string> inputs;
};

enum class CycleKind { drill, peck, counterbore, tap, bore };

struct Cycle {
    CycleKind kind = CycleKind::drill;
    double depth = 0.0;
    std::optional<double> feed;
    double peck = 0.0;
    double dwell = 0.0;
    double pitch = 0.0;
    int isn = 0;
};

// The box round a set of points.
struct Extents {
    bool any = false;
    Point low{}, high{};
    void extend(const Point& p);
};

// What the summary adds up.
struct Summary {
    double cut_length = 0.0;
    double rapid_length = 0.0;
    double cut_minutes = 0.0;
    double dwell_seconds = 0.0;
    int tool_changes = 0;
    std::vector<int> tools;
    Extents extents;     // of every move
    Extents cut_extents; // of the cutting moves (feed moves, arcs, holes below their plane)
    void extend(const Point& p) { extents.extend(p); }
    // A point the tool cuts at: in both boxes.
    void extend_cut(const Point& p)
    {
        extents.extend(p);
        cut_extents.extend(p);
    }
};

enum class Spindle { off, clockwise, counter_clockwise };

// A tool the CL data names (LTL, TNO) and the cutter it cuts with: the CUTR in force at the first
// motion after it (the CL data holds no CUTR; the .PRO beside it does). None: no .PRO, no CUTR
// there, or no motion after it.
struct NamedTool {
    int tool = 0;
    std::optional<CutterChange> cutter;
};

struct Post {
    Options options;
    const Dialect* dialect = nullptr;
    Vocabulary vocabulary;
    GcodeWriter out;
    double tolerance = 0.001;

    // The machine as the CL data has set it.
    std::optional<double> feed;  // FED in force
    std::optional<double> speed; // SPN speed
    Spindle spindle = Spindle::off;
    bool spindle_resume = false; // stopped for a tool change: turns again at the next motion
    bool coolant = false;
    // The file's last word for the spindle was M5, for the coolant M9: the end need not repeat it.
    bool spindle_said_off = false;
    bool coolant_said_off = false;
    std::optional<int> length_offset; // the G43 H in force
    bool rapid_next = false;      // the next motion segment is rapid
    std::optional<Cycle> cycle;   // CYC ... CCO
    bool cycle_block_out = false; // the canned cycle block of this cycle is in force in the file
    bool preamble_out = false;
    bool ended = false;            // the program end (M2) is written
    std::optional<Point> position; // where the tool is, exactly as the CL data says

    // The CUTR statements of the .PRO beside the CL data, by ISN; empty without one.
    std::vector<CutterChange> cutters;
    // Every naming of a tool in the CL data's order. The first pass finds each one's cutter; the
    // second, given the first's list, reads it for the comment before each tool change.
    std::vector<NamedTool> named_tools;
    std::size_t tools_named = 0;  // in this pass
    bool cutter_awaited = false;  // a tool is named and no motion has come since
    bool motion_seen = false;
    std::optional<CutterChange> first_cutter; // in force at the first motion

    std::optional<std::string> title; // the PNO text that opens the CL data, for the header
    int title_isn = 0;

    // Several CL files joined: the one being posted, and the tool its LTL left loaded. A file
    // that another follows ends no program; one after the first starts where the last left the
    // tool, so it goes up and across to its first point (see join.h).
    std::size_t file = 0;
    bool last_file = true;
    std::string file_label;         // "B.CLF: " before an ISN in messages; empty for one file
    std::optional<int> tool_loaded; // by the last LTL
    std::optional<int> tool_kept;   // loaded when this file started, until it names a tool
    std::optional<double> clearance; // of the joint before this file's first motion
    std::vector<Summary> after_file; // the summary as each file ended, for its own figures
    std::ostream* messages = nullptr; // the warnings; none on the first of the two passes
    Summary summary;
    Problem error; // the first error: posting stops
    std::set<std::tuple<std::size_t, int, std::string>> warned; // file, ISN, word

    int isn = 0; // of the record being posted
    // One warning line for each ISN and word.
    void warn(const std::string& word, const std::string& text);
    bool fail(const std::string& text);
    // True when the number format holds the value; otherwise the error naming `what` (the word
    // and its part: "FED", "a motion point's X"), for a damaged or mistyped CL file is refused,
    // never posted clamped.
    bool holds(double value, const std::string& what);
};

} // namespace vorl::post
