// Vector, matrix and transform operations: in-place use, edge cases and the canon's rows of four.
#include "vector_lib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace vorl {
namespace {

// For results that carry rounding error. The other tests mostly compare with EXPECT_EQ, because
// their inputs are chosen so that REAL arithmetic gives the expected value exactly.
void expect_vec_near(const Vec3& actual, const Vec3& expected, Real tolerance)
{
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}

// The message numbers values from 1, while the vector helper counts components from 0: "value 6"
// is actual[5], row 2, column 3 in the row order used here.
void expect_mat_near(const Mat3& actual, const Mat3& expected, Real tolerance)
{
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "value " << k + 1;
}

// --- vectors -------------------------------------------------------------------------------

TEST(VectorLib, AddSubScaleIntoAnOperand)
{
    Vec3 a{1.0f, 2.0f, 3.0f};
    const Vec3 b{10.0f, 20.0f, 30.0f};
    // The output is the first operand here and the second one in the subtraction below. Each call
    // works on what the last one left in a, so an early fault shows in the later checks too.
    vec_add(a, b, a);
    EXPECT_EQ(a, (Vec3{11.0f, 22.0f, 33.0f}));
    // First argument minus second: 10 - 11 = -1. Swapped operands would give +1.
    vec_sub(b, a, a);
    EXPECT_EQ(a, (Vec3{-1.0f, -2.0f, -3.0f}));
    vec_scale(-0.5f, a, a);
    EXPECT_EQ(a, (Vec3{0.5f, 1.0f, 1.5f}));
}

TEST(VectorLib, DotSumsInTheGivenOrder)
{
    // 1.0E8 + 1 is 1.0E8 again in REAL, so the place of the small term decides the result.
    struct Case {
        Vec3 a;
        Real expected;
    } cases[] = {
        {{1.0e8f, 1.0f, -1.0e8f}, 0.0f},
        {{1.0e8f, -1.0e8f, 1.0f}, 1.0f},
        {{3.0f, 4.0f, 12.0f}, 19.0f},
    };
    // A dot product with (1,1,1) is a plain sum of the components. Left to right, 1.0E8 + 1 -
    // 1.0E8 is 0 in REAL; summing in double precision or in another order would give 1 and fail
    // the first case.
    for (const auto& c : cases)
        EXPECT_EQ(vec_dot(c.a, Vec3{1.0f, 1.0f, 1.0f}), c.expected);
    EXPECT_EQ(vec_length(Vec3{3.0f, 4.0f, 12.0f}), 13.0f);
}

TEST(VectorLib, CrossIntoFreshStorageOrEitherOperand)
{
    // (1,2,3) x (4,5,6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4)
    const Vec3 a{1.0f, 2.0f, 3.0f}, b{4.0f, 5.0f, 6.0f};
    const Vec3 expected{-3.0f, 6.0f, -3.0f};

    Vec3 fresh{};
    vec_cross(a, b, fresh);
    EXPECT_EQ(fresh, expected);

    // All three results must be worked out before a is overwritten. If -3 were stored in the first
    // component straight away, the second would become 3*4 - (-3)*6 = 30 instead of 6.
    Vec3 over_a = a;
    vec_cross(over_a, b, over_a);
    EXPECT_EQ(over_a, expected);

    // The same rule for the right operand: with its first component already -3, the second result
    // would be 3*(-3) - 1*6 = -15.
    Vec3 over_b = b;
    vec_cross(a, over_b, over_b);
    EXPECT_EQ(over_b, expected);
}

TEST(VectorLib, UnitNeedsMoreThanTheLengthTolerance)
{
    // Not a unit vector, so any write to the output on the refusing path shows up. With flag 0 the
    // caller's vector has to stay as it was.
    const Vec3 untouched{7.0f, 7.0f, 7.0f};
    // The limit itself is refused and the next REAL above it accepted, so the comparison in
    // vec_unit has to be "greater than", not "at least".
    const Real threshold = 5.0e-6f;
    struct Case {
        Vec3 a;
        int flag;
        Vec3 expected;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0, untouched},
        {{threshold, 0.0f, 0.0f}, 0, untouched},
        {{0.0f, -4.0e-6f, 0.0f}, 0, untouched},
        {{std::nextafter(threshold, 1.0f), 0.0f, 0.0f}, 1, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -6.0e-6f}, 1, {0.0f, 0.0f, -1.0f}},
        {{3.0f, 4.0f, 0.0f}, 1, {0.6f, 0.8f, 0.0f}},
        // 9.0E38 overflows the sum of squares: the length is infinite and the direction lost
        {{3.0e19f, 4.0e19f, 0.0f}, 0, untouched},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a direction stored by an earlier case can't pass for this one's
        // result.
        Vec3 u = untouched;
        EXPECT_EQ(vec_unit(c.a, u), c.flag) << c.a[0] << " " << c.a[1] << " " << c.a[2];
        EXPECT_EQ(u, c.expected);
    }
    // Length 5, giving 3/5 and 4/5. The length has to be taken before any component is replaced.
    Vec3 in_place{0.0f, 3.0f, 4.0f};
    EXPECT_EQ(vec_unit(in_place, in_place), 1);
    EXPECT_EQ(in_place, (Vec3{0.0f, 0.6f, 0.8f}));
}

