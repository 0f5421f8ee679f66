// Numbered cases of the check surface rules: the TO/PAST radius of a circle's offset and the
// choice between two crossings.
#include "check_surface.h"

#include "vocab_codes.h"

#include <gtest/gtest.h>

namespace vorl::kernel {
namespace {

struct RadiusCase {
    int number;
    Real radius, rho, off;
    Token modifier;
    Real expected;
};

TEST(CheckSurface, OffsetCircleRadius)
{
    const RadiusCase cases[] = {
        {1, 10.0f, 4.0f, 3.0f, code::to, 7.0f},    // TO from inside: inward
        {2, 10.0f, 15.0f, 3.0f, code::to, 13.0f},  // TO from outside: outward
        {3, 10.0f, 15.0f, 3.0f, code::past, 7.0f}, // PAST from outside: inward
        {4, 10.0f, 4.0f, 3.0f, code::past, 13.0f}, // PAST from inside: outward
        {5, 2.0f, 1.0f, 3.0f, code::to, 5.0f},     // smaller than the cutter radius: outward
        {6, 3.0f, 1.0f, 3.0f, code::to, 0.0f},     // as large as the cutter radius: a point
        {7, 10.0f, 10.0f, 3.0f, code::to, 13.0f},  // the tool on the circle: outward
        {8, 10.0f, 4.0f, 3.0f, code::on, 13.0f},   // any other modifier: outward
    };
    for (const RadiusCase& c : cases)
        EXPECT_EQ(offset_circle_radius(c.radius, c.rho, c.off, c.modifier), c.expected) << "case " << c.number;
}

struct ChoiceCase {
    int number;
    Vec3 tool, forward, q1, q2;
    Candidate expected;
};

TEST(CheckSurface, ChooseCandidate)
{
    const ChoiceCase cases[] = {
        // Both ahead and within 120 degrees of each other: the nearer.
        {1, {0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {2, 1, 0}, Candidate::second},
        {2, {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {5, -1, 0}, Candidate::first},
        // Apart, one on each side of the tool: the one ahead, however far.
        {3, {0, 0, 0}, {1, 0, 0}, {-1, 0.1f, 0}, {9, 0, 0}, Candidate::second},
        {4, {0, 0, 0}, {0, 1, 0}, {0, 7, 0}, {0, -1, 0}, Candidate::first},
        // A crossing at the tool itself (within 1.0E-6 after rounding to 5 decimals) gives way.
        {5, {1, 1, 0}, {1, 0, 0}, {1, 1.000004f, 0}, {-4, 1, 0}, Candidate::second},
        {6, {1, 1, 0}, {1, 0, 0}, {6, 1, 0}, {1, 1, 0}, Candidate::first},
        // No direction of travel.
        {7, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, Candidate::no_direction},
        // Heights of the crossings do not count: the direction's is taken.
        {8, {0, 0, 0}, {1, 0, 0}, {5, 1, -50}, {2, 1, 50}, Candidate::second},
    };
    for (const ChoiceCase& c : cases)
        EXPECT_EQ(choose_candidate(c.tool, c.forward, c.q1, c.q2), c.expected) << "case " << c.number;
}

} // namespace
} // namespace vorl::kernel
