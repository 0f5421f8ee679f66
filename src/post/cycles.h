// Cycles: CYC and CCO, and each hole while a cycle is on, as a canned cycle block or expanded
// into moves for a controller without canned cycles.
#pragma once

#include "cl_input.h"
#include "cl_record.h"

#include <vector>

namespace vorl::post {

struct Post;
struct Cycle;

void post_cycle_on(Post& post, const cl::ClRecord& record);  // CYC
void post_cycle_off(Post& post, const cl::ClRecord& record); // CCO

// One hole at the CL point; its Z is the retract plane.
bool post_hole(Post& post, const Point& hole);

// The moves of one hole after the tool stands at the retract plane: feed to a depth, rapid to
// a height, dwell, spindle reversed and back.
struct HoleMove {
    enum class Kind { feed, rapid, dwell, reverse_spindle, restore_spindle } kind;
    double value; // Z, or seconds for a dwell
};

// The expansion of one hole of the cycle, from the retract plane r. clearance: how far above
// the depth reached before a peck starts again.
std::vector<HoleMove> hole_moves(const Cycle& cycle, double r, double clearance);

} // namespace vorl::post