TEST(VectorLib, CopyZeroAndDehomogenize)
{
    Vec3 r{5.0f, 5.0f, 5.0f};
    vec_copy(Vec3{1.0f, 2.0f, 3.0f}, r);
    EXPECT_EQ(r, (Vec3{1.0f, 2.0f, 3.0f}));
    vec_zero(r);
    EXPECT_EQ(r, (Vec3{0.0f, 0.0f, 0.0f}));

    // The third component is the divisor and itself becomes 1, so it must keep its value 2 until
    // the other two have been divided: 2/2, 4/2, 2/2.
    Vec3 h{2.0f, 4.0f, 2.0f};
    vec_dehomogenize(h, h);
    EXPECT_EQ(h, (Vec3{1.0f, 2.0f, 1.0f}));

    // A zero third component means no division, and the output keeps its old contents instead of
    // receiving infinities.
    Vec3 kept{9.0f, 8.0f, 7.0f};
    vec_dehomogenize(Vec3{1.0f, 2.0f, 0.0f}, kept);
    EXPECT_EQ(kept, (Vec3{9.0f, 8.0f, 7.0f}));
}

// --- rotation matrices ---------------------------------------------------------------------

const Mat3 general{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 10.0f};
// Stored by rows, so it takes (x, y, z) to (-y, x, z). It is orthogonal, hence its inverse is its
// transpose; the inverse tests below build on that.
const Mat3 turn_z{0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}; // 90 degrees about z

TEST(VectorLib, IdentityCopyScaleTranspose)
{
    Mat3 m;
    // Filled with 3 first so that mat_identity has to write the six zeros as well as the three
    // ones.
    m.fill(3.0f);
    mat_identity(m);
    EXPECT_EQ(m, (Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1}));

    mat_copy(general, m);
    EXPECT_EQ(m, general);
    mat_scale(2.0f, m, m);
    EXPECT_EQ(m, (Mat3{2, 4, 6, 8, 10, 12, 14, 16, 20}));

    // Needs real swaps: copying element by element would put 4 over the 2 and then copy that 4
    // back, losing the 2.
    Mat3 t{1, 2, 3, 4, 5, 6, 7, 8, 9};
    mat_transpose(t, t);
    EXPECT_EQ(t, (Mat3{1, 4, 7, 2, 5, 8, 3, 6, 9}));
}

TEST(VectorLib, DeterminantAndCofactors)
{
    // (5*10 - 6*8)*1 - (10*2 - 8*3)*4 + (6*2 - 5*3)*7 = 2 + 16 - 21
    EXPECT_EQ(mat_det(general), -3.0f);
    EXPECT_EQ(mat_det(Mat3{2, 0, 0, 0, 3, 0, 0, 0, 4}), 24.0f);
    EXPECT_EQ(mat_det(turn_z), 1.0f);

    // Each cofactor reads four entries of the input, so in-place use needs the old values
    // throughout. The first is 5*10 - 6*8 = 2, the second -(4*10 - 6*7) = 2.
    Mat3 c = general;
    mat_cofactors(c, c);
    EXPECT_EQ(c, (Mat3{2, 2, -3, 4, -11, 6, -3, 6, -3}));
}

