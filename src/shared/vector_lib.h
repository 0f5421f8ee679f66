// Fixed-size vector, rotation-matrix and transform operations on REALs, and small utilities.
#pragma once

#include "types.h"

#include <array>
#include <cmath>
#include <span>

namespace vorl {

// x, y, z; also the (a, b, c) of a line in the plane.
using Vec3 = std::array<Real, 3>;
// Homogeneous x, y, z, w of the plotter's viewing computations.
using Vec4 = std::array<Real, 4>;
// Three rows of three, row 1 first: m11 m12 m13 m21 m22 m23 m31 m32 m33.
using Mat3 = std::array<Real, 9>;
// The canon's arrangement of a matrix: three rows of four, the fourth of each row the translation.
using CanonMatrix = std::array<Real, 12>;

// Twelve values: the rotation R (nine) followed by the translation t; maps p to R p + t.
struct Transform {
    Mat3 rotation{};
    Vec3 translation{};
};
static_assert(sizeof(Transform) == 12 * sizeof(Real), "a transform is twelve REALs in a row");

// Angles of the language are in degrees. pi / 180 = 0.0174532925... is taken to six digits,
// 0.0174533, as a REAL (four units of the last place above the nearest REAL): SIN(30) =
// 0.5000002 and every point generated from an angle depend on this exact value.
constexpr Real degrees_to_radians = 0.0174533f;
// 180 / pi = 57.2957795... to seven digits, 57.29578, which as a REAL is the nearest to 180 / pi;
// the forms that divide an angle by it get other last bits than a product with the factor above.
constexpr Real degrees_per_radian = 57.29578f;
// pi / 180 to nine digits, 0.017453293, the nearest REAL to pi / 180: the plotter's rotations.
constexpr Real nearest_degrees_to_radians = 0.017453293f;

// Every operation below that stores a result computes it completely first, so the result may be
// given the same storage as an operand (vec_cross(a, b, a), mat_transpose(m, m), ...).

// Vectors. The small ones are defined here, so that the loops of the motions that call them for
// every point (pockets, walks, the listing of points) need no call for each.
inline void vec_add(const Vec3& a, const Vec3& b, Vec3& r) { r = Vec3{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline void vec_sub(const Vec3& a, const Vec3& b, Vec3& r) { r = Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline void vec_scale(Real s, const Vec3& a, Vec3& r) { r = Vec3{s * a[0], s * a[1], s * a[2]}; }
// a1 b1 + a2 b2 + a3 b3, summed in that order from 0.0 in REAL (so that -0.0 comes out as 0.0).
inline Real vec_dot(const Vec3& a, const Vec3& b)
{
    Real sum = 0.0f;
    sum += a[0] * b[0];
    sum += a[1] * b[1];
    sum += a[2] * b[2];
    return sum;
}
inline void vec_cross(const Vec3& a, const Vec3& b, Vec3& r)
{
    r = Vec3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Real vec_length(const Vec3& a) { return std::sqrt(vec_dot(a, a)); }
// 1 and u = a / |a| when |a| exceeds 5.0E-6 (and did not overflow); otherwise 0 with u untouched.
inline int vec_unit(const Vec3& a, Vec3& u)
{
    Real length = vec_length(a);
    if (!(length - 5.0e-6f > 0.0f))
        return 0;
    // A length that overflowed REAL would make every component 0: no direction is known.
    if (!std::isfinite(length))
        return 0;
    // Divided, not multiplied by the reciprocal: the two differ in the last bit.
    u = Vec3{a[0] / length, a[1] / length, a[2] / length};
    return 1;
}
void vec_copy(const Vec3& a, Vec3& r);
void vec_zero(Vec3& r);
// (a1/a3, a2/a3, 1); r is left untouched when a3 is exactly 0.0 (parallel lines).
void vec_dehomogenize(const Vec3& a, Vec3& r);

// Rotation matrices.
void mat_identity(Mat3& m);
void mat_copy(const Mat3& a, Mat3& r);
void mat_scale(Real s, const Mat3& a, Mat3& r);
void mat_transpose(const Mat3& a, Mat3& r);
// Expanded along the first column.
Real mat_det(const Mat3& a);
// r(i, j) = a(i+1, j+1) a(i+2, j+2) - a(i+1, j+2) a(i+2, j+1), indices cyclic.
void mat_cofactors(const Mat3& a, Mat3& r);
void mat_mul(const Mat3& a, const Mat3& b, Mat3& r);
// 1 and r = adjugate / determinant; 0 with r untouched when the determinant is exactly 0.0.
int mat_inverse(const Mat3& a, Mat3& r);
// Inline, as the plotter maps every point of a picture through three of these.
inline void mat_apply(const Mat3& m, const Vec3& v, Vec3& r)
{
    r = Vec3{vec_dot(Vec3{m[0], m[1], m[2]}, v), vec_dot(Vec3{m[3], m[4], m[5]}, v), vec_dot(Vec3{m[6], m[7], m[8]}, v)};
}
// r = m^-1 v; false with r untouched when m is singular.
bool mat_solve(const Mat3& m, const Vec3& v, Vec3& r);

// Transforms.
inline void xf_apply(const Transform& m, const Vec3& p, Vec3& r)
{
    Vec3 rotated;
    mat_apply(m.rotation, p, rotated);
    vec_add(rotated, m.translation, r);
}
// a after b: rotation Ra Rb, translation Ra tb + ta.
void xf_compose(const Transform& a, const Transform& b, Transform& r);
// Rotation transposed, translation -(Ra transposed) ta: exact only for an orthonormal rotation.
void xf_invert_rigid(const Transform& a, Transform& r);
void xf_copy(const Transform& a, Transform& r);
void xf_from_canon(std::span<const Real, 12> c, Mat3& rotation, Vec3& translation);
void xf_to_canon(const Mat3& rotation, const Vec3& translation, std::span<Real, 12> c);
void xf_from_canon(std::span<const Real, 12> c, Transform& r);
void xf_to_canon(const Transform& m, std::span<Real, 12> c);

// Four-component members (plotter).
void vec4_add(const Vec4& a, const Vec4& b, Vec4& r);
void vec4_sub(const Vec4& a, const Vec4& b, Vec4& r);
void vec4_scale(Real s, const Vec4& a, Vec4& r);
void vec4_copy(const Vec4& a, Vec4& r);
// All four divided by the fourth; r is left untouched when it is exactly 0.0.
void vec4_dehomogenize(const Vec4& a, Vec4& r);

// Today's date as the system clock reports it (fixed by SOURCE_DATE_EPOCH when set).
int date_year();  // four digits
int date_month(); // 1 to 12
int date_day();   // 1 to 31

Word bit_and(Word a, Word b);
Word bit_or(Word a, Word b);

// x rounded half away from zero to n decimals; n below 0 rounds to whole units, n above 8 is
// taken as 8.
Real round_digits(Real x, int n);
void vec_round(Vec3& v, int n);

} // namespace vorl
