// POC: the offset loops and their order, the feed records, the polygon operations, and refusals.
#include "section2_fixture.h"

#include "pocket.h"
#include "vocab_codes.h"

#include <cmath>

namespace {

using namespace vorl;
using sec2::PocketData;
using sec2::PocketLoop;
using sec2::PocketPolygon;
using sec2test::entry;
using sec2test::reals_of;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token B1 = token::name_token('B', 1); // bottom plane
const Token S1 = token::name_token('S', 1); // a scalar
const Token Z9 = token::name_token('Z', 9); // never defined

Token corner_name(int k) { return token::name_token('P', k); }

constexpr Real tolerance = 2.0e-5f;

PocketPolygon polygon_of(std::initializer_list<Vec3> corners)
{
    PocketPolygon polygon;
    for (const Vec3& p : corners)
        polygon.corner(++polygon.n) = p;
    polygon.wrap();
    return polygon;
}

Real cross_z(const Vec3& o, const Vec3& a, const Vec3& b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Distance of p from the line through a and b, in the XY plane.
Real line_distance(const Vec3& a, const Vec3& b, const Vec3& p)
{
    return std::fabs(cross_z(a, b, p)) / std::hypot(b[0] - a[0], b[1] - a[1]);
}

// Every corner of the inner loop lies strictly inside the outer (convex, counter-clockwise)
// loop.
void expect_inside(const PocketLoop& outer, const PocketLoop& inner)
{
    for (std::size_t e = 0; e + 1 < outer.points.size(); ++e)
        for (std::size_t k = 0; k + 1 < inner.points.size(); ++k)
            EXPECT_GT(cross_z(outer.points[e], outer.points[e + 1], inner.points[k]), 0.0f)
                << "loop " << inner.number << " corner " << k << " edge " << e;
}

// Inside, and every edge of the inner loop lies on the line of the outer edge moved inward by
// the offset: both ends of it at that distance from the outer edge's line.
void expect_inside_at_offset(const PocketLoop& outer, const PocketLoop& inner, Real offset)
{
    ASSERT_EQ(inner.points.size(), outer.points.size()) << "loop " << inner.number;
    expect_inside(outer, inner);
    for (std::size_t e = 0; e + 1 < outer.points.size(); ++e) {
        const Vec3& a = outer.points[e];
        const Vec3& b = outer.points[e + 1];
        EXPECT_NEAR(line_distance(a, b, inner.points[e]), offset, tolerance) << "loop " << inner.number;
        EXPECT_NEAR(line_distance(a, b, inner.points[e + 1]), offset, tolerance) << "loop " << inner.number;
    }
}

class Pocket : public Section2Test {
protected:
    void SetUp() override
    {
        Section2Test::SetUp();
        define(entry(B1, canon_type::line, {0, 0, 1, -2}));
        define(entry(S1, canon_type::scalar, {4}));
    }

    void corners(std::initializer_list<Vec3> points)
    {
        int k = 0;
        for (const Vec3& p : points)
            define(entry(corner_name(++k), canon_type::point, {p[0], p[1], p[2]}));
        corner_count = k;
    }

    // POC with the seven numbers, the plane B1 and the corners P1 .. Pn.
    Statement poc(std::initializer_list<Real> numbers, int count = -1)
    {
        StatementBuilder s(code::poc);
        s.values(numbers).comma().token(B1);
        for (int k = 1; k <= (count < 0 ? corner_count : count); ++k)
            s.comma().token(corner_name(k));
        return s.done();
    }

    // A 10 by 10 square, counter-clockwise.
    void square() { corners({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}); }

    int corner_count = 0;
};

// A loop record's points as loop, for the checks above.
PocketLoop loop_of(const cl::ClRecord& record, int number)
{
    PocketLoop loop;
    loop.number = number;
    std::vector<Real> r = reals_of(record);
    for (std::size_t i = 0; i + 2 < r.size(); i += 3)
        loop.points.push_back({r[i], r[i + 1], r[i + 2]});
    return loop;
}

TEST_F(Pocket, SquareLoopsShrinkByTheirOffsetsAndComeInnermostFirst)
{
    square();
    // stepover 0.8, roughing 1 (limited to 0.8), finish 0.2, feeds 5, 10, 20, offset by D/2.
    run->motion.cutter.diameter = 1.0f;
    EXPECT_TRUE(motion(poc({0.8f, 1, 0.2f, 5, 10, 20, 1}), 7));
    EXPECT_EQ(run->errors.error_count, 0);
    std::vector<cl::ClRecord> written = records();
    // Widths 9, 8.6, 7.0, 5.4, 3.8, 2.2 and 0.6, the first that is at most 1.6.
    const std::vector<Real> half_widths{4.5f, 4.3f, 3.5f, 2.7f, 1.9f, 1.1f, 0.3f};
    const std::size_t loops = half_widths.size();
    // Feed 5, plunge, feed 10, the loops from 7 to 2, feed 20, loop 1.
    ASSERT_EQ(written.size(), loops + 4);
    EXPECT_EQ(reals_of(written[0]), std::vector<Real>{5});
    EXPECT_EQ(written[0].type, cl::type_post);
    EXPECT_EQ(written[0].subtype, cl::subtype_feed);
    EXPECT_EQ(written[0].n, 2);
    EXPECT_EQ(reals_of(written[2]), std::vector<Real>{10});
    EXPECT_EQ(reals_of(written[loops + 2]), std::vector<Real>{20});

    std::vector<PocketLoop> by_number(loops + 1);
    for (std::size_t i = 0; i < loops; ++i) {
        std::size_t at = i < loops - 1 ? 3 + i : loops + 3; // loop 1 after the finishing feed
        int number = static_cast<int>(loops - i);
        const cl::ClRecord& record = written[at];
        EXPECT_EQ(record.type, cl::type_motion);
        EXPECT_EQ(record.subtype, cl::subtype_gto);
        EXPECT_EQ(record.isn, 7);
        by_number[static_cast<std::size_t>(number)] = loop_of(record, number);
        const PocketLoop& loop = by_number[static_cast<std::size_t>(number)];
        ASSERT_EQ(loop.points.size(), 5u) << "loop " << number;
        Real h = half_widths[static_cast<std::size_t>(number - 1)];
        const std::vector<Vec3> expected{
            {5 - h, 5 - h, -2}, {5 + h, 5 - h, -2}, {5 + h, 5 + h, -2}, {5 - h, 5 + h, -2}, {5 - h, 5 - h, -2}};
        for (std::size_t k = 0; k < 5; ++k)
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(loop.points[k][c], expected[k][c], tolerance) << "loop " << number << " point " << k;
    }
    // The plunge goes to the innermost loop's first corner.
    EXPECT_EQ(written[1].type, cl::type_motion);
    ASSERT_EQ(written[1].n, 6);
    for (std::size_t c = 0; c < 3; ++c)
        EXPECT_EQ(written[1].real(static_cast<int>(c) + 1), by_number[loops].points[0][c]);
    // The tool ends on loop 1's first corner.
    EXPECT_NEAR(run->motion.tool_position[0], 0.5f, tolerance);
    EXPECT_NEAR(run->motion.tool_position[1], 0.5f, tolerance);
    EXPECT_NEAR(run->motion.tool_position[2], -2.0f, tolerance);
}

TEST_F(Pocket, EveryLoopLiesInsideThePreviousOneAtItsOffset)
{
    // A convex pentagon of unequal sides: corners move along their bisectors, edges stay
    // parallel.
    const PocketPolygon boundary = polygon_of({{0, 0, 0}, {12, -1, 0}, {15, 6, 0}, {7, 11, 0}, {-2, 7, 0}});
    PocketData data;
    data.stepover = 0.75f;
    data.roughing_offset = 1.0f; // limited to the stepover
    data.finish_offset = 0.25f;
    data.boundary_offset = 1.0f;
    std::vector<PocketLoop> loops;
    bool too_many = true;
    ASSERT_TRUE(sec2::pocket_loops(boundary, data, 2.0f, loops, too_many));
    EXPECT_FALSE(too_many);
    ASSERT_GE(loops.size(), 4u);
    PocketLoop outline;
    for (int k = 1; k <= boundary.n; ++k)
        outline.points.push_back(boundary.corner(k));
    outline.points.push_back(boundary.corner(1));
    std::size_t compared = 0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        EXPECT_EQ(loops[i].number, static_cast<int>(i) + 1);
        const PocketLoop& previous = i == 0 ? outline : loops[i - 1];
        Real offset = i == 0 ? 1.0f : i == 1 ? 0.25f : 0.75f; // D/2, finish, then the stepover
        // A pass that merged collapsed edges has fewer corners: no edge-by-edge comparison then.
        if (loops[i].points.size() == previous.points.size()) {
            expect_inside_at_offset(previous, loops[i], offset);
            ++compared;
        } else {
            expect_inside(previous, loops[i]);
        }
    }
    EXPECT_GE(compared, 4u); // the first loops keep all five corners
    // The last loop is the first narrow enough: some edge has every corner within 1.5 of it.
    PocketPolygon last;
    for (std::size_t k = 0; k + 1 < loops.back().points.size(); ++k)
        last.corner(++last.n) = loops.back().points[k];
    last.wrap();
    EXPECT_TRUE(sec2::pocket_finished(last, data.stepover));
}

TEST_F(Pocket, BoundaryOffsetZeroMakesTheBoundaryTheFirstLoop)
{
    square();
    run->motion.cutter.diameter = 1.0f;
    // finish_offset 0.3 must not be used: 10, then 8.4, 6.8, 5.2, 3.6, 2.0, 0.4.
    EXPECT_TRUE(motion(poc({0.8f, 0.8f, 0.3f, 5, 5, 5, 0})));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 9u); // one feed, the plunge, seven loops
    PocketLoop loop1 = loop_of(written[8], 1);
    EXPECT_EQ(loop1.points.front(), (Vec3{0, 0, -2}));
    EXPECT_EQ(loop1.points[2], (Vec3{10, 10, -2}));
    PocketLoop loop2 = loop_of(written[7], 2);
    EXPECT_NEAR(loop2.points[0][0], 0.8f, tolerance);
    EXPECT_NEAR(loop2.points[2][1], 9.2f, tolerance);
    PocketLoop innermost = loop_of(written[2], 7);
    EXPECT_NEAR(innermost.points[0][0], 4.8f, tolerance);
    EXPECT_NEAR(innermost.points[2][0], 5.2f, tolerance);
}

