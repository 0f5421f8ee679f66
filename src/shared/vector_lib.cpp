// Vector, matrix and transform operations, four-component members, dates, bits and rounding.
#include "vector_lib.h"

#include "clock.h"

#include <cmath>
#include <cstddef>

namespace vorl {

// Results are built in locals and stored last, so a result may share storage with an operand.
// Every sum runs left to right in REAL; the exact order decides the last bit of each value.

void vec_copy(const Vec3& a, Vec3& r) { r = a; }

void vec_zero(Vec3& r) { r = Vec3{0.0f, 0.0f, 0.0f}; }

// Turns homogeneous plane coordinates into ordinary ones: (4, 6, 2) becomes (2, 3, 1). The test is
// for exact zero, so a caller that needs to know whether a division took place must look at a[2]
// itself.
void vec_dehomogenize(const Vec3& a, Vec3& r)
{
    if (a[2] == 0.0f)
        return;
    r = Vec3{a[0] / a[2], a[1] / a[2], a[2] / a[2]};
}

namespace {

// Row and column count from 0 here, unlike the m11 to m33 naming: at(1, 2) is 5, the element m23.
constexpr std::size_t at(std::size_t row, std::size_t col) { return row * 3 + col; }

Vec3 row_of(const Mat3& m, std::size_t row) { return {m[at(row, 0)], m[at(row, 1)], m[at(row, 2)]}; }
Vec3 column_of(const Mat3& m, std::size_t col) { return {m[at(0, col)], m[at(1, col)], m[at(2, col)]}; }

} // namespace

void mat_identity(Mat3& m) { m = Mat3{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}; }

void mat_copy(const Mat3& a, Mat3& r) { r = a; }

void mat_scale(Real s, const Mat3& a, Mat3& r)
{
    Mat3 result;
    for (std::size_t k = 0; k < 9; ++k)
        result[k] = s * a[k];
    r = result;
}

void mat_transpose(const Mat3& a, Mat3& r)
{
    Mat3 result;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            result[at(j, i)] = a[at(i, j)];
    r = result;
}

Real mat_det(const Mat3& a)
{
    const Real m11 = a[0], m12 = a[1], m13 = a[2];
    const Real m21 = a[3], m22 = a[4], m23 = a[5];
    const Real m31 = a[6], m32 = a[7], m33 = a[8];
    // Each bracket is the 2 by 2 minor left when the row and column of its first-column factor are
    // struck out, and the signs alternate. For a diagonal of 2, 3, 4 only the first term remains:
    // 12 * 2 = 24.
    return (m22 * m33 - m23 * m32) * m11 - (m33 * m12 - m32 * m13) * m21 + (m23 * m12 - m22 * m13) * m31;
}

void mat_cofactors(const Mat3& a, Mat3& r)
{
    Mat3 result;
    for (std::size_t i = 0; i < 3; ++i) {
        // The wrapped indices bring in the alternating cofactor sign, so none is applied
        // separately. For i = 0, j = 1 they are 1, 2 and 2, 0, giving m23 m31 - m21 m33, already
        // the negated minor.
        const std::size_t i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            result[at(i, j)] = a[at(i1, j1)] * a[at(i2, j2)] - a[at(i1, j2)] * a[at(i2, j1)];
        }
    }
    r = result;
}

void mat_mul(const Mat3& a, const Mat3& b, Mat3& r)
{
    Mat3 result;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            result[at(i, j)] = vec_dot(row_of(a, i), column_of(b, j));
    r = result;
}

int mat_inverse(const Mat3& a, Mat3& r)
{
    const Real d = mat_det(a);
    // No pivoting and no tolerance: only an exactly zero determinant is refused.
    if (d == 0.0f)
        return 0;
    Mat3 adjugate;
    // The inverse is the transposed cofactor matrix over the determinant, so the transpose must
    // come between these two calls. r is first written by the final scaling, after the last read
    // of a.
    mat_cofactors(a, adjugate);
    mat_transpose(adjugate, adjugate);
    mat_scale(1.0f / d, adjugate, r);
    return 1;
}

bool mat_solve(const Mat3& m, const Vec3& v, Vec3& r)
{
    Mat3 inverse;
    if (mat_inverse(m, inverse) == 0)
        return false;
    mat_apply(inverse, v, r);
    return true;
}

// Transforms, and the canon's rows of four.

void xf_compose(const Transform& a, const Transform& b, Transform& r)
{
    // b acts first, so its translation is turned by a's rotation before a's own is added. With a
    // quarter turn about z and shift (0, 0, 5) as a, and b shifting by (1, 0, 0), the sum is (0,
    // 1, 5).
    Transform result;
    mat_mul(a.rotation, b.rotation, result.rotation);
    mat_apply(a.rotation, b.translation, result.translation);
    vec_add(result.translation, a.translation, result.translation);
    r = result;
}

