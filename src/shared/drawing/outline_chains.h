// Closed outlines of a drawing: its curves joined end to end where their ends meet, in chords.
#pragma once

#include "drawing.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vorl::drawing {

// A curve between two of the drawing's points, by their numbers (the same at both ends for one
// closed on itself).
struct PieceEnds {
    int from = -1, to = -1;
};

struct ChainStep {
    std::size_t piece = 0;
    bool reversed = false; // run from its `to` point to its `from` point
};

// The pieces joined at their points: a walk round every group of pieces joined to each other
// whose points each join exactly two, from the group's first piece on; the points of the other
// groups where one piece ends (dangling) or three or more meet (branches), as met group by group.
struct PieceChains {
    std::vector<std::vector<ChainStep>> closed;
    std::vector<int> dangling, branches;
};
// The points are numbered 0 to point_count - 1.
PieceChains chain_pieces(const std::vector<PieceEnds>& pieces, std::size_t point_count);

// A closed polygon: its last point joins its first.
using Polygon = std::vector<Vec2>;

// Chords beyond this many points in all are a drawing no outline check needs, and a bound on
// the memory it takes.
constexpr std::size_t most_outline_points = 2'000'000;

// Every closed chain of the entities (points skipped): lines, arcs and splines (fitted as the
// part program holds them) whose ends meet within the shared point tolerance, circles and
// closed splines each on their own, every curve in chords that stand off it by at most
// chord_tolerance. The fault says where an end meets nothing or three curves meet; a spline
// left out says why in the warnings.
struct Outlines {
    std::vector<Polygon> polygons;
    std::vector<std::string> warnings;
    std::string fault;
};
Outlines closed_outlines(const std::vector<Entity>& entities, double chord_tolerance);

} // namespace vorl::drawing
