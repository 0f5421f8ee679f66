// A job cut into part programs: which units go into which part at the capacity given, the
// geometry each part takes, a drill run cut between two parts, and the parts' file names.
#include "job.h"
#include "job_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorl::dxf {
namespace {

using Texts = std::vector<std::string>;

std::vector<Statement> statements(const Texts& texts)
{
    std::vector<Statement> out;
    for (const std::string& t : texts)
        out.push_back({t, t.rfind("REM/", 0) == 0});
    return out;
}

Texts texts_of(const std::vector<Statement>& statements)
{
    Texts out;
    for (const Statement& s : statements)
        out.push_back(s.text);
    return out;
}

// Every part holds 24 words and 20 statements besides its units.
constexpr long overhead_words = 24, overhead_statements = 20;

TEST(SplitJob, UnitsGatheredInOrderWhileAPartHoldsThem)
{
    // Five units of one point each (8 words, one statement).
    const std::vector<Statement> job = statements({"GTO/1,0,0", "GTO/2,0,0", "GTO/3,0,0", "GTO/4,0,0", "GTO/5,0,0"});
    const std::vector<std::size_t> units = {0, 1, 2, 3, 4};
    struct Case {
        const char* what;
        long words, statements;
        std::vector<std::size_t> starts;
    };
    const Case cases[] = {
        {"three fill a part exactly", overhead_words + 3 * 8, 1000, {3}},
        {"a word short of three", overhead_words + 3 * 8 - 1, 1000, {2, 4}},
        {"all in one", overhead_words + 5 * 8, 1000, {}},
        {"one a part", overhead_words + 8, 1000, {1, 2, 3, 4}},
        {"statements bound as words do", 1000, overhead_statements + 2, {2, 4}},
    };
    for (const Case& c : cases) {
        const JobSplit split = split_job({}, job, units, {c.words, c.statements});
        EXPECT_EQ(split.fault, "") << c.what;
        EXPECT_EQ(split.part_starts, c.starts) << c.what;
    }
}

TEST(SplitJob, AUnitTooBigForAPartOfItsOwnIsRefused)
{
    const std::vector<Statement> job = statements({"GTO/1,0,0", "GTO/2,0,0", "GTO/3,0,0"});
    // The second unit is two points: 16 words.
    const JobSplit split = split_job({}, job, {0, 1}, {overhead_words + 15, 1000});
    EXPECT_TRUE(split.part_starts.empty());
    EXPECT_EQ(split.fault, "the drawing needs 40 canon words and Section 1 holds 39 for one of its operations alone: "
                           "take fewer entities (--layer) or simplify the drawing");
}

// A drawing's statements: two lines sharing P2, and a circle of its own.
const std::vector<Statement> drawing = statements({
    "REM/ LINE 1 LAYER 0", "PNT/P1=0,0", "PNT/P2=10,0", "LIN/L1=P1,P2",
    "REM/ LINE 2 LAYER 0", "PNT/P3=10,10", "LIN/L2=P2,P3",
    "REM/ CIRCLE 3 LAYER 0", "CIR/C1=5,5,2",
});

TEST(SplitJob, EachPartTakesTheGeometryItsStatementsUseAndWhatThatUses)
{
    EXPECT_EQ(texts_of(geometry_used(drawing, statements({"GFW/L2,ON,L40"}))),
              (Texts{"REM/ LINE 1 LAYER 0", "PNT/P2=10,0", "REM/ LINE 2 LAYER 0", "PNT/P3=10,10", "LIN/L2=P2,P3"}));
    EXPECT_EQ(texts_of(geometry_used(drawing, statements({"POC/1,1,1,P1,P3", "GTO/C1"}))),
              (Texts{"REM/ LINE 1 LAYER 0", "PNT/P1=0,0", "REM/ LINE 2 LAYER 0", "PNT/P3=10,10",
                     "REM/ CIRCLE 3 LAYER 0", "CIR/C1=5,5,2"}));
    // Names of helpers the job defines itself, words and numbers are none of the drawing's.
    EXPECT_TRUE(geometry_used(drawing, statements({"LIN/L40=1,2,3,4", "CYC/DRL,12,150", "GTO/1E3,2,3"})).empty());

    // The shared point counts once within a part: L1 and L2 (10 words each) and three points.
    const std::vector<Statement> job = statements({"GFW/L1,ON,L40", "GFW/L2,ON,L41"});
    const long both = overhead_words + 2 * 10 + 3 * 8;
    EXPECT_TRUE(split_job(drawing, job, {0, 1}, {both, 1000}).part_starts.empty());
    EXPECT_EQ(split_job(drawing, job, {0, 1}, {both - 1, 1000}).part_starts, std::vector<std::size_t>{1});
}

// A square of side `side` about `centre` on `layer`: its corners P and sides L numbered on from
// the points there are.
void add_square(Geometry& g, Vec2 centre, double side, const std::string& layer)
{
    const double h = side / 2.0;
    const int first = static_cast<int>(g.points.size());
    for (Vec2 p : {Vec2{-h, -h}, Vec2{h, -h}, Vec2{h, h}, Vec2{-h, h}})
        g.points.push_back({centre + p, "P" + std::to_string(g.points.size() + 1)});
    for (int k = 0; k < 4; ++k) {
        Curve line;
        line.name = "L" + std::to_string(first + k + 1);
        line.label = "LINE " + std::to_string(first + k + 1);
        line.layer = layer;
        line.from = first + k;
        line.to = first + (k + 1) % 4;
        g.curves.push_back(line);
    }
}

// A square outline of 100 round five holes of 3 in a row.
Geometry plate()
{
    Geometry g;
    add_square(g, {0, 0}, 100, "0");
    for (int k = 0; k < 5; ++k) {
        Curve c;
        c.shape = Shape::circle;
        c.name = "C" + std::to_string(k + 1);
        c.label = "CIRCLE " + std::to_string(k + 1);
        c.layer = "0";
        c.centre = {-20.0 + 10.0 * k, 0.0};
        c.radius = 1.5;
        g.curves.push_back(c);
    }
    return g;
}

TEST(PlanJob, ADrillRunCutBetweenTwoPartsTakesItsCycleUpAgain)
{
    const Geometry g = plate();
    JobOptions o;
    o.cutter = 6;
    o.depth = -5;
    o.feed = 300;
    o.plunge_feed = 100;
    NameBook names;
    const NameBook before = names;
    const JobResult whole = plan_job(g, "", o, names);
    ASSERT_EQ(whole.fault, "");
    ASSERT_EQ(whole.units.size(), 6u); // five holes and the outline
    EXPECT_EQ(whole.parts, std::vector<std::size_t>{0});
    names = before;
    const JobResult cut = plan_job(g, "", o, names, {2});
    ASSERT_EQ(cut.fault, "");
    ASSERT_EQ(cut.parts.size(), 2u);
    EXPECT_EQ(cut.part_regions, (std::vector<std::size_t>{0, 2}));
    const Texts all = texts_of(cut.statements);
    const Texts first(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut.parts[1]));
    const Texts second(all.begin() + static_cast<std::ptrdiff_t>(cut.parts[1]), all.end());
    auto moves = [](const Texts& t, const std::string& prefix) {
        Texts out;
        for (const std::string& s : t)
            if (s.rfind(prefix, 0) == 0)
                out.push_back(s);
        return out;
    };
    // Both parts start and end at the travel height beside the job.
    for (const Texts* part : {&first, &second}) {
        EXPECT_EQ(part->front(), "FROM/-56,-56,10");
        EXPECT_EQ(part->back(), "GTO/-56,-56,10");
        EXPECT_EQ(moves(*part, "FROM/").size(), 1u);
    }
    // The drill's cycle ended in the first and begun again, its tool loaded, in the second.
    EXPECT_EQ(moves(first, "GTO/").size(), 2u + 2u); // two holes, up, and back
    EXPECT_EQ(moves(first, "CCO").size(), 1u);
    EXPECT_EQ(moves(first, "REM/ DRILL"), Texts{"REM/ DRILL 2 HOLES OF DIAMETER 3 TO Z -5"});
    EXPECT_EQ(moves(second, "REM/ DRILL"), Texts{"REM/ DRILL 3 HOLES OF DIAMETER 3 TO Z -5"});
    EXPECT_EQ(moves(second, "TNO/"), (Texts{"TNO/2", "TNO/1"}));
    EXPECT_EQ(moves(second, "CYC/"), Texts{"CYC/DRL,7,100"});
    EXPECT_EQ(moves(second, "REM/ OUTLINE").size(), 1u);
    // The holes in the order of the whole job, each once; the same outline, named alike.
    auto holes = [](const Texts& t) {
        Texts out;
        for (const std::string& s : t)
            if (s.rfind("GTO/", 0) == 0 && s.ends_with(",2"))
                out.push_back(s);
        return out;
    };
    EXPECT_EQ(holes(all), holes(texts_of(whole.statements)));
    EXPECT_EQ(moves(all, "GFW/"), moves(texts_of(whole.statements), "GFW/"));
    EXPECT_EQ(whole.regions.size(), cut.regions.size());
}