TEST(VectorLib, InverseRefusesOnlyAnExactlyZeroDeterminant)
{
    Mat3 inverse{};
    EXPECT_EQ(mat_inverse(general, inverse), 1);
    // The adjugate (cofactors transposed) over -3.
    const Real third = 1.0f / 3.0f;
    // Thirds have no exact REAL value, hence the tolerance. The transposition matters: the second
    // entry is the cofactor 4 of row 2, column 1, over -3.
    expect_mat_near(inverse, {-2 * third, -4 * third, 1.0f, -2 * third, 11 * third, -2.0f, 1.0f, -2.0f, 1.0f}, 1.0e-6f);

    Mat3 in_place = turn_z;
    EXPECT_EQ(mat_inverse(in_place, in_place), 1);
    EXPECT_EQ(in_place, (Mat3{0, 1, 0, -1, 0, 0, 0, 0, 1}));

    // Row 2 is twice row 1: (4 - 6)*1 - (2 - 3)*2 + (12 - 12)*1 = 0 exactly.
    Mat3 kept;
    // Both matrices hold fives, so comparing them after the refusal proves that no element of the
    // output was touched.
    kept.fill(5.0f);
    EXPECT_EQ(mat_inverse(Mat3{1, 2, 3, 2, 4, 6, 1, 1, 1}, kept), 0);
    Mat3 fives;
    fives.fill(5.0f);
    EXPECT_EQ(kept, fives);

    // The determinant is 1.0E-6, small but not zero, so the inverse is still formed. This differs
    // from vec_unit, which refuses lengths up to 5.0E-6.
    Mat3 nearly{};
    EXPECT_EQ(mat_inverse(Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1.0e-6f}, nearly), 1);
    EXPECT_EQ(nearly[0], 1.0f);
    EXPECT_EQ(nearly[4], 1.0f);
    EXPECT_FLOAT_EQ(nearly[8], 1.0e6f);
}

TEST(VectorLib, ProductIntoEitherOperand)
{
    const Mat3 a{1, 2, 0, 0, 1, 0, 0, 0, 1};
    const Mat3 b{1, 0, 0, 3, 1, 0, 0, 0, 2};
    // The first row is 1*1 + 2*3 = 7 and 2*1 = 2. The product in the other order would start with
    // 1, 2, so these values also fix the order of the operands.
    const Mat3 expected{7, 2, 0, 3, 1, 0, 0, 0, 2};

    Mat3 over_a = a;
    mat_mul(over_a, b, over_a);
    EXPECT_EQ(over_a, expected);
    Mat3 over_b = b;
    mat_mul(a, over_b, over_b);
    EXPECT_EQ(over_b, expected);
}

TEST(VectorLib, ApplyAndSolve)
{
    // The second row needs the old x. With -2 already stored there, the second component would
    // come out as -2 instead of 1.
    Vec3 v{1.0f, 2.0f, 3.0f};
    mat_apply(turn_z, v, v);
    EXPECT_EQ(v, (Vec3{-2.0f, 1.0f, 3.0f}));

    Vec3 r{};
    EXPECT_TRUE(mat_solve(Mat3{2, 0, 0, 0, 4, 0, 0, 0, 8}, Vec3{2.0f, 4.0f, 8.0f}, r));
    EXPECT_EQ(r, (Vec3{1.0f, 1.0f, 1.0f}));

    // general * (1, 2, 3) = (14, 32, 53)
    Vec3 solved{14.0f, 32.0f, 53.0f};
    EXPECT_TRUE(mat_solve(general, solved, solved));
    expect_vec_near(solved, {1.0f, 2.0f, 3.0f}, 1.0e-5f);

    // The singular matrix of the inverse test again: the solver reports false and leaves the
    // caller's vector alone.
    Vec3 kept{4.0f, 4.0f, 4.0f};
    EXPECT_FALSE(mat_solve(Mat3{1, 2, 3, 2, 4, 6, 1, 1, 1}, Vec3{1.0f, 1.0f, 1.0f}, kept));
    EXPECT_EQ(kept, (Vec3{4.0f, 4.0f, 4.0f}));
}

// --- transforms ----------------------------------------------------------------------------

const Transform turn_and_shift{turn_z, {1.0f, 2.0f, 3.0f}};
// 90 degrees about x, then 10 along x.
const Transform tilt_and_shift{{1, 0, 0, 0, 0, -1, 0, 1, 0}, {10.0f, 0.0f, 0.0f}};

