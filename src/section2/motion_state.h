// The motion state every motion statement shares, the statements that set it, and recording and
// placing tool positions.
#pragma once

#include "types.h"
#include "vector_lib.h"
#include "vocab_codes.h"

namespace vorl {
struct ErrorReporter;
namespace cl {
struct ClRecord;
}
} // namespace vorl

namespace vorl::sec2 {

struct Section2;

struct Cutter {
    Real diameter = 0.0f;      // D
    Real corner_radius = 0.0f; // R
    Real height = 0.0f;        // H
};

// One record for the whole run, initialised once before the first statement record and never
// reset: every statement sees what the statements before it left.
struct MotionState {
    Transform transform = identity_transform(); // output transformation of TRA
    bool transform_active = false;
    Cutter cutter;
    Vec3 last_output_point{};                 // after the output transformation; undefined until a point is recorded
    Vec3 tool_position{0.0f, 0.0f, 0.0f};     // tool tip, untransformed
    Vec3 forward_direction{1.0f, 0.0f, 0.0f}; // the last move vector, or what IDV/IDP set
    Vec3 tool_axis{0.0f, 0.0f, 1.0f};         // no statement changes it
    Vec3 ps_normal{0.0f, 0.0f, 1.0f};
    Real ps_distance = 0.0f; // the part surface is ps_normal . x = ps_distance
    Token ps_modifier = code::to;
    Real ds_thick = 0.0f;
    Real cs_thick = 0.0f;
    Real ps_thick = 0.0f;

    static Transform identity_transform()
    {
        Transform t;
        mat_identity(t.rotation);
        vec_zero(t.translation);
        return t;
    }
};

// Stored beside the motion state. No statement sets them; the arc generator may lower
// point_tolerance, and the lowered value then holds for the rest of the run.
struct Tolerances {
    Real max_step = 1.0f;          // sub-steps of the spline engine
    Real point_tolerance = 0.001f; // two positions closer than this are one
};

// The initial values of a run.
void initialise_motion_state(MotionState& state, Tolerances& tolerances);

// A move shorter than this leaves the direction of travel as it was.
constexpr Real zero_move_length = 5.0e-6f;

// Makes q the tool position and puts the point as it is output (transformed while TRA is on)
// into reals index .. index + 2 of the record under construction. Returns index + 3.
int record_tool_position(MotionState& state, cl::ClRecord& record, int index, const Vec3& q);

// One motion record (type 5, subtype 5) of the single tool position q, written and listed.
void write_tool_move(Section2& run, const Vec3& q);

// Keeps p's x and y and finds its z so that the cutter stands on the part surface. Reports
// "PART SURFACE CALCULATION FAILED " and answers false when the part surface is vertical.
bool place_on_part_surface(const MotionState& state, Vec3& p, ErrorReporter& errors);

// The same for every point of one motion: the part surface, the tool axis and the cutter do not
// change while a motion is generated, so its system is solved once, for all of its points. Each
// point comes out as place_on_part_surface gives it.
class PartSurface {
public:
    explicit PartSurface(const MotionState& state);
    bool place(Vec3& p, ErrorReporter& errors) const;

private:
    Mat3 inverse_{};
    Real distance_ = 0.0f; // of the plane that the tool tip meets
    bool solvable_ = false;
};

// The statements that only change the motion state.
// Each takes the statement in run.statement, reports its own message on failure and always
// answers true.

// CUTR/d [, r [, h]]: the cutter; "IMPROPER CUTTER DEFINITION" leaves it unchanged.
bool cutr_statement(Section2& run);
// PS/plane: the part surface; "PART SURFACE ERROR" leaves it unchanged.
bool ps_statement(Section2& run);
// IDV/v and IDP/p (a name or three numbers): the direction of travel, toward v from the origin
// or toward p from the tool position.
bool idv_statement(Section2& run);
bool idp_statement(Section2& run);
// THK/p [, d [, c]]: stock on part, drive and check surfaces; "THK/ SYNTAX ERROR " keeps the
// values stored before the failure.
bool thk_statement(Section2& run);

} // namespace vorl::sec2
