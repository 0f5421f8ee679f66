// Motion state: initial values, recording tool positions through TRA, placing on the part surface.
#include "motion_state.h"

#include "cl_record.h"
#include "error_reporter.h"
#include "vocab_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using vorl::Real;
using vorl::Vec3;
using vorl::cl::ClRecord;
using vorl::sec2::MotionState;
using vorl::sec2::Tolerances;

// Checks the motion state by itself, without statements: its reset, the recording of tool
// positions in a record, and the lifting of a point onto the part surface. The recording tests
// keep one state and one record over several calls, so an expected direction depends on the
// position the call before it left. The placing tests start from a new state for each plane and
// cutter. This helper compares with zero tolerance unless told otherwise, so its callers here
// demand exact values.
void expect_vec(const Vec3& actual, const Vec3& expected, Real tolerance = 0.0f)
{
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}

TEST(MotionState, StartsFromTheInitialValuesEveryTime)
{
    MotionState state;
    Tolerances tolerances;
    // Spoil every field, then initialise as the driver does.
    state.transform.translation = {1, 2, 3};
    // An element off the diagonal: the comparison with the identity below fails if the reset
    // restores the diagonal alone.
    state.transform.rotation[1] = 5;
    state.transform_active = true;
    state.cutter = {1, 2, 3};
    state.tool_position = {4, 5, 6};
    state.forward_direction = {0, 1, 0};
    state.tool_axis = {1, 0, 0};
    state.ps_normal = {1, 0, 0};
    state.ps_distance = 7;
    state.ps_modifier = vorl::code::on;
    state.ds_thick = state.cs_thick = state.ps_thick = 0.5f;
    tolerances.max_step = 9;
    tolerances.point_tolerance = 0.5f;

    // One call resets both structures, the motion state and the separate tolerances.
    vorl::sec2::initialise_motion_state(state, tolerances);

    const vorl::Mat3 identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(state.transform.rotation, identity);
    expect_vec(state.transform.translation, {0, 0, 0});
    EXPECT_FALSE(state.transform_active);
    EXPECT_EQ(state.cutter.diameter, 0.0f);
    EXPECT_EQ(state.cutter.corner_radius, 0.0f);
    EXPECT_EQ(state.cutter.height, 0.0f);
    expect_vec(state.tool_position, {0, 0, 0});
    // The starting values fit together: travel along x, tool axis along z, and a part surface that
    // is the plane z = 0, with normal (0, 0, 1) and distance 0.
    expect_vec(state.forward_direction, {1, 0, 0});
    expect_vec(state.tool_axis, {0, 0, 1});
    expect_vec(state.ps_normal, {0, 0, 1});
    EXPECT_EQ(state.ps_distance, 0.0f);
    EXPECT_EQ(state.ps_modifier, vorl::code::to);
    EXPECT_EQ(state.ds_thick, 0.0f);
    EXPECT_EQ(state.cs_thick, 0.0f);
    EXPECT_EQ(state.ps_thick, 0.0f);
    EXPECT_EQ(tolerances.max_step, 1.0f);
    EXPECT_EQ(tolerances.point_tolerance, 0.001f);
}

