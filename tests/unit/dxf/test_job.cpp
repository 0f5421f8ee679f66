// The job's pieces on hand-made geometry: the drill order against the best order found by trying
// every one, the nesting of chains, and the statements of holes and passes.
#include "drill_order.h"
#include "job.h"
#include "job_chains.h"
#include "tabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace vorl::dxf {
namespace {

double shortest_from_first(const std::vector<Vec2>& points, Vec2 from)
{
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    double best = 1e300;
    do {
        double d = length(points[order[0]] - from);
        for (std::size_t k = 1; k < order.size(); ++k)
            d += length(points[order[k]] - points[order[k - 1]]);
        best = std::min(best, d);
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

TEST(DrillOrder, ShortAsTheBestOrderOnSmallSets)
{
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        Vec2 from;
    };
    std::vector<Vec2> bolt_circle;
    for (int k = 0; k < 6; ++k)
        bolt_circle.push_back({20.0 * std::cos(k * 1.0471975511965976), 20.0 * std::sin(k * 1.0471975511965976)});
    const std::vector<Case> cases = {
        // Nearest neighbour zigzags across the start: 1, -1.5, 3, -4 (15); 2-opt goes one way
        // first (10).
        {"a row that tempts the nearest neighbour", {{1, 0}, {-1.5, 0}, {3, 0}, {-4, 0}, {0.1, 0}}, {0, 0}},
        {"a bolt circle started beside a hole", bolt_circle, {25, 0}},
        {"a scattered plate", {{0, 0}, {50, 3}, {5, 40}, {48, 44}, {22, 20}, {-10, 25}, {30, -8}}, {-20, -20}},
    };
    for (const Case& c : cases) {
        const std::vector<std::size_t> order = drill_order(c.points, c.from);
        ASSERT_EQ(order.size(), c.points.size()) << c.what;
        std::vector<std::size_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t k = 0; k < sorted.size(); ++k)
            EXPECT_EQ(sorted[k], k) << c.what << ": every hole once";
        const double travel = length(c.points[order[0]] - c.from) + travel_of(c.points, order);
        EXPECT_NEAR(travel, shortest_from_first(c.points, c.from), 1e-9) << c.what;
    }
}

// Squares of lines, each given by its centre and side.
Geometry squares(const std::vector<std::pair<Vec2, double>>& list)
{
    Geometry g;
    int line = 0;
    for (const auto& [c, side] : list) {
        const double h = side / 2.0;
        const int first = static_cast<int>(g.points.size());
        for (Vec2 p : {Vec2{c.x - h, c.y - h}, Vec2{c.x + h, c.y - h}, Vec2{c.x + h, c.y + h}, Vec2{c.x - h, c.y + h}})
            g.points.push_back({p, "P" + std::to_string(g.points.size() + 1)});
        for (int k = 0; k < 4; ++k) {
            Curve curve;
            curve.name = "L" + std::to_string(++line);
            curve.label = "LINE " + std::to_string(line);
            curve.layer = "0";
            curve.from = first + k;
            curve.to = first + (k + 1) % 4;
            g.curves.push_back(curve);
        }
    }
    return g;
}

TEST(NestedChains, OutlineCutoutPartInsideAndASecondPart)
{
    const Geometry g = squares({{{0, 0}, 100}, {{0, 0}, 60}, {{5, 0}, 20}, {{200, 0}, 30}, {{-30, 40}, 10}});
    std::vector<NestedChain> chains;
    ASSERT_EQ(nested_chains(g, "", chains), "");
    ASSERT_EQ(chains.size(), 5u);
    std::vector<int> nesting;
    for (const NestedChain& c : chains)
        nesting.push_back(c.nesting);
    EXPECT_EQ(nesting, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_NEAR(chains[1].area, 3600.0, 1e-6);
}

TEST(NestedChains, OpenAndBranchingChainsSayWhere)
{
    Geometry open = squares({{{0, 0}, 40}});
    open.points.push_back({{-20, -19}, "P5"});
    open.curves[3].to = 4;
    std::vector<NestedChain> chains;
    EXPECT_EQ(nested_chains(open, "", chains), "the chain through LINE 1 does not close: it ends at (-20, -20)");
    Geometry branch = squares({{{0, 0}, 40}});
    Curve spoke = branch.curves[0];
    spoke.label = "LINE 9";
    spoke.to = 2;
    branch.curves.push_back(spoke);
    EXPECT_EQ(nested_chains(branch, "", chains), "the chains branch at (-20, -20): LINE 1, LINE 4 and LINE 9");
}

std::vector<std::string> texts(const JobResult& r, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const Statement& s : r.statements)
        if (s.text.rfind(prefix, 0) == 0)
            found.push_back(s.text);
    return found;
}

// A job cut at the feed 300, going in at 100, in passes of at most 4.
JobOptions in_passes(double cutter, double top, double depth)
{
    JobOptions o;
    o.cutter = cutter;
    o.top = top;
    o.depth = depth;
    o.feed = 300;
    o.plunge_feed = 100;
    o.step = 4;
    return o;
}

TEST(PlanJob, HolesBySizeThenPassesDownToTheDepth)
{
    Geometry g = squares({{{0, 0}, 100}});
    for (auto [x, r] : {std::pair{20.0, 3.0}, {-20.0, 2.0}, {0.0, 3.0}, {30.0, 4.0}}) {
        Curve c;
        c.shape = Shape::circle;
        c.name = "C" + std::to_string(g.curves.size());
        c.label = "CIRCLE";
        c.centre = {x, 10};
        c.radius = r;
        g.curves.push_back(c);
    }
    JobOptions o = in_passes(7, 1, -9);
    o.peck = 3;
    o.has_drill_depth = true;
    o.drill_depth = -4;
    NameBook names;
    const JobResult r = plan_job(g, "", o, names);
    ASSERT_EQ(r.fault, "");
    // The circle of 8 is larger than the cutter: a cutout. The drills of 4 and 6, smallest first,
    // from the retract plane 2 above the top to -4, the holes 5 deep: pecked in steps of 3.
    EXPECT_EQ(texts(r, "TNO/"), (std::vector<std::string>{"TNO/2", "TNO/3", "TNO/1"}));
    EXPECT_EQ(texts(r, "CUTR/"), (std::vector<std::string>{"CUTR/4", "CUTR/6", "CUTR/7"}));
    EXPECT_EQ(texts(r, "CYC/"), (std::vector<std::string>{"CYC/PEK,7,3,100", "CYC/PEK,7,3,100"}));
    // 10 deep in passes of at most 4: three of 10/3 (as REALs), the cutout first, the outline
    // last.
    const std::vector<std::string> levels = {"PS/0,0,1,-2.3333333", "PS/0,0,1,-5.6666665", "PS/0,0,1,-9"};
    std::vector<std::string> both = levels;
    both.insert(both.end(), levels.begin(), levels.end());
    EXPECT_EQ(texts(r, "PS/"), both);
    const std::vector<std::string> rem = texts(r, "REM/ CUTOUT");
    ASSERT_EQ(rem.size(), 1u);
    EXPECT_EQ(rem[0], "REM/ CUTOUT 1 OF 1, CUT INSIDE: C7");
    EXPECT_EQ(texts(r, "REM/ OUTLINE").size(), 1u);

    // Holes as deep as the peck step go in one entry.
    o.peck = 5;
    o.drill_tools = {12, 11};
    const JobResult tools = plan_job(g, "", o, names);
    EXPECT_EQ(texts(tools, "TNO/"), (std::vector<std::string>{"TNO/12", "TNO/11", "TNO/1"}));
    EXPECT_EQ(texts(tools, "CYC/"), (std::vector<std::string>{"CYC/DRL,7,100", "CYC/DRL,7,100"}));
    o.drill_tools = {12};
    EXPECT_EQ(plan_job(g, "", o, names).fault, "--drill-tools names 1 tool for 2 drill sizes (4, 6)");
}

TEST(PlanJob, ARoundCutoutEnteredRoundAHelixAtItsPlungePoint)
{
    Geometry g = squares({{{0, 0}, 100}});
    Curve c;
    c.shape = Shape::circle;
    c.name = "C1";
    c.label = "CIRCLE";
    c.centre = {10, 10};
    c.radius = 12;
    g.curves.push_back(c);
    JobOptions o = in_passes(6, 0, -8);
    o.ramp = 10;
    NameBook names;
    const JobResult r = plan_job(g, "", o, names);
    ASSERT_EQ(r.fault, "");
    // The contour round the circle goes down a cutter radius inside its path, 6 from the wall:
    // room for a helix of three quarters of the cutter radius, from 1 above each pass's top.
    EXPECT_EQ(texts(r, "REM/ PASS"),
              (std::vector<std::string>{"REM/ PASS 1 OF 2 AT Z -4, ENTERED BY A HELIX",
                                        "REM/ PASS 2 OF 2 AT Z -8, ENTERED BY A HELIX", "REM/ PASS 1 OF 2 AT Z -4",
                                        "REM/ PASS 2 OF 2 AT Z -8"}));
    EXPECT_EQ(texts(r, "PNT/"), (std::vector<std::string>{"PNT/P1=16,10,1", "PNT/P2=16,10,-3"}));
    EXPECT_EQ(texts(r, "HLX/"),
              (std::vector<std::string>{"HLX/ON,0,5,0.005,0,10,P1,2.25", "HLX/ON,0,5,0.005,0,10,P2,2.25"}));
    // At the cutting feed, from the rapid's end, and back to the plunge point at the pass's floor.
    const auto at = std::find_if(r.statements.begin(), r.statements.end(),
                                 [](const Statement& s) { return s.text.rfind("HLX/", 0) == 0; });
    ASSERT_TRUE(at - r.statements.begin() >= 4 && r.statements.end() - at >= 2);
    EXPECT_EQ(at[-3].text, "GTO/16,10,1");
    EXPECT_EQ(at[-2].text, "FED/300");
    EXPECT_EQ(at[1].text, "GTO/16,10,-4");

    // Without the room a helix needs (the plunge point 3.65 from the wall), none.
    g.curves.back().radius = 3.7;
    const JobResult small = plan_job(g, "", o, names);
    ASSERT_EQ(small.fault, "");
    EXPECT_TRUE(texts(small, "HLX/").empty());
    EXPECT_EQ(texts(small, "REM/ PASS 1 OF 2 AT Z -4").size(), 2u);
}

} // namespace
} // namespace vorl::dxf

