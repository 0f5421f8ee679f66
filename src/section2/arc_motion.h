// Circular motion in chords: the arc generator, the circle record, polar angles and ARC.
#pragma once

#include "canon.h"
#include "cl_record.h"
#include "types.h"
#include "vector_lib.h"

namespace vorl::sec2 {

struct Section2;

// 2 pi as the angles of a full turn are added and compared; results depend on these values.
constexpr Real full_turn = 6.283185f;
constexpr Real polar_turn = 6.2831855f; // lifts a negative polar angle into 0 .. 2 pi

// A motion that would take more steps than this is refused: no arc or helix runs without end.
constexpr int max_arc_steps = 200000;

// Circle data as the canon keeps it: centre, unit axis, radius.
struct Circle {
    Vec3 centre{};
    Vec3 axis{0.0f, 0.0f, 1.0f};
    Real radius = 0.0f;
};

// The circle of a canon entry of type 0x0210 (the caller has checked the type).
Circle circle_of(const CanonEntry& entry);

// The polar angle of (x, y) from +X toward +Y, from 0 up to 2 pi; 0.0 at the origin.
Real polar_angle(Real x, Real y);

// One type 3 record: centre, axis and radius; through the output transformation while TRA is on.
void write_circle_record(Section2& run, const Circle& circle);

// The points of one motion, written as they come in records of at most 85 points: the first of
// subtype 5, every later one of subtype 6 (a continuation).
class MotionPoints {
public:
    explicit MotionPoints(Section2& run);
    // Records p as the tool position; a full record is written at once.
    void add(const Vec3& p);
    // Writes the open record when it holds a point.
    void finish();

private:
    Section2& run_;
    int index_ = 1; // the next REAL slot of the record under construction
};

// Lays the arc of the circle from start to end (radians) out in chords whose height stays within
// tol, the cutter offset by k (-1, 0 or +1) times its radius, and writes the circle record and
// the points. The circle's radius becomes the offset radius; a radius below tol lowers tol (the
// caller's value, for the contouring drive the run's point_tolerance); start ends past the last
// point. sense is CLW, CCW or any other word (the sign of end - start then decides). Reports
// "ARC GENERATION FAILED " and answers false when the part surface is too steep for the circle,
// the offset radius is not positive, tol is not positive or the arc has too many chords; records
// written before a failure stay.
bool arc_generate(Section2& run, Real& tol, Real& start, Real& end, Real k, Circle& circle, Token sense);

// ARC/tol, [sense,] start [, end] [, modifier, plane], side, circle. Always takes the statement:
// after "BAD INPUT DATA", a reader's message or "ARC GENERATION FAILED " as after an arc laid out.
bool arc_statement(Section2& run);

} // namespace vorl::sec2
