// POC: a convex pocket cleared by inward offset loops, cut innermost first, with its feed records.
#pragma once

#include "types.h"
#include "vector_lib.h"

#include <array>
#include <vector>

namespace vorl::sec2 {

struct Section2;

constexpr int pocket_max_corners = 20;
constexpr int pocket_min_corners = 3;

// A pocket polygon with its wrap-around entries, so that every corner has a predecessor and a
// successor: entries 1 .. n + 3 are Pn-1, Pn, P1, P2, ..., Pn, P1.
struct PocketPolygon {
    int n = 0; // corners, 2 to 20 (a polygon shrinks to two corners when its edges collapse)
    std::array<Vec3, pocket_max_corners + 3> entries{};

    // Padded entry i, 1 .. n + 3.
    Vec3& entry(int i) { return entries[static_cast<std::size_t>(i - 1)]; }
    const Vec3& entry(int i) const { return entries[static_cast<std::size_t>(i - 1)]; }
    // Corner k, 1 .. n (entry k + 2).
    Vec3& corner(int k) { return entry(k + 2); }
    const Vec3& corner(int k) const { return entry(k + 2); }

    // Rebuilds the wrap-around entries from corners 1 .. n.
    void wrap();
};

// The seven numbers of the statement, in their order.
struct PocketData {
    Real stepover = 0.0f;        // finished once no wider than twice this
    Real roughing_offset = 0.0f; // between later loops, limited to stepover
    Real finish_offset = 0.0f;   // between the first and the second loop
    Real plunge_feed = 0.0f;
    Real rough_feed = 0.0f;
    Real finish_feed = 0.0f;
    Real boundary_offset = 0.0f; // 0.0: the first loop is the boundary itself
};

// One loop of the store: its number (1 the first, outermost) and its closed point list
// P1 .. Pn, P1.
struct PocketLoop {
    int number = 0;
    std::vector<Vec3> points;
};

// Every corner's turn has the normal of the turn at P1: no reflex corner, no repeated or
// collinear corners.
bool pocket_convex(const PocketPolygon& polygon);

// The polygon offset inward along each corner's bisector, by the distance of pass m: the cutter
// radius for m = 0, finish_offset for m = 1, roughing_offset (at most stepover) after that.
// False when a corner has no direction (a corner on its neighbour, or a straight or null angle).
bool offset_polygon(const PocketPolygon& from, int pass, const PocketData& data, Real diameter, PocketPolygon& to);

// Merges each edge that the offset turned around (it points against its edge before the offset)
// into its midpoint, in both polygons alike, until no edge is turned or two corners are left.
void merge_collapsed_edges(PocketPolygon& before, PocketPolygon& after);

// True when the polygon has two corners or fewer, when some edge other than the closing one has
// every other corner within 2 stepover of its line, or when its corners all lie on one another.
bool pocket_finished(const PocketPolygon& polygon, Real stepover);

// True when every corner of every loop keeps at least clearance (less tolerance) from each wall
// of the convex boundary, on its inner side.
bool pocket_within_walls(const PocketPolygon& boundary, const std::vector<PocketLoop>& loops, Real clearance,
                         Real tolerance);

// The loops of a convex boundary, outermost (loop 1) first. False when an offset fails or the
// loops would outnumber what the CL data file can hold (too_many is then set).
bool pocket_loops(const PocketPolygon& boundary, const PocketData& data, Real diameter, std::vector<PocketLoop>& loops,
                  bool& too_many);

// A feed record: type 2, subtype 39, the value as its one real; written at once.
bool write_feed_record(Section2& run, Real value);

// POC/s, r, f, fp, fr, ff, b, (a, b, c, d | plane), point, point, point [, point ...]. Reports
// its failures and always answers true; a failing statement writes nothing. A pocket narrower
// than the cutter is refused with "CUTTER TOO LARGE FOR POCKET ".
bool poc_statement(Section2& run);

} // namespace vorl::sec2
