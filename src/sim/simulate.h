// Cutting the height field with the moves, in bands of rows that threads take in turn, and the
// faults the moves make on the way: rapids into stock and cuts below the floor.
#pragma once

#include "cl_moves.h"
#include "height_field.h"

#include <optional>
#include <vector>

namespace vorl::sim {

// Where a fault was first met: the move's ISN and its deepest place.
struct FaultPlace {
    long move = -1; // the move's number in the run, to find the first one
    int isn = 0;
    Point at{};
    double depth = 0.0; // how far into the material, at the deepest place of the move
    int file = 0;       // the CL data file of the move, of those cut in turn
};

// A rapid move whose cutter reaches into material that is still there.
struct RapidFaults {
    long moves = 0; // how many rapid moves touch material
    std::optional<FaultPlace> first;
    std::vector<Point> marks; // places hit, for the picture (at most most_marks)
};

struct FloorFaults {
    long moves = 0;
    std::optional<FaultPlace> first;
    double lowest = 0.0;
};

struct CutSummary {
    std::optional<FaultPlace> lowest; // the lowest point where material was taken
    double cutting_minutes = 0.0;
    double cutting_length = 0.0;
    double length_without_feed = 0.0; // feed moves before any feed is set
    long moves = 0;
};

struct SimulationSettings {
    double tolerance = 0.01;      // depth a rapid may graze before it counts
    std::optional<double> floor;  // the table or fixture
    int threads = 1;
};

constexpr std::size_t most_marks = 20'000;

class Simulation {
public:
    Simulation(HeightField& field, const SimulationSettings& settings);
    // Cuts with a batch of moves in order.
    void run(const std::vector<Move>& moves);

    RapidFaults rapid;
    FloorFaults floor;
    CutSummary summary;

private:
    struct Band;
    void cut_band(Band& band, const std::vector<Move>& moves);

    HeightField& field_;
    SimulationSettings settings_;
    long moves_done_ = 0;
};

} // namespace vorl::sim
