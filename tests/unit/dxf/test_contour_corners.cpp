// Numbered corners of a contour: the kind of each join, where the offsets of an inside corner
// cross, and the check surface Section 2 is sure to stop on there.
#include "contour_corners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace vorl::dxf {
namespace {

constexpr double degree = pi / 180.0;

Element line(const char* name, Vec2 a, Vec2 b)
{
    Element e;
    e.shape = Shape::line;
    e.name = name;
    e.a = e.curve_from = a;
    e.b = e.curve_to = b;
    return e;
}

// An arc about c of radius r from the angle `from` (degrees) through `sweep`, counter-clockwise
// when sigma is +1.
Element arc(const char* name, Vec2 c, double r, double from, double sigma, double sweep)
{
    Element e;
    e.shape = Shape::arc;
    e.name = name;
    e.centre = c;
    e.radius = r;
    e.start_angle = from * degree;
    e.sigma = sigma;
    e.sweep = sweep * degree;
    e.a = e.curve_from = e.point(0.0);
    e.b = e.curve_to = e.point(1.0);
    return e;
}

struct CornerCase {
    int number;
    const char* what;
    Element e, f;
    double side; // +1: the cutter left of the travel
    Corner kind;
    std::optional<std::pair<double, double>> crossing; // te, tf of an inside corner
    std::string check;                                  // stopping_check from the tool at `tool`
    Vec2 tool;
};

TEST(ContourCorners, NumberedCorners)
{
    const double r = 1.0;
    const double into_arc = std::asin(1.0 / 11.0) / pi; // where y = 1 meets the circle of 11 about (20, 0)
    const CornerCase cases[] = {
        {1, "a square corner turning towards the cutter", line("L1", {0, 0}, {10, 0}), line("L2", {10, 0}, {10, 10}),
         1.0, Corner::inside, std::pair{0.9, 0.1}, "TO,L2", {2, 1}},
        {2, "the same corner, the cutter on the right", line("L1", {0, 0}, {10, 0}), line("L2", {10, 0}, {10, 10}),
         -1.0, Corner::outside, std::nullopt, "", {}},
        {3, "a turn of 0.0001 radian", line("L1", {0, 0}, {10, 0}), line("L2", {10, 0}, {20, 0.001}), 1.0,
         Corner::tangent, std::nullopt, "", {}},
        {4, "a line into a tangent arc", line("L1", {-10, 0}, {0, 0}), arc("C1", {0, 5}, 5, -90, 1, 90), 1.0,
         Corner::tangent, std::nullopt, "", {}},
        {5, "a line into an arc at a right angle, the cutter outside the circle", line("L1", {0, 0}, {10, 0}),
         arc("C2", {20, 0}, 10, 180, -1, 180), 1.0, Corner::inside, std::pair{(20.0 - std::sqrt(120.0)) / 10.0, into_arc},
         "TO,C2", {2, 1}},
        {6, "a sliver narrower than the cutter: the offsets never cross", line("L1", {0, 0}, {10, 0}),
         line("L2", {10, 0}, {0, 0.5}), 1.0, Corner::inside, std::nullopt, "", {}},
        {7, "nearly back on itself to the right: an outside corner for the cutter on the left",
         line("L1", {0, 0}, {10, 0}), line("L2", {10, 0}, {0, -0.5}), 1.0, Corner::outside, std::nullopt, "", {}},
        {8, "the tool on the next line's own line has no side: a check line instead", line("L1", {0, 0}, {10, 0}),
         line("L2", {10, 0}, {10, 10}), 1.0, Corner::inside, std::pair{0.9, 0.1}, "", {10, 1}},
    };
    for (const CornerCase& c : cases) {
        const CutterSide cs{r, c.side};
        const double turn = turn_at_corner(c.e, c.f, r);
        EXPECT_EQ(corner_kind(turn, c.side), c.kind) << "case " << c.number << ": " << c.what;
        if (c.kind != Corner::inside)
            continue;
        const auto crossing = offsets_cross(c.e, c.f, cs);
        ASSERT_EQ(crossing.has_value(), c.crossing.has_value()) << "case " << c.number << ": " << c.what;
        if (!crossing)
            continue;
        EXPECT_NEAR(crossing->first, c.crossing->first, 1.0e-9) << "case " << c.number;
        EXPECT_NEAR(crossing->second, c.crossing->second, 1.0e-9) << "case " << c.number;
        const Vec2 end = cs.offset(c.e, crossing->first);
        EXPECT_EQ(stopping_check(line_offset(c.e, cs), c.f, cs, c.tool, c.e.tangent(1.0), end), c.check)
            << "case " << c.number << ": " << c.what;
    }
}

TEST(ContourCorners, TwoCirclesAreLeftToACheckLine)
{
    // Driving round a circle into an arc: Section 2 meets them through their radical line, whose
    // rounding moves the stop too far to predict.
    const CutterSide cs{1.0, 1.0};
    const Element next = arc("C2", {20, 0}, 10, 180, -1, 180);
    EXPECT_EQ(stopping_check(OffsetCurve{true, {}, 0.0, {0, 0}, 11.0}, next, cs, {0, 11}, {1, 0}, {9, 1}), "");
}

} // namespace
} // namespace vorl::dxf