void xf_invert_rigid(const Transform& a, Transform& r)
{
    Transform result;
    mat_transpose(a.rotation, result.rotation);
    // Uses the rotation transposed just above, so the order of these steps matters.
    mat_apply(result.rotation, a.translation, result.translation);
    vec_scale(-1.0f, result.translation, result.translation);
    r = result;
}

void xf_copy(const Transform& a, Transform& r) { r = a; }

void xf_from_canon(std::span<const Real, 12> c, Mat3& rotation, Vec3& translation)
{
    Mat3 rot;
    Vec3 shift;
    // Row k takes four canon values: for k = 1, c[4] to c[6] become the second rotation row and
    // c[7] the y translation.
    for (std::size_t k = 0; k < 3; ++k) {
        rot[3 * k] = c[4 * k];
        rot[3 * k + 1] = c[4 * k + 1];
        rot[3 * k + 2] = c[4 * k + 2];
        shift[k] = c[4 * k + 3];
    }
    rotation = rot;
    translation = shift;
}

void xf_to_canon(const Mat3& rotation, const Vec3& translation, std::span<Real, 12> c)
{
    // Collected apart from c, which may view the same storage as rotation or translation.
    CanonMatrix values;
    for (std::size_t k = 0; k < 3; ++k) {
        values[4 * k] = rotation[3 * k];
        values[4 * k + 1] = rotation[3 * k + 1];
        values[4 * k + 2] = rotation[3 * k + 2];
        values[4 * k + 3] = translation[k];
    }
    for (std::size_t k = 0; k < 12; ++k)
        c[k] = values[k];
}

void xf_from_canon(std::span<const Real, 12> c, Transform& r) { xf_from_canon(c, r.rotation, r.translation); }

void xf_to_canon(const Transform& m, std::span<Real, 12> c) { xf_to_canon(m.rotation, m.translation, c); }

void vec4_add(const Vec4& a, const Vec4& b, Vec4& r) { r = Vec4{a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }

void vec4_sub(const Vec4& a, const Vec4& b, Vec4& r) { r = Vec4{a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }

void vec4_scale(Real s, const Vec4& a, Vec4& r) { r = Vec4{s * a[0], s * a[1], s * a[2], s * a[3]}; }

void vec4_copy(const Vec4& a, Vec4& r) { r = a; }

void vec4_dehomogenize(const Vec4& a, Vec4& r)
{
    const Real w = a[3];
    if (w == 0.0f)
        return;
    r = Vec4{a[0] / w, a[1] / w, a[2] / w, a[3] / w};
}

int date_year() { return clock::current_date().year; }

int date_month() { return clock::current_date().month; }

int date_day() { return clock::current_date().day; }

Word bit_and(Word a, Word b)
{
    // Works on the 16-bit patterns, sign bit included: -1 and 255 give 255.
    return static_cast<Word>(static_cast<std::uint16_t>(a) & static_cast<std::uint16_t>(b));
}

Word bit_or(Word a, Word b) { return static_cast<Word>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b)); }

Real round_digits(Real x, int n)
{
    // 10^0 to 10^8, each exact as a REAL.
    static constexpr std::array<Real, 9> powers{1.0f, 1.0e1f, 1.0e2f, 1.0e3f, 1.0e4f, 1.0e5f, 1.0e6f, 1.0e7f, 1.0e8f};
    // k is the 1-based place in the table, held to 1 through 9: n = 2 gives k = 3 and a scale of
    // 100.
    int k = n + 1;
    if (k > 9)
        k = 9;
    if (k < 1)
        k = 1;
    // The magnitude is rounded and the sign put back afterwards, which sends halves away from
    // zero: -0.125 to 2 decimals goes through 12.5 + 0.5 = 13 to -0.13.
    const Real sign = x < 0.0f ? -1.0f : 1.0f;
    const Real scale = powers[static_cast<std::size_t>(k - 1)];
    // Truncated as a REAL rather than through a 32-bit integer: the same value wherever the
    // integer could hold it, and no overflow for large x (a REAL that large is whole already).
    const Real q = std::trunc(scale * std::fabs(x) + 0.5f);
    // Small negative values leave here as plain 0.0, never -0.0: -0.004 to 2 decimals gives q = 0.
    if (q < 1.0f)
        return 0.0f;
    // Divided by the exact power of ten, since 0.1, 0.01 and so on have no exact REAL.
    return q * sign / scale;
}

// Rounds each component on its own, in place, so a unit vector may no longer have length 1
// afterwards.
void vec_round(Vec3& v, int n)
{
    for (Real& component : v)
        component = round_digits(component, n);
}

} // namespace vorl