TEST(RecordToolPosition, FillsThreeRealsAndTakesTheMoveAsDirection)
{
    MotionState state;
    ClRecord record;
    record.start(5, 5);

    // The third argument is the index of the first real to fill, counted from 1, and the result is
    // the next free index, so calls can be chained: 1, 4, 7, 10. The new state has its tool at the
    // origin, which makes the first move equal to the point.
    EXPECT_EQ(vorl::sec2::record_tool_position(state, record, 1, {1, 2, 3}), 4);
    expect_vec(state.tool_position, {1, 2, 3});
    expect_vec(state.forward_direction, {1, 2, 3}); // the move itself, not its unit vector
    expect_vec(state.last_output_point, {1, 2, 3});

    // The same point again: a zero move keeps the direction.
    EXPECT_EQ(vorl::sec2::record_tool_position(state, record, 4, {1, 2, 3}), 7);
    expect_vec(state.forward_direction, {1, 2, 3});

    // A move of 4.0E-6 is no move for the direction, but the tool is there.
    EXPECT_EQ(vorl::sec2::record_tool_position(state, record, 7, {1.000004f, 2, 3}), 10);
    expect_vec(state.forward_direction, {1, 2, 3});
    expect_vec(state.tool_position, {1.000004f, 2, 3});

    // The move is measured from the stored position (1.000004, 2, 3), so its x is exactly 0. Had
    // the tiny move before not updated the position, x would be about 0.000004 and this exact
    // comparison would fail.
    EXPECT_EQ(vorl::sec2::record_tool_position(state, record, 10, {1.000004f, 0, 3}), 13);
    expect_vec(state.forward_direction, {0, -2, 0});

    // The count goes up by two for each real, so twelve reals make 24.
    record.n = 24;
    const Real expected[] = {1, 2, 3, 1, 2, 3, 1.000004f, 2, 3, 1.000004f, 0, 3};
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(record.real(k), expected[k - 1]) << "real " << k;
}

TEST(RecordToolPosition, OutputTransformationTouchesOnlyTheRecord)
{
    MotionState state;
    // A quarter turn about Z, then a shift by (10, 0, 0): (1, 2, 3) goes to (8, 1, 3).
    state.transform.rotation = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // The rotation comes first: (1, 2, 3) turns to (-2, 1, 3) and the shift makes it (8, 1, 3).
    // Shifting first would give (-2, 11, 3).
    state.transform.translation = {10, 0, 0};
    ClRecord record;
    record.start(5, 5);

    // The matrix is already filled in, but it has no effect until transform_active is set.
    vorl::sec2::record_tool_position(state, record, 1, {1, 2, 3});
    EXPECT_EQ(record.real(1), 1.0f) << "inactive: the point as it is";
    EXPECT_EQ(record.real(3), 3.0f);

    state.transform_active = true;
    vorl::sec2::record_tool_position(state, record, 4, {1, 2, 3});
    EXPECT_EQ(record.real(4), 8.0f);
    EXPECT_EQ(record.real(5), 1.0f);
    EXPECT_EQ(record.real(6), 3.0f);
    // The last output point is the transformed one, while the tool position stays in part
    // coordinates.
    expect_vec(state.last_output_point, {8, 1, 3});
    expect_vec(state.tool_position, {1, 2, 3});

    // From (1, 2, 3) to (2, 2, 3) the move is (1, 0, 0). Between the transformed points (8, 1, 3)
    // and (8, 2, 3) it would be (0, 1, 0), so this tells the two apart.
    vorl::sec2::record_tool_position(state, record, 7, {2, 2, 3});
    expect_vec(state.forward_direction, {1, 0, 0}); // measured between untransformed points
}

struct SurfaceCase {
    const char* what;
    Vec3 normal;
    Real distance, thick, diameter, corner;
    vorl::Token modifier;
    // Its x and y are kept and z is replaced: the first case starts at z = 99 and still ends at
    // 2.25.
    Vec3 point;
    Real z; // expected
};