struct FeedCase {
    const char* name;
    Real plunge, rough, finish;
    bool small;              // a pocket of one loop
    std::vector<Real> feeds; // the feed records in order
};

class PocketFeeds : public Pocket, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(PocketFeeds, FeedRecordsStandWhereTheFeedChanges)
{
    const FeedCase& c = GetParam();
    if (c.small)
        corners({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    else
        square();
    run->motion.cutter.diameter = 1.0f;
    EXPECT_TRUE(motion(poc({0.8f, 0.8f, 0.2f, c.plunge, c.rough, c.finish, 1})));
    std::vector<Real> feeds;
    std::vector<int> kinds; // 0 feed, 1 motion
    for (const cl::ClRecord& r : records()) {
        if (r.type == cl::type_post) {
            EXPECT_EQ(r.subtype, cl::subtype_feed);
            feeds.push_back(r.real(1));
            kinds.push_back(0);
        } else {
            kinds.push_back(1);
        }
    }
    EXPECT_EQ(feeds, c.feeds);
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds[0], 0); // the plunge feed comes first
    EXPECT_EQ(kinds[1], 1); // then the plunge
    if (!c.small && c.rough != c.finish) {
        EXPECT_EQ(kinds[kinds.size() - 2], 0); // the finishing feed just before loop 1
    }
}

INSTANTIATE_TEST_SUITE_P(Feeds, PocketFeeds,
                         ::testing::Values(FeedCase{"AllEqual", 5, 5, 5, false, {5}},
                                           FeedCase{"AllDifferent", 5, 10, 20, false, {5, 10, 20}},
                                           FeedCase{"RoughEqualsPlunge", 5, 5, 20, false, {5, 20}},
                                           FeedCase{"RoughEqualsFinish", 5, 20, 20, false, {5, 20}},
                                           FeedCase{"OneLoopFinishDiffers", 5, 10, 20, true, {5, 20}},
                                           FeedCase{"OneLoopFinishEqualsPlunge", 5, 10, 5, true, {5}}),
                         [](const ::testing::TestParamInfo<FeedCase>& param) { return std::string(param.param.name); });

TEST_F(Pocket, TiltedBottomTakesTheLoopsAlongTheToolAxis)
{
    square();
    // The normal 10 degrees from the tool axis, about the y axis.
    const Real s = std::sin(10.0f * 0.0174533f), c = std::cos(10.0f * 0.0174533f);
    const Token B2 = token::name_token('B', 2);
    define(entry(B2, canon_type::line, {s, 0, c, 1}));
    run->motion.cutter.diameter = 1.0f;
    // clang-format off
    Statement statement =
        StatementBuilder(code::poc).values({0.8f, 0.8f, 0.2f, 5, 5, 5, 0}).comma().token(B2).comma()
            .token(corner_name(1))
            .comma().token(corner_name(2)).comma().token(corner_name(3)).comma().token(corner_name(4)).done();
    // clang-format on
    EXPECT_TRUE(motion(statement));
    EXPECT_EQ(run->errors.error_count, 0);
    std::vector<cl::ClRecord> written = records();
    ASSERT_GE(written.size(), 3u);
    // Loop 1 is the boundary dropped straight down onto the plane: x and y kept.
    PocketLoop loop1 = loop_of(written.back(), 1);
    ASSERT_EQ(loop1.points.size(), 5u);
    EXPECT_NEAR(loop1.points[1][0], 10.0f, tolerance);
    EXPECT_NEAR(loop1.points[1][2], (1.0f - 10.0f * s) / c, tolerance);
    for (std::size_t i = 2; i < written.size(); ++i)
        for (const Vec3& p : loop_of(written[i], 0).points)
            EXPECT_NEAR(s * p[0] + c * p[2], 1.0f, 1.0e-4f);
    // The walls stand along the tool axis: loop 2 keeps the stepover 0.8 from them across the
    // axis, not along the tilted bottom.
    PocketLoop loop2 = loop_of(written[written.size() - 2], 2);
    EXPECT_NEAR(loop2.points[0][0], 0.8f, tolerance);
    EXPECT_NEAR(loop2.points[0][1], 0.8f, tolerance);
    EXPECT_NEAR(loop2.points[2][0], 9.2f, tolerance);
    EXPECT_NEAR(loop2.points[0][2], (1.0f - 0.8f * s) / c, tolerance);
}

struct RefusalCase {
    const char* name;
    std::vector<Real> numbers; // the seven numbers (fewer: one missing)
    bool named_plane;          // B1, or the four numbers below
    std::vector<Real> plane;
    std::vector<Vec3> corners;
    const char* message;
};

class PocketRefusals : public Pocket, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PocketRefusals, FailingPocketWritesNothing)
{
    const RefusalCase& c = GetParam();
    int k = 0;
    for (const Vec3& p : c.corners)
        define(entry(corner_name(++k), canon_type::point, {p[0], p[1], p[2]}));
    StatementBuilder s(code::poc);
    for (Real v : c.numbers)
        s.value(v).comma();
    if (c.named_plane)
        s.token(B1).comma();
    for (Real v : c.plane)
        s.value(v).comma();
    for (int i = 1; i <= k; ++i) {
        if (i > 1)
            s.comma();
        s.token(corner_name(i));
    }
    run->motion.cutter.diameter = 1.0f;
    EXPECT_TRUE(motion(s.done(), 3));
    EXPECT_EQ(take_console(), error_line(1, 3, c.message));
    EXPECT_TRUE(records().empty());
}