TEST(VectorLib, ComposeAppliesTheSecondFirst)
{
    // b (1,1,1) = (1,-1,1) + (10,0,0) = (11,-1,1); a of that = (1,11,1) + (1,2,3) = (2,13,4).
    const Vec3 p{1.0f, 1.0f, 1.0f};
    Vec3 step{};
    xf_apply(tilt_and_shift, p, step);
    EXPECT_EQ(step, (Vec3{11.0f, -1.0f, 1.0f}));
    xf_apply(turn_and_shift, step, step);
    EXPECT_EQ(step, (Vec3{2.0f, 13.0f, 4.0f}));

    // Ra times Rb: the first row of Ra is (0,-1,0), which gives the negated second row of Rb,
    // (0,0,1).
    const Mat3 product{0, 0, 1, 1, 0, 0, 0, 1, 0};
    const Vec3 shift{1.0f, 12.0f, 3.0f}; // Ra (10,0,0) + (1,2,3)
    Transform composed{};
    xf_compose(turn_and_shift, tilt_and_shift, composed);
    EXPECT_EQ(composed.rotation, product);
    EXPECT_EQ(composed.translation, shift);
    Vec3 direct{};
    xf_apply(composed, p, direct);
    EXPECT_EQ(direct, (Vec3{2.0f, 13.0f, 4.0f}));

    // The new translation is Ra tb + ta, so Ra, ta and tb are all needed with their old values
    // even when the result replaces one of the operands.
    Transform over_a = turn_and_shift;
    xf_compose(over_a, tilt_and_shift, over_a);
    EXPECT_EQ(over_a.rotation, product);
    EXPECT_EQ(over_a.translation, shift);
    Transform over_b = tilt_and_shift;
    xf_compose(turn_and_shift, over_b, over_b);
    EXPECT_EQ(over_b.rotation, product);
    EXPECT_EQ(over_b.translation, shift);
}

