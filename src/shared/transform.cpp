// Transforms (rotation then translation) and their conversion to and from the canon's rows of four.
#include "vector_lib.h"

namespace vorl {

void xf_apply(const Transform& m, const Vec3& p, Vec3& r)
{
    Vec3 rotated;
    // The rotation has to act first: adding the translation before it would give R (p + t) and
    // turn the shift as well.
    mat_apply(m.rotation, p, rotated);
    vec_add(rotated, m.translation, r);
}

// Applying the result equals applying b and then a, so swapping the arguments gives another
// motion.
void xf_compose(const Transform& a, const Transform& b, Transform& r)
{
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
    // Solving q = R p + t for p leaves the transposed rotation applied to -t, so the matrix just
    // transposed is used here, not a.rotation.
    mat_apply(result.rotation, a.translation, result.translation);
    vec_scale(-1.0f, result.translation, result.translation);
    r = result;
}

void xf_copy(const Transform& a, Transform& r)
{
    r = a;
}

void xf_from_canon(std::span<const Real, 12> c, Mat3& rotation, Vec3& translation)
{
    Mat3 rot;
    Vec3 shift;
    for (int k = 0; k < 3; ++k) {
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
    // All twelve values are gathered before c is written, because c may overlay the source:
    // storing translation[0] straight into c[3] would destroy rotation[3] of a Transform in the
    // same storage before it is read.
    CanonMatrix values;
    for (int k = 0; k < 3; ++k) {
        values[4 * k] = rotation[3 * k];
        values[4 * k + 1] = rotation[3 * k + 1];
        values[4 * k + 2] = rotation[3 * k + 2];
        values[4 * k + 3] = translation[k];
    }
    for (int k = 0; k < 12; ++k)
        c[k] = values[k];
}

void xf_from_canon(std::span<const Real, 12> c, Transform& r)
{
    xf_from_canon(c, r.rotation, r.translation);
}

void xf_to_canon(const Transform& m, std::span<Real, 12> c)
{
    xf_to_canon(m.rotation, m.translation, c);
}

} // namespace vorl
