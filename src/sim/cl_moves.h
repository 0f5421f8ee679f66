// The moves of a CL data file for the simulation: straight and circular, rapid or at a feed, each
// with the cutter in force at its ISN.
#pragma once

#include "cl_record.h"
#include "cutter_table.h"
#include "record_file.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorl::sim {

using Point = std::array<double, 3>;

// The cutter: radius and corner radius (0 a flat end mill, the radius a ball end, between a bull
// nose).
struct Cutter {
    double radius = 0.0;
    double corner = 0.0;
};

struct Move {
    int isn = 0;
    bool rapid = false;
    double feed = 0.0; // per minute; 0 when none is set
    Point from{};
    Point to{};
    // An arc about (cx, cy) in a plane parallel to XY from `start` turning by `sweep` radians
    // (positive counter-clockwise), the height going linearly from from[2] to to[2].
    bool arc = false;
    double cx = 0.0, cy = 0.0, radius = 0.0, start = 0.0, sweep = 0.0;
    Cutter cutter;
    int file = 0; // which of the CL data files cut in turn
};

// Where the file before left the tool, for a file cut after it: the joined program goes up at
// rapid to the clearance, across to above the file's first point, and down to it.
struct JoinFrom {
    Point at{};
    std::optional<Cutter> cutter; // the tool of the file before: it goes up, and runs on
    double clearance = 0.0;
};

// Reads the file's moves in order, a batch at a time, so that the moves held stay few whatever
// the size of the file.
class MoveReader {
public:
    // The cutters of the program data file, or the one given on the command line (which then
    // holds for every move).
    // `file` marks the moves; `isn_prefix` goes before "ISN" in the messages ("B.CLF: " when
    // several files are cut in turn); `join` is the way in from the file before, if any.
    bool open(const std::string& cl_path, const std::vector<CutterChange>& cutters, std::optional<Cutter> given,
              int file = 0, const std::string& isn_prefix = "", std::optional<JoinFrom> join = std::nullopt);
    // Appends up to `most` moves; false at the end of the data or on a failure (message() says).
    bool next(std::vector<Move>& moves, std::size_t most);
    const std::string& message() const { return message_; }
    bool failed() const { return !message_.empty(); }
    // A move with no cutter in force was met (its ISN), and such moves are skipped.
    int first_isn_without_cutter() const { return no_cutter_isn_; }
    // The smallest radius of a cutter that moved sideways at a feed; 0 when none did. A drill
    // goes straight down and up: what it reaches is its hole, not the walls beside it.
    double smallest_milling_radius() const { return milling_radius_; }
    // Where the tool is after the moves read, and the cutter it has there.
    const std::optional<Point>& position() const { return position_; }
    std::optional<Cutter> last_cutter() const { return last_cutter_; }
    // The highest motion point read; none before the first.
    const std::optional<double>& highest() const { return highest_; }

private:
    bool fail(const std::string& why);
    bool read(cl::ClRecord& r);
    void control(const cl::ClRecord& r);
    void post_record(const cl::ClRecord& r);
    void motion(const cl::ClRecord& r, std::vector<Move>& moves);
    Move move_of(const Point& from, const Point& to, int isn, bool rapid) const;
    void go_to(const Point& p, int isn, bool rapid, std::vector<Move>& moves);
    void hole(const Point& p, int isn, std::vector<Move>& moves);
    std::optional<Cutter> cutter_for(int isn);

    std::string path_;
    RecordReader file_;
    std::vector<CutterChange> cutters_;
    std::optional<Cutter> given_;
    int records_ = 0;
    bool ended_ = false;
    std::string message_;
    int no_cutter_isn_ = 0;
    double milling_radius_ = 0.0;
    int file_index_ = 0;
    std::string isn_prefix_;
    std::optional<JoinFrom> join_;
    std::optional<Cutter> last_cutter_;
    std::optional<Cutter> carried_; // the tool the file before left in the spindle
    std::optional<double> highest_;

    std::optional<Point> position_;
    bool rapid_next_ = false;
    double feed_ = 0.0;
    std::optional<double> cycle_depth_; // a drilling cycle is on: each point is a hole this deep
    double cycle_feed_ = 0.0;
    struct CircleMark {
        double cx, cy, radius;
    };
    std::optional<CircleMark> circle_; // the circle record before the motion being read
    bool continuing_circle_ = false;   // continuation records go on along the same circle
    bool circle_read_ = false;         // the record just read was a circle record
    bool tilted_ = false;              // the last TRA matrix turns Z away
};

} // namespace vorl::sim
