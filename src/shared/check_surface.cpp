// The check surface rules of contouring: the TO/PAST offset of a circle and the choice between
// two crossings.
#include "check_surface.h"

#include "vocab_codes.h"

namespace vorl::kernel {

namespace {

// Candidates of intersections are told apart by lengths rounded to 5 decimals.
constexpr int candidate_digits = 5;
constexpr Real coincident_candidate = 1.0e-6f;

} // namespace

Real offset_circle_radius(Real radius, Real rho, Real off, Token modifier)
{
    if (radius >= off && ((modifier == code::to && radius > rho) || (modifier == code::past && radius < rho)))
        return radius - off;
    return radius + off;
}

Candidate choose_candidate(const Vec3& tool, const Vec3& forward, const Vec3& q1, const Vec3& q2)
{
    Vec3 d1, d2;
    vec_sub(q1, tool, d1);
    vec_sub(q2, tool, d2);
    d1[2] = forward[2];
    d2[2] = forward[2];
    const Real l1 = round_digits(vec_length(d1), candidate_digits);
    const Real l2 = round_digits(vec_length(d2), candidate_digits);
    if (l1 < coincident_candidate)
        return Candidate::second;
    if (l2 < coincident_candidate)
        return Candidate::first;
    if (round_digits(vec_length(forward), candidate_digits) == 0.0f)
        return Candidate::no_direction;
    const Real c1 = vec_dot(d1, forward);
    const Real c2 = vec_dot(d2, forward);
    Vec3 u1{}, u2{};
    vec_unit(d1, u1);
    vec_unit(d2, u2);
    Vec3 sum;
    vec_add(u1, u2, sum);
    if (vec_length(sum) >= 1.0f)
        return c2 > c1 ? Candidate::first : Candidate::second; // within 120 degrees: the nearer ahead
    return c1 >= c2 ? Candidate::first : Candidate::second;     // apart: the one ahead
}

} // namespace vorl::kernel