TEST(PlanJob, APocketAndAProfileBeginPartsOfTheirOwnWithTheCutterLoaded)
{
    // The plate with a square pocket of 20 about (0, 30) on a layer of its own.
    Geometry g = plate();
    add_square(g, {0, 30}, 20, "POCKETS");
    JobOptions o;
    o.cutter = 6;
    o.depth = -5;
    o.feed = 300;
    o.plunge_feed = 100;
    o.pocket_layers = {"POCKETS"};
    o.has_pocket_depth = true;
    o.pocket_depth = -2;
    NameBook names;
    const NameBook before = names;
    const JobResult whole = plan_job(g, "", o, names);
    ASSERT_EQ(whole.fault, "");
    ASSERT_EQ(whole.units.size(), 7u); // five holes, the pocket, the outline
    names = before;
    const JobResult cut = plan_job(g, "", o, names, {5, 6});
    ASSERT_EQ(cut.fault, "");
    ASSERT_EQ(cut.parts.size(), 3u);
    const Texts all = texts_of(cut.statements);
    auto part = [&](std::size_t k) {
        const std::size_t end = k + 1 < cut.parts.size() ? cut.parts[k + 1] : all.size();
        return Texts(all.begin() + static_cast<std::ptrdiff_t>(cut.parts[k]),
                     all.begin() + static_cast<std::ptrdiff_t>(end));
    };
    // The cutter is loaded in the pocket's part, and again in the outline's, though the pocket's
    // part left it in.
    for (std::size_t k : {1u, 2u}) {
        const Texts p = part(k);
        EXPECT_EQ(p.front(), "FROM/-56,-56,10") << k;
        EXPECT_EQ(std::count(p.begin(), p.end(), "TNO/1"), 1) << k;
    }
    EXPECT_TRUE(std::any_of(all.begin() + static_cast<std::ptrdiff_t>(cut.parts[1]),
                            all.begin() + static_cast<std::ptrdiff_t>(cut.parts[2]),
                            [](const std::string& t) { return t.rfind("REM/ POCKET 1 OF 1", 0) == 0; }));
    // The same statements but the breaks: each part's return and FROM, and the cutter's four
    // statements again for the outline (the pocket changed from the drill to it anyway).
    EXPECT_EQ(all.size(), whole.statements.size() + 2 * (2 + 1) + 4);
    EXPECT_EQ(cut.part_regions.size(), 3u);
}

TEST(PartFileName, TheNumberAfterTheNameBeforeItsFirstDot)
{
    EXPECT_EQ(part_file_name("PLATE.src", 2), "PLATE-2.src");
    EXPECT_EQ(part_file_name("out.d/PLATE.src", 1), "out.d/PLATE-1.src");
    EXPECT_EQ(part_file_name("PLATE", 12), "PLATE-12");
    EXPECT_EQ(part_file_name("A.B.C", 3), "A-3.B.C");
}

} // namespace
} // namespace vorl::dxf
