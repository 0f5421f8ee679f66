// Element tests, intersections of lines and circles in the XY plane, and nearest points on them.
#include "geometry_kernel.h"

#include <array>
#include <cmath>

namespace vorl::kernel {

namespace {

Vec3 centre_of(CircleForm c) { return {c[0], c[1], c[2]}; }
Vec3 normal_of(LineForm l) { return {l[0], l[1], l[2]}; }

// The axis test on the sum |i + j| is what the intersections have always used; the tests on each
// component alone add nothing for a truly flat axis but refuse a tilted one whose i and j cancel.
bool axis_within(CircleForm c, Real tolerance)
{
    const Real i = c[3], j = c[4];
    return std::fabs(i + j) <= tolerance && std::fabs(i) <= tolerance && std::fabs(j) <= tolerance;
}

bool axis_strictly_within(CircleForm c, Real tolerance)
{
    const Real i = c[3], j = c[4];
    return std::fabs(i + j) < tolerance && std::fabs(i) < tolerance && std::fabs(j) < tolerance;
}

} // namespace

bool line_test(Word type_word, std::span<const Real> data)
{
    return type_word == line_type_word && data.size() >= 4 && std::fabs(data[2]) <= 5.0e-6f;
}

bool flat_circle_test(Word type_word, std::span<const Real> data)
{
    return type_word == circle_type_word && data.size() >= 7 && std::fabs(data[5]) >= 0.999995f;
}

bool line_line_intersection(LineForm l1, LineForm l2, Vec3& out, ErrorReporter& errors)
{
    if (!(std::fabs(l1[2]) <= 1.0e-6f && std::fabs(l2[2]) <= 1.0e-6f))
        return errors.fail_with(msg::impossible_geometry);
    // The lines as homogeneous (a, b, -d): their cross product is the common point (x, y, 1).
    const Vec3 u{l1[0], l1[1], -l1[3]};
    const Vec3 v{l2[0], l2[1], -l2[3]};
    Vec3 w;
    vec_cross(u, v, w);
    // w3 = a1 b2 - a2 b1, the sine of the angle between the normals.
    if (!(std::fabs(w[2]) > 5.0e-5f))
        return errors.fail_with(msg::impossible_geometry);
    vec_dehomogenize(w, w);
    w[2] = 0.0f;
    out = w;
    return true;
}

bool circle_line_intersection(CircleForm c, LineForm l, Vec3& out1, Vec3& out2, ErrorReporter& errors)
{
    if (!(std::fabs(l[2]) <= 2.0e-6f) || !axis_within(c, 2.0e-6f))
        return errors.fail_with(msg::impossible_geometry);
    const Real a = l[0], b = l[1], d = l[3], r = c[6];
    const Vec3 n = normal_of(l);
    const Vec3 centre = centre_of(c);
    // Signed distance of the centre from the line, measured in the XY plane.
    const Real e = d - vec_dot(n, Vec3{centre[0], centre[1], 0.0f});
    const Real disc = r * r - e * e;
    if (!(disc >= -5.0e-6f))
        return errors.fail_with(msg::impossible_geometry);
    // A line that misses by no more than the tolerance touches: both points are the foot. (Taking
    // the root of |disc| would move them apart by up to 0.0045 for a miss of 5.0E-6.)
    const Real h = disc > 0.0f ? std::sqrt(disc) : 0.0f;
    Vec3 foot;
    vec_scale(e, n, foot);
    vec_add(centre, foot, foot);
    Vec3 along;
    vec_scale(h, Vec3{b, -a, 0.0f}, along);
    vec_add(foot, along, out1);
    vec_sub(foot, along, out2);
    return true;
}

bool circle_circle_intersection(CircleForm c1, CircleForm c2, Vec3& out1, Vec3& out2, ErrorReporter& errors)
{
    if (!axis_strictly_within(c1, 1.0e-6f) || !axis_strictly_within(c2, 1.0e-6f))
        return errors.fail_with(msg::impossible_geometry);
    const Vec3 centre1 = centre_of(c1);
    Vec3 between;
    vec_sub(centre_of(c2), centre1, between);
    between[2] = 0.0f;
    const Real dist = vec_length(between);
    if (!(dist > 0.0f))
        return errors.fail_with(msg::impossible_geometry);
    const Real r1 = c1[6], r2 = c2[6];
    // Distance from the first centre to the radical line.
    const Real m = (r1 * r1 - r2 * r2 + dist * dist) / (2.0f * dist);
    Vec3 unit;
    if (vec_unit(between, unit) == 0)
        return errors.fail_with(msg::impossible_geometry);
    Vec3 on_radical;
    vec_scale(m, unit, on_radical);
    vec_add(centre1, on_radical, on_radical);
    const std::array<Real, 4> radical{unit[0], unit[1], unit[2], vec_dot(unit, on_radical)};
    return circle_line_intersection(c1, radical, out1, out2, errors);
}

bool nearest_point_on_line(const Vec3& p, LineForm l, Vec3& out, ErrorReporter& errors)
{
    const Vec3 z_axis{0.0f, 0.0f, 1.0f};
    const Vec3 n = normal_of(l);
    if (!(std::fabs(vec_dot(n, z_axis)) <= 5.0e-6f))
        return false;
    // The perpendicular through p: its normal is the line's direction.
    Vec3 w;
    vec_cross(z_axis, n, w);
    const std::array<Real, 4> through_p{w[0], w[1], w[2], vec_dot(w, p)};
    return line_line_intersection(l, through_p, out, errors);
}

bool nearest_point_on_circle(const Vec3& p, CircleForm c, Vec3& out, ErrorReporter& errors)
{
    const Vec3 centre = centre_of(c);
    Vec3 towards_p{p[0] - centre[0], p[1] - centre[1], 0.0f};
    if (vec_unit(towards_p, towards_p) == 0)
        return errors.fail_with(msg::impossible_geometry);
    // The line through the centre and p, with its normal turned left of the direction to p, so
    // that the first intersection is the one on p's side.
    const Vec3 n{-towards_p[1], towards_p[0], 0.0f};
    const std::array<Real, 4> through{n[0], n[1], n[2], vec_dot(n, Vec3{centre[0], centre[1], 0.0f})};
    Vec3 q1, q2;
    if (!circle_line_intersection(c, through, q1, q2, errors))
        return false;
    Vec3 d1, d2;
    vec_sub(q1, p, d1);
    vec_sub(q2, p, d2);
    out = vec_length(d2) < vec_length(d1) ? q2 : q1;
    return true;
}

bool nearest_point(const Vec3& p, Word type_word, std::span<const Real> data, Vec3& out, ErrorReporter& errors)
{
    if (type_word == line_type_word && data.size() >= 4)
        return nearest_point_on_line(p, data.first<4>(), out, errors);
    if (type_word == circle_type_word && data.size() >= 7)
        return nearest_point_on_circle(p, data.first<7>(), out, errors);
    return false;
}

Real magnitude_tolerance(Real v)
{
    const Real size = std::fabs(v);
    if (size > 1000.0f)
        return 0.01f;
    if (size > 100.0f)
        return 0.001f;
    if (size > 10.0f)
        return 1.0e-4f;
    if (size > 1.0f)
        return 1.0e-5f;
    if (size > 0.1f)
        return 1.0e-6f;
    if (size > 0.01f)
        return 1.0e-7f;
    if (size > 0.001f)
        return 1.0e-8f;
    return 1.0e-9f;
}

} // namespace vorl::kernel
