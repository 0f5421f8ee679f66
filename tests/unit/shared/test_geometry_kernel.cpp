// Numbered cases of the geometry kernel: intersections and nearest points, with tolerances.
#include "geometry_kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace vorl::kernel {
namespace {

struct Element {
    Word type = 0;
    std::array<Real, 7> v{};
};

Element line(Real a, Real b, Real c, Real d) { return {line_type_word, {a, b, c, d}}; }
Element circle(Real x, Real y, Real z, Real i, Real j, Real k, Real r)
{
    return {circle_type_word, {x, y, z, i, j, k, r}};
}
Element flat_circle(Real x, Real y, Real r) { return circle(x, y, 0.0f, 0.0f, 0.0f, 1.0f, r); }
Element point(Real x, Real y, Real z) { return {0x0008, {x, y, z}}; }

LineForm as_line(const Element& e) { return std::span<const Real, 7>(e.v).first<4>(); }
CircleForm as_circle(const Element& e) { return std::span<const Real, 7>(e.v); }

enum class Op { line_line, circle_line, circle_circle, nearest };

struct GeometryCase {
    int number;
    Op op;
    Element first;  // the line of line_line; the circle otherwise; nearest: the element
    Element second; // the second line or circle; unused by nearest
    Vec3 p;         // nearest only
    bool ok;
    int messages; // "IMPOSSIBLE GEOMETRY " lines expected
    Vec3 out1;
    Vec3 out2;      // second candidate of circle_line and circle_circle
    Real tolerance; // 0 means bit exact
};

constexpr Real s = 0.70710678f; // 1 / sqrt(2)
constexpr Real root24 = 4.89897949f;
const Element none{};
const Vec3 origin{0.0f, 0.0f, 0.0f};
const Vec3 unused{0.0f, 0.0f, 0.0f};

// Expected values by hand from the construction: lines as homogeneous (a, b, -d) crossed; a circle
// and a line meet at F +- h (b, -a, 0), F the foot of the centre, h = sqrt(r^2 - e^2).
const GeometryCase geometry_cases[] = {
    // line with line
    {1, Op::line_line, line(0, 1, 0, 0), line(1, 0, 0, 2), unused, true, 0, {2, 0, 0}, unused, 0},
    {2, Op::line_line, line(0, 1, 0, 0), line(0, 1, 0, 1), unused, false, 1, unused, unused, 0},
    {3, Op::line_line, line(s, s, 0, 2 * s), line(s, -s, 0, 0), unused, true, 0, {1, 1, 0}, unused, 1e-6f},
    {4, Op::line_line, line(0, 1, 2e-6f, 0), line(1, 0, 0, 2), unused, false, 1, unused, unused, 0},
    // a1 b2 - a2 b1 of 6.0E-5 is still a crossing, at x = d / a = 10; 4.0E-5 is parallel
    {5, Op::line_line, line(0, 1, 0, 0), line(6e-5f, 1, 0, 6e-4f), unused, true, 0, {10, 0, 0}, unused, 1e-4f},
    {6, Op::line_line, line(0, 1, 0, 0), line(4e-5f, 1, 0, 4e-4f), unused, false, 1, unused, unused, 0},
    // circle with line: e = d - n . centre, disc = r^2 - e^2
    {7, Op::circle_line, flat_circle(1, 2, 5), line(1, 0, 0, 4), unused, true, 0, {4, -2, 0}, {4, 6, 0}, 0},
    // clang-format off
    {8, Op::circle_line, flat_circle(1, 2, 5), line(0, 1, 0, 3), unused, true, 0, {1 + root24, 3, 0}, {1 - root24, 3, 0}, 1e-5f},
    {9, Op::circle_line, flat_circle(0, 0, 1), line(1, 0, 0, 1), unused, true, 0, {1, 0, 0}, {1, 0, 0}, 0},
    // misses by 2.0E-6 (disc about -4.0E-6): touching, both points the foot
    {10, Op::circle_line, flat_circle(0, 0, 1), line(1, 0, 0, 1.000002f), unused, true, 0, {1.000002f, 0, 0}, {1.000002f, 0, 0}, 0},
    // clang-format on
    {11, Op::circle_line, flat_circle(0, 0, 1), line(1, 0, 0, 1.00001f), unused, false, 1, unused, unused, 0},
    {12, Op::circle_line, circle(0, 0, 5, 0, 0, 1, 2), line(0, 1, 0, 0), unused, true, 0, {2, 0, 5}, {-2, 0, 5}, 0},
    {13, Op::circle_line, flat_circle(0, 0, 1), line(1, 0, 3e-6f, 0), unused, false, 1, unused, unused, 0},
    {14, Op::circle_line, circle(0, 0, 0, 0, 3e-6f, 1, 1), line(1, 0, 0, 0), unused, false, 1, unused, unused, 0},
    // a tilted axis whose i and j cancel is not flat
    {15, Op::circle_line, circle(0, 0, 0, 0.6f, -0.6f, 0.52915026f, 1), line(1, 0, 0, 0), unused, false, 1, unused,
     unused, 0},
    // circle with circle: m = (r1^2 - r2^2 + dist^2) / (2 dist) along the unit vector between centres
    {16, Op::circle_circle, flat_circle(0, 0, 5), flat_circle(8, 0, 5), unused, true, 0, {4, -3, 0}, {4, 3, 0}, 0},
    {17, Op::circle_circle, flat_circle(0, 0, 5), flat_circle(0, 6, 5), unused, true, 0, {4, 3, 0}, {-4, 3, 0}, 0},
    // clang-format off
    {18, Op::circle_circle, flat_circle(0, 0, 3), flat_circle(5, 0, 4), unused, true, 0, {1.8f, -2.4f, 0}, {1.8f, 2.4f, 0}, 1e-5f},
    {19, Op::circle_circle, circle(1, 1, 2, 0, 0, 1, 5), circle(9, 1, 2, 0, 0, 1, 5), unused, true, 0, {5, -2, 2}, {5, 4, 2}, 0},
    // clang-format on
    {20, Op::circle_circle, flat_circle(3, 3, 1), flat_circle(3, 3, 2), unused, false, 1, unused, unused, 0},
    {21, Op::circle_circle, flat_circle(0, 0, 1), flat_circle(5, 0, 1), unused, false, 1, unused, unused, 0},
    {22, Op::circle_circle, flat_circle(0, 0, 5), circle(8, 0, 0, 0, 1e-6f, 1, 5), unused, false, 1, unused, unused, 0},
    // nearest points: on a circle the intersection with the line through centre and p nearer to p
    {23, Op::nearest, flat_circle(0, 0, 1), none, {3, 4, 0}, true, 0, {0.6f, 0.8f, 0}, unused, 1e-6f},
    {24, Op::nearest, flat_circle(0, 0, 1), none, {0.5f, 0, 0}, true, 0, {1, 0, 0}, unused, 0},
    {25, Op::nearest, flat_circle(1, 1, 2), none, {3, 4, 0}, true, 0, {2.1094004f, 2.6641006f, 0}, unused, 1e-5f},
    {26, Op::nearest, flat_circle(1, 1, 2), none, {-3, 1, 0}, true, 0, {-1, 1, 0}, unused, 0},
    {27, Op::nearest, circle(0, 0, 2, 0, 0, 1, 1), none, {3, 4, 7}, true, 0, {0.6f, 0.8f, 2}, unused, 1e-6f},
    {28, Op::nearest, flat_circle(1, 1, 2), none, {1, 1, 0}, false, 1, unused, unused, 0},
    {29, Op::nearest, line(0, 1, 0, 1), none, {3, 4, 0}, true, 0, {3, 1, 0}, unused, 0},
    {30, Op::nearest, line(s, s, 0, 2 * s), none, origin, true, 0, {1, 1, 0}, unused, 1e-6f},
    // a plane that is not vertical has no nearest point, and says nothing
    {31, Op::nearest, line(0, 0.8f, 0.6f, 1), none, {3, 4, 0}, false, 0, unused, unused, 0},
    // vertical enough for the nearest point (5.0E-6), not for the crossing (1.0E-6)
    {32, Op::nearest, line(0, 1, 3e-6f, 1), none, {3, 4, 0}, false, 1, unused, unused, 0},
    {33, Op::nearest, point(1, 2, 3), none, {3, 4, 0}, false, 0, unused, unused, 0},
};

void expect_near(const Vec3& actual, const Vec3& expected, Real tolerance, const char* which)
{
    for (std::size_t k = 0; k < 3; ++k) {
        if (tolerance == 0.0f)
            EXPECT_EQ(actual[k], expected[k]) << which << " component " << k;
        else
            EXPECT_NEAR(actual[k], expected[k], tolerance) << which << " component " << k;
    }
}

TEST(GeometryKernel, NumberedCases)
{
    const Vec3 sentinel{-99.0f, -99.0f, -99.0f};
    for (const GeometryCase& c : geometry_cases) {
        SCOPED_TRACE("case " + std::to_string(c.number));
        std::ostringstream console;
        ErrorReporter errors;
        errors.out = &console;
        errors.isn = 12;
        Vec3 out1 = sentinel, out2 = sentinel;
        bool ok = false;
        switch (c.op) {
        case Op::line_line:
            ok = line_line_intersection(as_line(c.first), as_line(c.second), out1, errors);
            break;
        case Op::circle_line:
            ok = circle_line_intersection(as_circle(c.first), as_line(c.second), out1, out2, errors);
            break;
        case Op::circle_circle:
            ok = circle_circle_intersection(as_circle(c.first), as_circle(c.second), out1, out2, errors);
            break;
        case Op::nearest:
            ok = nearest_point(c.p, c.first.type, c.first.v, out1, errors);
            break;
        }
        EXPECT_EQ(ok, c.ok);
        std::string expected_console;
        for (int k = 1; k <= c.messages; ++k)
            expected_console += " **** ERROR #  " + std::to_string(k) + "; ISN #   12 **** IMPOSSIBLE GEOMETRY \n";
        EXPECT_EQ(console.str(), expected_console);
        if (!c.ok) {
            EXPECT_EQ(out1, sentinel);
            EXPECT_EQ(out2, sentinel);
            continue;
        }
        expect_near(out1, c.out1, c.tolerance, "first");
        if (c.op == Op::circle_line || c.op == Op::circle_circle)
            expect_near(out2, c.out2, c.tolerance, "second");
    }
}

TEST(GeometryKernel, NearestPointByKindMatchesTheDirectForms)
{
    std::ostringstream console;
    ErrorReporter errors;
    errors.out = &console;
    const Element c = flat_circle(0, 0, 1);
    const Element l = line(0, 1, 0, 1);
    Vec3 direct{}, dispatched{};
    ASSERT_TRUE(nearest_point_on_circle({3, 4, 0}, as_circle(c), direct, errors));
    ASSERT_TRUE(nearest_point({3, 4, 0}, c.type, c.v, dispatched, errors));
    EXPECT_EQ(direct, dispatched);
    ASSERT_TRUE(nearest_point_on_line({3, 4, 0}, as_line(l), direct, errors));
    EXPECT_EQ(direct, (Vec3{3, 1, 0}));
    // Too few values for the kind: no answer, no message.
    EXPECT_FALSE(nearest_point({3, 4, 0}, circle_type_word, std::span<const Real>(c.v).first(4), dispatched, errors));
    EXPECT_EQ(console.str(), "");
}

TEST(GeometryKernel, ElementTests)
{
    struct Case {
        int number;
        Element e;
        bool is_line;
        bool is_flat_circle;
    } cases[] = {
        {1, line(0, 1, 0, 3), true, false},
        {2, line(0, 1, 5e-6f, 3), true, false},
        {3, line(0, 1, -5e-6f, 3), true, false},
        {4, line(0, 1, 6e-6f, 3), false, false},
        {5, flat_circle(0, 0, 1), false, true},
        {6, circle(0, 0, 0, 0, 0, -1, 1), false, true},
        {7, circle(0, 0, 0, 0, 0, 0.999995f, 1), false, true},
        {8, circle(0, 0, 0, 0, 0.0045f, 0.99999f, 1), false, false},
        {9, point(0, 0, 0), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(line_test(c.e.type, c.e.v), c.is_line) << "case " << c.number;
        EXPECT_EQ(flat_circle_test(c.e.type, c.e.v), c.is_flat_circle) << "case " << c.number;
    }
}

TEST(GeometryKernel, MagnitudeToleranceSteps)
{
    // Each bound belongs to the step below it: the tests are strictly greater.
    struct Case {
        Real v, expected;
    } cases[] = {
        {1000.5f, 0.01f}, {-2000.0f, 0.01f}, {1000.0f, 0.001f}, {100.5f, 0.001f}, {100.0f, 1e-4f}, {10.5f, 1e-4f},
        {10.0f, 1e-5f},   {1.5f, 1e-5f},     {1.0f, 1e-6f},     {0.5f, 1e-6f},    {0.1f, 1e-7f},   {0.05f, 1e-7f},
        {-0.01f, 1e-8f},  {0.005f, 1e-8f},   {0.001f, 1e-9f},   {0.0f, 1e-9f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(magnitude_tolerance(c.v), c.expected) << c.v;
}

} // namespace
} // namespace vorl::kernel