TEST(VectorLib, RigidInverse)
{
    Transform shift_only{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1.0f, -2.0f, 3.0f}};
    xf_invert_rigid(shift_only, shift_only);
    EXPECT_EQ(shift_only.rotation, (Mat3{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(shift_only.translation, (Vec3{-1.0f, 2.0f, -3.0f}));

    // Transposed rotation, translation -(Ra^T (1,2,3)) = -(2,-1,3).
    Transform inverse{};
    xf_invert_rigid(turn_and_shift, inverse);
    EXPECT_EQ(inverse.rotation, (Mat3{0, 1, 0, -1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(inverse.translation, (Vec3{-2.0f, 1.0f, -3.0f}));
    Vec3 back{};
    // (2,13,4) is where turn_and_shift sent (11,-1,1) in the composition test, so the inverse must
    // lead back there: (13,-2,4) + (-2,1,-3).
    xf_apply(inverse, Vec3{2.0f, 13.0f, 4.0f}, back);
    EXPECT_EQ(back, (Vec3{11.0f, -1.0f, 1.0f}));

    Transform copy{};
    xf_copy(turn_and_shift, copy);
    EXPECT_EQ(copy.rotation, turn_and_shift.rotation);
    EXPECT_EQ(copy.translation, turn_and_shift.translation);
}

TEST(VectorLib, CanonRowsOfFourRoundTrip)
{
    // Twelve different values, so one in the wrong place can't go unnoticed. The translation sits
    // at the end of each row, in the 4th, 8th and 12th values.
    const CanonMatrix canon{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Mat3 rotation{};
    Vec3 translation{};
    xf_from_canon(canon, rotation, translation);
    EXPECT_EQ(rotation, (Mat3{1, 2, 3, 5, 6, 7, 9, 10, 11}));
    EXPECT_EQ(translation, (Vec3{4.0f, 8.0f, 12.0f}));

    CanonMatrix back{};
    xf_to_canon(rotation, translation, back);
    EXPECT_EQ(back, canon);

    // The overloads taking a Transform must use the same layout as those taking rotation and
    // translation apart.
    Transform m{};
    xf_from_canon(canon, m);
    CanonMatrix again{};
    xf_to_canon(m, again);
    EXPECT_EQ(again, canon);

    // A canonical translation maps p to (row k . p) + ak4.
    Transform shift{};
    xf_from_canon(CanonMatrix{1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30}, shift);
    Vec3 p{};
    xf_apply(shift, Vec3{1.0f, 2.0f, 3.0f}, p);
    EXPECT_EQ(p, (Vec3{11.0f, 22.0f, 33.0f}));
}

// --- four components, dates, bits, rounding ------------------------------------------------

TEST(VectorLib, FourComponentMembers)
{
    Vec4 a{1.0f, 2.0f, 3.0f, 4.0f};
    vec4_add(a, Vec4{1.0f, 1.0f, 1.0f, 1.0f}, a);
    EXPECT_EQ(a, (Vec4{2.0f, 3.0f, 4.0f, 5.0f}));
    vec4_sub(a, Vec4{0.0f, 1.0f, 2.0f, 3.0f}, a);
    EXPECT_EQ(a, (Vec4{2.0f, 2.0f, 2.0f, 2.0f}));
    vec4_scale(1.5f, a, a);
    EXPECT_EQ(a, (Vec4{3.0f, 3.0f, 3.0f, 3.0f}));
    Vec4 c{};
    vec4_copy(Vec4{2.0f, 4.0f, 6.0f, 2.0f}, c);
    vec4_dehomogenize(c, c);
    EXPECT_EQ(c, (Vec4{1.0f, 2.0f, 3.0f, 1.0f}));
    // The first three values equal those already in c, so only the fourth tells: it stays 1, where
    // a copy of the input would have made it 0.
    vec4_dehomogenize(Vec4{1.0f, 2.0f, 3.0f, 0.0f}, c);
    EXPECT_EQ(c, (Vec4{1.0f, 2.0f, 3.0f, 1.0f}));
}

TEST(VectorLib, DateFromTheFixedClock)
{
    const char* old = std::getenv("SOURCE_DATE_EPOCH");
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    // The optional keeps "not set" apart from "set but empty".
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // The hour matters: two or more hours west of UTC this moment still falls on the 8th, so the
    // expected day 9 holds there only if the date is taken in UTC.
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1); // 2001-09-09 01:46:40 UTC
    EXPECT_EQ(date_year(), 2001);
    EXPECT_EQ(date_month(), 9);
    EXPECT_EQ(date_day(), 9);
    // The environment belongs to the whole process, so later tests would see the fixed date. The
    // checks above use EXPECT, which lets a failing run reach this point too.
    if (saved)
        setenv("SOURCE_DATE_EPOCH", saved->c_str(), 1);
    else
        unsetenv("SOURCE_DATE_EPOCH");
}

TEST(VectorLib, SixteenBitAndOr)
{
    // Word is a signed 16-bit type, so -1 stands for all bits set. 0x8000 needs the cast, since
    // 32768 is out of range and braces forbid narrowing.
    struct Case {
        Word a, b, both, either;
    } cases[] = {
        {0x00FF, 0x0F0F, 0x000F, 0x0FFF},
        {-1, 0x1234, 0x1234, -1},
        {static_cast<Word>(0x8000), 1, 0, static_cast<Word>(0x8001)},
        {0x5555, 0x2AAA, 0, 0x7FFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bit_and(c.a, c.b), c.both);
        EXPECT_EQ(bit_or(c.a, c.b), c.either);
    }
}

TEST(VectorLib, RoundDigitsHalfAwayFromZero)
{
    struct Case {
        Real x;
        // Decimal places to keep. Zero and negative counts both round to a whole number: 1234.4
        // with -1 gives 1234, not 1230.
        int n;
        Real expected;
    } cases[] = {
        {2.345678f, 5, 2.34568f}, {-0.000004f, 5, 0.0f}, {2.5f, -3, 3.0f}, {-2.5f, -3, -3.0f},
        {1234.4f, -1, 1234.0f},   {0.4f, 0, 0.0f},       {0.5f, 0, 1.0f},  {-1.25f, 1, -1.3f},
        {30000.0f, 5, 30000.0f}, // 3.0E9 after scaling: past a 32-bit integer
    };
    for (const auto& c : cases)
        EXPECT_EQ(round_digits(c.x, c.n), c.expected) << c.x << " to " << c.n;
    // -0.0 compares equal to 0.0, so the table above can't see a minus sign left on a value
    // rounded to zero.
    EXPECT_EQ(std::signbit(round_digits(-0.000004f, 5)), false);
    // Twelve places give the same result as eight, and at eight the value keeps its REAL
    // precision.
    EXPECT_EQ(round_digits(123.456789f, 12), round_digits(123.456789f, 8));
    EXPECT_FLOAT_EQ(round_digits(123.456789f, 8), 123.456789f);

    Vec3 v{2.345678f, -1.23456789f, 0.00004f};
    // Rounds all three in place: 0.00004 becomes 0.4 after scaling by 10000 and so drops to 0.
    vec_round(v, 4);
    EXPECT_EQ(v, (Vec3{2.3457f, -1.2346f, 0.0f}));
}

} // namespace
} // namespace vorl
