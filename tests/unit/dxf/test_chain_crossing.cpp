// Numbered outlines that cross, overlap or touch themselves, and sound ones that only seem to
// (tangent joins, two elements meeting at both ends): find_chain's answer for each.
#include "chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorl::dxf {
namespace {

// An outline drawn as a polygon of points, each side a line ("L") or an arc ("A": about the
// centre given, counter-clockwise or not from its first point to its second).
struct Side {
    char kind = 'L';
    Vec2 centre{};
    bool ccw = true;
};

struct CrossingCase {
    int number;
    const char* what;
    std::vector<Vec2> corners;
    std::vector<Side> sides; // one per corner, from it to the next; empty: all lines
    std::string expected;    // find_chain's answer; empty for a sound outline
};

Geometry outline_of(const CrossingCase& c)
{
    Geometry g;
    for (std::size_t k = 0; k < c.corners.size(); ++k)
        g.points.push_back({c.corners[k], "P" + std::to_string(k + 1)});
    for (std::size_t k = 0; k < c.corners.size(); ++k) {
        const Side side = c.sides.empty() ? Side{} : c.sides[k];
        Curve curve;
        curve.shape = side.kind == 'A' ? Shape::arc : Shape::line;
        curve.name = std::string(side.kind == 'A' ? "C" : "L") + std::to_string(k + 1);
        curve.label = std::string(side.kind == 'A' ? "ARC " : "LINE ") + std::to_string(10 + k);
        curve.from = static_cast<int>(k);
        curve.to = static_cast<int>((k + 1) % c.corners.size());
        curve.centre = side.centre;
        curve.radius = length(c.corners[k] - side.centre);
        curve.ccw = side.ccw;
        g.curves.push_back(curve);
    }
    return g;
}

TEST(ChainCrossing, NumberedOutlines)
{
    const Side line{};
    const std::vector<CrossingCase> cases = {
        {1, "a square", {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {}, ""},
        {2, "a figure eight of four lines", {{0, 0}, {40, 40}, {40, 0}, {0, 40}}, {},
         "the outline in the drawing crosses itself at (20, 20): LINE 10 and LINE 12"},
        {3, "a corner on another side", {{0, 0}, {40, 0}, {40, 30}, {20, 0}, {0, 30}}, {},
         "the outline in the drawing crosses itself at (20, 0): LINE 10 and LINE 13"},
        {4, "a side doubling back over the one before", {{0, 0}, {40, 0}, {20, 0}, {20, 20}, {0, 20}}, {},
         "the outline in the drawing crosses itself at (20, 0): LINE 10 and LINE 11"},
        {5, "a slot: lines tangent to half circles", {{-20, -10}, {20, -10}, {20, 10}, {-20, 10}},
         {line, {'A', {20, 0}, true}, line, {'A', {-20, 0}, true}}, ""},
        {6, "a D: a line and an arc meeting at both ends", {{-20, 0}, {20, 0}}, {line, {'A', {0, 0}, true}}, ""},
        {7, "an arc dipping through the bottom side", {{0, 0}, {40, 0}, {40, 10}, {0, 10}},
         {line, line, {'A', {20, 20}, false}, line},
         "the outline in the drawing crosses itself at (10, 0): LINE 10 and ARC 12"},
        {8, "an arc touching the bottom side", {{0, 0}, {40, 0}, {40, 10}, {0, 10}},
         {line, line, {'A', {20, 25}, false}, line},
         "the outline in the drawing crosses itself at (20, 0): LINE 10 and ARC 12"},
        {9, "an arc bulging clear of the bottom side", {{0, 0}, {40, 0}, {40, 10}, {0, 10}},
         {line, line, {'A', {20, 40}, false}, line}, ""},
        {10, "a sharp tip: two sides meeting at 1 degree", {{0, 0}, {100, 0}, {0, 100 * std::tan(0.0174533)}}, {}, ""},
    };
    for (const CrossingCase& c : cases) {
        const Geometry g = outline_of(c);
        Chain chain;
        EXPECT_EQ(find_chain(g, "", chain), c.expected) << "case " << c.number << ": " << c.what;
    }
}

} // namespace
} // namespace vorl::dxf