const std::vector<Real> seven{0.8f, 0.8f, 0.2f, 5, 5, 5, 1};
const std::vector<Vec3> square_corners{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

std::vector<Vec3> many_corners(int n)
{
    std::vector<Vec3> points;
    for (int k = 0; k < n; ++k) {
        Real a = 6.2831853f * static_cast<Real>(k) / static_cast<Real>(n);
        points.push_back({10 * std::cos(a), 10 * std::sin(a), 0});
    }
    return points;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PocketRefusals,
    ::testing::Values(
        RefusalCase{"SixNumbers", {0.8f, 0.8f, 0.2f, 5, 5, 5}, true, {}, square_corners, "BAD POCKET DATA "},
        RefusalCase{"PlaneMissingD", seven, false, {0, 0, 1}, square_corners, "BAD POCKET DATA "},
        RefusalCase{"StepoverZero", {0, 0.8f, 0.2f, 5, 5, 5, 1}, true, {}, square_corners, "BAD POCKET DATA "},
        RefusalCase{"RoughingNegative", {0.8f, -1, 0.2f, 5, 5, 5, 1}, true, {}, square_corners, "BAD POCKET DATA "},
        RefusalCase{"FinishOutward", {0.8f, 0.8f, -0.2f, 5, 5, 5, 1}, true, {}, square_corners, "BAD POCKET DATA "},
        RefusalCase{"NormalTooLong", seven, false, {0, 0, 1.0001f, 0}, square_corners, "POCKET BOTTOM FAILED"},
        RefusalCase{"Cant80Degrees",
                    seven,
                    false,
                    {0.98480775f, 0, 0.17364818f, 0},
                    square_corners,
                    "EXTREME POCKET BOTTOM CANT"},
        RefusalCase{"TwoCorners", seven, true, {}, {{0, 0, 0}, {10, 0, 0}}, "POCKET INPUT ERROR"},
        RefusalCase{"TwentyOneCorners", seven, true, {}, many_corners(21), "POCKET INPUT ERROR"},
        RefusalCase{
            "RepeatedCorner", seven, true, {}, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {0, 10, 0}}, "CONCAVE POCKET SHAPE"},
        RefusalCase{"CollinearCorners", seven, true, {}, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, "CONCAVE POCKET SHAPE"},
        // 0.8 wide for a cutter of 1: the path along the middle would cut 0.1 into both walls.
        RefusalCase{"NarrowerThanTheCutter",
                    seven,
                    true,
                    {},
                    {{0, 0, 0}, {10, 0, 0}, {10, 0.8f, 0}, {0, 0.8f, 0}},
                    "CUTTER TOO LARGE FOR POCKET "},
        RefusalCase{"ReflexCorner",
                    seven,
                    true,
                    {},
                    {{0, 0, 0}, {10, 0, 0}, {5, 2, 0}, {10, 10, 0}, {0, 10, 0}},
                    "CONCAVE POCKET SHAPE"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

TEST_F(Pocket, PocketThatWouldPassTheLastSequenceNumberWritesNothing)
{
    square();
    run->motion.cutter.diameter = 1.0f;
    // Seven loops, three feeds and the plunge need eleven records: 32757 to 32767 is the last
    // start that fits.
    run->cl.next_sequence = cl::max_sequence - 9;
    EXPECT_TRUE(motion(poc({0.8f, 1, 0.2f, 5, 10, 20, 1}), 4));
    EXPECT_EQ(take_console(), error_line(1, 4, "CL SEQUENCE OVERFLOW"));
    EXPECT_TRUE(records().empty());
    run->cl.next_sequence = cl::max_sequence - 10;
    EXPECT_TRUE(motion(poc({0.8f, 1, 0.2f, 5, 10, 20, 1}), 5));
    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 11u);
    EXPECT_EQ(written.back().sequence, cl::max_sequence);
}

TEST_F(Pocket, TwentyCornersAreAccepted)
{
    int k = 0;
    for (const Vec3& p : many_corners(20))
        define(entry(corner_name(++k), canon_type::point, {p[0], p[1], p[2]}));
    corner_count = k;
    run->motion.cutter.diameter = 1.0f;
    EXPECT_TRUE(motion(poc({0.8f, 0.8f, 0.2f, 5, 5, 5, 1})));
    EXPECT_EQ(run->errors.error_count, 0);
    std::vector<cl::ClRecord> written = records();
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written.back().n, 21 * 6); // loop 1: twenty corners and the first again
}

TEST_F(Pocket, CornersThatAreNoPointsAreRefused)
{
    square();
    // A name that is not in the canon, and a scalar, which has no three values.
    for (Token odd : {Z9, S1}) {
        // clang-format off
        Statement s = StatementBuilder(code::poc).values({0.8f, 0.8f, 0.2f, 5, 5, 5, 1}).comma().token(B1).comma()
                          .token(corner_name(1)).comma().token(corner_name(2)).comma().token(odd).done();
        // clang-format on
        EXPECT_TRUE(motion(s, 2));
    }
    // A plane name that is not in the canon.
    // clang-format off
    Statement s = StatementBuilder(code::poc).values({0.8f, 0.8f, 0.2f, 5, 5, 5, 1}).comma().token(Z9).comma()
                      .token(corner_name(1)).comma().token(corner_name(2)).comma().token(corner_name(3)).done();
    // clang-format on
    EXPECT_TRUE(motion(s, 2));
    EXPECT_EQ(take_console(), error_line(1, 2, "POCKET INPUT ERROR") + error_line(2, 2, "POCKET INPUT ERROR") +
                                  error_line(3, 2, "BAD POCKET DATA "));
    EXPECT_TRUE(records().empty());
}

TEST(PocketPolygonOps, OffsetMovesEachCornerAlongItsBisector)
{
    // A right triangle: the corner at the right angle moves by d sqrt 2, the others by
    // d / sin(half angle).
    const PocketPolygon triangle = polygon_of({{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
    PocketData data;
    data.finish_offset = 0.5f;
    data.roughing_offset = 2.0f;
    data.stepover = 0.25f; // the smaller of roughing and stepover counts from pass 2 on
    PocketPolygon out;
    ASSERT_TRUE(sec2::offset_polygon(triangle, 1, data, 0.0f, out));
    ASSERT_EQ(out.n, 3);
    // The incentre is (1, 1): the offset triangle is the one whose sides lie 0.5 inside.
    const Vec3 expected1{0.5f, 0.5f, 0};
    const Vec3 expected2{4 - 0.5f * 3.0f, 0.5f, 0}; // on y = 0.5, 0.5 from 3x + 4y = 12
    const Vec3 expected3{0.5f, 3 - 0.5f * 2.0f, 0}; // on x = 0.5, 0.5 from 3x + 4y = 12
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(out.corner(1)[c], expected1[c], tolerance);
        EXPECT_NEAR(out.corner(2)[c], expected2[c], tolerance);
        EXPECT_NEAR(out.corner(3)[c], expected3[c], tolerance);
    }
    // The wrap-around entries follow the corners.
    EXPECT_EQ(out.entry(1), out.corner(2));
    EXPECT_EQ(out.entry(2), out.corner(3));
    EXPECT_EQ(out.entry(6), out.corner(1));
    // Pass 0 takes the cutter radius, pass 2 the stepover when it is smaller than roughing.
    ASSERT_TRUE(sec2::offset_polygon(triangle, 0, data, 1.0f, out));
    EXPECT_NEAR(out.corner(1)[0], 0.5f, tolerance);
    ASSERT_TRUE(sec2::offset_polygon(triangle, 2, data, 0.0f, out));
    EXPECT_NEAR(out.corner(1)[0], 0.25f, tolerance);
    EXPECT_NEAR(out.corner(1)[1], 0.25f, tolerance);
    // A corner on its neighbour has no direction.
    EXPECT_FALSE(sec2::offset_polygon(polygon_of({{0, 0, 0}, {0, 0, 0}, {0, 3, 0}}), 1, data, 0.0f, out));
}

TEST(PocketPolygonOps, CollapsedEdgesMergeIntoTheirMidpoints)
{
    // A strip 10 by 1 offset by 0.8: its short edges turn round.
    PocketPolygon before = polygon_of({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 1, 0}});
    PocketPolygon after = polygon_of({{0.8f, 0.8f, 0}, {9.2f, 0.8f, 0}, {9.2f, 0.2f, 0}, {0.8f, 0.2f, 0}});
    sec2::merge_collapsed_edges(before, after);
    // P4 P1 merges first (P4 to its midpoint, P1 gone), then the edge from the old P2 to P3.
    ASSERT_EQ(after.n, 2);
    ASSERT_EQ(before.n, 2);
    EXPECT_NEAR(after.corner(1)[0], 9.2f, tolerance);
    EXPECT_NEAR(after.corner(1)[1], 0.5f, tolerance);
    EXPECT_NEAR(after.corner(2)[0], 0.8f, tolerance);
    EXPECT_NEAR(after.corner(2)[1], 0.5f, tolerance);
    EXPECT_NEAR(before.corner(1)[0], 10.0f, tolerance);
    EXPECT_NEAR(before.corner(1)[1], 0.5f, tolerance);
    EXPECT_NEAR(before.corner(2)[0], 0.0f, tolerance);
    EXPECT_NEAR(before.corner(2)[1], 0.5f, tolerance);
    EXPECT_TRUE(sec2::pocket_finished(after, 0.1f)); // two corners

    // Edges that keep their direction are left alone.
    PocketPolygon outer = polygon_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    PocketPolygon inner = polygon_of({{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}});
    sec2::merge_collapsed_edges(outer, inner);
    EXPECT_EQ(inner.n, 4);
    EXPECT_EQ(inner.corner(3), (Vec3{9, 9, 0}));
}

TEST(PocketPolygonOps, FinishedWhenSomeEdgeOtherThanTheClosingOneIsNarrow)
{
    struct Case {
        PocketPolygon polygon;
        Real stepover;
        bool finished;
    };
    // The triangle's base P3 P1 is the closing edge: its height 1 is never tried, the other two
    // heights are 10 / sqrt(26) = 1.961.
    const PocketPolygon flat = polygon_of({{0, 0, 0}, {5, 1, 0}, {10, 0, 0}});
    const PocketPolygon square = polygon_of({{0, 0, 0}, {1.6f, 0, 0}, {1.6f, 1.6f, 0}, {0, 1.6f, 0}});
    // A corner repeated on the edge's start is skipped rather than measured.
    const PocketPolygon repeated = polygon_of({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 0, 0}});
    const std::vector<Case> cases{
        {flat, 0.6f, false},    {flat, 0.99f, true},    {square, 0.81f, true},
        {square, 0.79f, false}, {repeated, 0.6f, true}, {polygon_of({{0, 0, 0}, {3, 0, 0}}), 0.0f, true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(sec2::pocket_finished(cases[i].polygon, cases[i].stepover), cases[i].finished) << "case " << i;
}

TEST(PocketPolygonOps, LoopsMustKeepTheCutterRadiusFromEveryWall)
{
    // Clockwise this time: the inner side is found from the corners' turn.
    const PocketPolygon boundary = polygon_of({{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}});
    auto loop = [](std::initializer_list<Vec3> points) {
        PocketLoop l;
        l.number = 1;
        l.points = points;
        return std::vector<PocketLoop>{l};
    };
    struct Case {
        std::vector<PocketLoop> loops;
        bool within;
    };
    const std::vector<Case> cases{
        {loop({{0.5f, 0.5f, 0}, {9.5f, 0.5f, 0}, {9.5f, 9.5f, 0}, {0.5f, 9.5f, 0}, {0.5f, 0.5f, 0}}), true},
        {loop({{5, 5, 0}}), true},
        {loop({{0.4995f, 5, 0}}), true},        // within the point tolerance of 0.001
        {loop({{0.4536f, 9.5464f, 0}}), false}, // where a collapsed chamfer's midpoint would go
        {loop({{5, 9.6f, 0}}), false},
        {loop({{5, 11, 0}}), false}, // outside altogether
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(sec2::pocket_within_walls(boundary, cases[i].loops, 0.5f, 0.001f), cases[i].within) << "case " << i;
    EXPECT_TRUE(sec2::pocket_within_walls(boundary, loop({{0, 0, 0}, {10, 10, 0}}), 0.0f, 0.001f));
}

TEST(PocketPolygonOps, ConvexityAcceptsEitherTurnAndRefusesReflexCorners)
{
    EXPECT_TRUE(sec2::pocket_convex(polygon_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}})));
    EXPECT_TRUE(sec2::pocket_convex(polygon_of({{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}})));
    EXPECT_FALSE(sec2::pocket_convex(polygon_of({{0, 0, 0}, {10, 0, 0}, {5, 2, 0}, {10, 10, 0}, {0, 10, 0}})));
    EXPECT_FALSE(sec2::pocket_convex(polygon_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 0}})));
}

} // namespace