namespace vorl::dxf {
namespace {

TEST(PlanTabs, SpreadOnTheLinesAllowedClearOfTheirEnds)
{
    // A panel 120 x 80 (L1 bottom, L2 right, L3 top, L4 left, drawn counter-clockwise), the top
    // line holding the start and so no tab.
    Geometry g = squares({{{0, 0}, 0}});
    const Vec2 corners[4] = {{-60, -40}, {60, -40}, {60, 40}, {-60, 40}};
    for (int k = 0; k < 4; ++k)
        g.points[static_cast<std::size_t>(k)].at = corners[k];
    std::vector<NestedChain> chains;
    ASSERT_EQ(nested_chains(g, "", chains), "");
    NameBook names;
    const double w = 5.0, r = 3.0;
    const TabPlan plan = plan_tabs(g, chains[0].chain, {"L1", "L2", "L4"}, false, 4, w, r, names);
    ASSERT_EQ(plan.fault, "");
    ASSERT_EQ(plan.tabs.size(), 4u);
    EXPECT_EQ(plan.helpers.size(), 16u); // a REM and a LIN for each end of each tab
    for (const Tab& t : plan.tabs) {
        EXPECT_NE(t.line, "L3");
        const bool across = t.line == "L1";
        const double along = across ? t.centre.x : t.centre.y, half = across ? 60.0 : 40.0;
        EXPECT_LE(std::fabs(along), half - (w / 2.0 + 2.0 * r) + 1e-9) << t.line;
        EXPECT_NEAR(across ? t.centre.y : std::fabs(t.centre.x), across ? -40.0 : 60.0, 1e-9) << t.line;
    }
    // Climbing outside runs clockwise: down the right side.
    for (const Tab& t : plan.tabs)
        if (t.line == "L2") {
            EXPECT_NEAR(t.along.y, -1.0, 1e-12);
        }
    EXPECT_EQ(plan_tabs(g, chains[0].chain, {"L1"}, false, 2, 110.0, r, names).fault,
              "no line of the outline is long enough for a tab of width 110");
    EXPECT_EQ(plan_tabs(g, chains[0].chain, {"L4"}, false, 9, w, r, names).fault,
              "no room on the outline's lines for 9 tabs of width 5");
}

} // namespace
} // namespace vorl::dxf