TEST(PlaceOnPartSurface, RaisesTheTipByTheCutterOnATiltedPlane)
{
    const Real s45 = 0.70710678f;
    // With the normal pointing down and distance 5 the plane is z = -5, and 0.5 of stock lifts it
    // to -4.5: stock goes on the upper side, whichever way the normal points. On a tilted plane a
    // distance along the normal is divided by cos 45 to give z, so 1 becomes 1.4142 and a stock of
    // 0.5 becomes 0.7071.
    const SurfaceCase cases[] = {
        // clang-format off
        {"horizontal: distance plus stock whatever the cutter", {0, 0, 1}, 2, 0.25f, 1, 0.2f, vorl::code::to, {3, 4, 99}, 2.25f},
        // clang-format on
        {"normal pointing down", {0, 0, -1}, 5, 0.5f, 1, 0, vorl::code::to, {3, 4, 0}, -4.5f},
        // TO, D = 1, R = 0: the plane is raised by 0.5 sin 45 along its normal.
        {"45 degrees, flat cutter, at x = 0", {s45, 0, s45}, 0, 0, 1, 0, vorl::code::to, {0, 7, 0}, 0.5f},
        {"45 degrees, flat cutter, at x = 1", {s45, 0, s45}, 0, 0, 1, 0, vorl::code::to, {1, 7, 0}, -0.5f},
        // (0.5 - 0.25 (1 - tan 22.5)) sin 45 = 0.25 along the normal, 0.25 / cos 45 in z.
        {"45 degrees, corner radius", {s45, 0, s45}, 0, 0, 1, 0.25f, vorl::code::to, {0, 0, 0}, 0.35355339f},
        {"45 degrees, ON: no raise", {s45, 0, s45}, 1, 0, 1, 0, vorl::code::on, {0, 0, 0}, 1.4142136f},
        {"45 degrees, PAST: no raise", {s45, 0, s45}, 1, 0, 1, 0, vorl::code::past, {0, 0, 0}, 1.4142136f},
        {"stock on a tilted plane", {s45, 0, s45}, 0, 0.5f, 0, 0, vorl::code::on, {0, 0, 0}, 0.70710678f},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        MotionState state;
        state.ps_normal = c.normal;
        state.ps_distance = c.distance;
        state.ps_thick = c.thick;
        state.cutter = {c.diameter, c.corner, 1};
        state.ps_modifier = c.modifier;
        std::ostringstream console;
        vorl::ErrorReporter errors;
        errors.out = &console;
        // The point is changed in place, so a copy keeps the original x and y for the comparison.
        Vec3 p = c.point;
        ASSERT_TRUE(vorl::sec2::place_on_part_surface(state, p, errors));
        // x and y come back from the solved system, to within its rounding.
        EXPECT_NEAR(p[0], c.point[0], 1e-6);
        EXPECT_NEAR(p[1], c.point[1], 1e-6);
        EXPECT_NEAR(p[2], c.z, 2e-6);
        EXPECT_EQ(console.str(), "");
    }
}

TEST(PlaceOnPartSurface, NormalAHairOverUnitLengthGivesANumber)
{
    MotionState state;
    // The next float above 1, about 1.00000012. An arc cosine of it, or a root of 1 - z * z, is
    // not a number, and EXPECT_NEAR fails on that.
    state.ps_normal = {0, 0, std::nextafter(1.0f, 2.0f)};
    state.ps_distance = 3;
    state.cutter = {1, 0.25f, 1};
    vorl::ErrorReporter errors;
    Vec3 p{1, 1, 0};
    ASSERT_TRUE(vorl::sec2::place_on_part_surface(state, p, errors));
    EXPECT_NEAR(p[2], 3.0f, 1e-6);
}

TEST(PlaceOnPartSurface, VerticalPartSurfaceFails)
{
    MotionState state;
    // The plane x = 2 is parallel to the z axis, so no z puts a point with x = 1 on it.
    state.ps_normal = {1, 0, 0};
    state.ps_distance = 2;
    std::ostringstream console;
    vorl::ErrorReporter errors;
    errors.out = &console;
    errors.isn = 12;
    Vec3 p{1, 2, 3};
    EXPECT_FALSE(vorl::sec2::place_on_part_surface(state, p, errors));
    // A failed call leaves the point exactly as it was.
    expect_vec(p, {1, 2, 3});
    // The statement number comes from errors.isn, and the padding before both numbers and the
    // blank before the line end are part of the expected text.
    EXPECT_EQ(console.str(), " **** ERROR #  1; ISN #   12 **** PART SURFACE CALCULATION FAILED \n");
}

} // namespace
