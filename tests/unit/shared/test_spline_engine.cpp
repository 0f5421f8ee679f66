// Numbered cases of the spline engine: segment cubics, walks to the n-th crossing of lines and
// circles, the step rule, reference chains, nearest points and the crossing nearest the tool.
#include "spline_engine.h"
#include "spline_search.h"

#include "error_reporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace vorl::kernel {
namespace {

struct Knot {
    Real x, y, tx, ty, h;
};

constexpr Real s = 0.70710678f; // 1 / sqrt(2)

// Straight along X from (0, 0) to (16, 0): x = 16 w exactly, for any u that is a REAL.
const std::vector<Knot> straight = {{0, 0, 1, 0, 16}, {16, 0, 1, 0, 0}};
// The same line in two segments of 8.
const std::vector<Knot> straight_two = {{0, 0, 1, 0, 8}, {8, 0, 1, 0, 8}, {16, 0, 1, 0, 0}};
// An arch from (0, 0) to (10, 0), leaving at 45 degrees and arriving at -45: y = 7.0710678 (w - w^2),
// x = 7.0710678 w + 8.7867966 w^2 - 5.8578644 w^3, apex (5, 1.7677670).
const std::vector<Knot> arch = {{0, 0, s, s, 10}, {10, 0, s, -s, 0}};
// A hook from (0, 0) up and back down to (-10, 0): the normal at its start passes through its end.
const std::vector<Knot> hook = {{0, 0, 0, 1, 10}, {-10, 0, 0, -1, 0}};

Token name(char letter, int number) { return token::name_token(letter, number); }

struct Store {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;

    Store() { errors.out = &console; }

    int spline(Token key, const std::vector<Knot>& knots)
    {
        CanonEntry entry;
        entry.set_header(key, canon_type::make(canon_type::spline_code, 10 * static_cast<int>(knots.size()) + 2));
        int n = 1;
        for (const Knot& k : knots)
            for (Real v : {k.x, k.y, k.tx, k.ty, k.h})
                entry.set_value(n++, v);
        EXPECT_TRUE(canon.store(entry, 0, errors));
        return canon.lookup(key);
    }

    int reference(Token key, Token base, Real offset)
    {
        CanonEntry entry;
        entry.set_header(key, canon_type::spline_reference);
        entry.words[2] = static_cast<Word>(base);
        entry.words[3] = static_cast<Word>(canon.lookup(base));
        entry.set_value(2, offset);
        EXPECT_TRUE(canon.store(entry, 0, errors));
        return canon.lookup(key);
    }

    // A filler entry so that splines do not all sit at index 1.
    void point(Token key)
    {
        CanonEntry entry;
        entry.set_header(key, canon_type::point);
        entry.set_value(1, 1), entry.set_value(2, 2), entry.set_value(3, 3);
        canon.store(entry, 0, errors);
    }
};

// ---- Segment cubics ----

TEST(SplineEvaluate, EndsOfASegmentAreItsStoredPoints)
{
    Store store;
    store.point(name('P', 1));
    const int index = store.spline(name('S', 1), {{1, 2, 0.6f, 0.8f, 5}, {4, 6, 1, 0, 0}});
    SplineCursor cursor;
    set_whole_spline(store.canon, index, cursor);
    EXPECT_EQ(cursor.first_segment, index / 2 + 1);
    EXPECT_EQ(cursor.last_segment, cursor.first_segment);
    EXPECT_EQ(cursor.end_parameter, 5.0f);

    ASSERT_TRUE(spline_evaluate(store.canon, cursor, cursor.first_segment, 0.0f));
    EXPECT_EQ(cursor.current.x, 1.0f);
    EXPECT_EQ(cursor.current.y, 2.0f);
    // The normal is the stored tangent turned left.
    EXPECT_NEAR(cursor.current.nx, -0.8f, 1e-6f);
    EXPECT_NEAR(cursor.current.ny, 0.6f, 1e-6f);
    ASSERT_TRUE(spline_evaluate(store.canon, cursor, cursor.first_segment, 5.0f));
    EXPECT_NEAR(cursor.current.x, 4.0f, 1e-6f);
    EXPECT_NEAR(cursor.current.y, 6.0f, 1e-6f);
    EXPECT_NEAR(cursor.current.nx, 0.0f, 1e-6f);
    EXPECT_NEAR(cursor.current.ny, 1.0f, 1e-6f);
}

TEST(SplineEvaluate, CurvatureOffsetAndNoTangent)
{
    Store store;
    const int index = store.spline(name('S', 1), arch);
    SplineCursor cursor;
    set_whole_spline(store.canon, index, cursor);
    // By hand from the arch's coefficients: (x' y'' - x'' y') / |r'|^3 at w = 0 and w = 0.5.
    ASSERT_TRUE(spline_evaluate(store.canon, cursor, cursor.first_segment, 0.0f));
    EXPECT_NEAR(cursor.curvature, -0.22426407f, 1e-6f);
    ASSERT_TRUE(spline_evaluate(store.canon, cursor, cursor.first_segment, 5.0f));
    EXPECT_NEAR(cursor.curvature, -0.10759878f, 1e-6f);
    EXPECT_NEAR(cursor.current.x, 5.0f, 1e-5f);
    EXPECT_NEAR(cursor.current.y, 1.76776695f, 1e-5f);
    // An offset moves the point along the left normal, here straight up.
    cursor.offset = 0.5f;
    ASSERT_TRUE(spline_evaluate(store.canon, cursor, cursor.first_segment, 5.0f));
    EXPECT_NEAR(cursor.current.y, 2.26776695f, 1e-5f);

    // A segment whose stored tangents and chord make no curve cannot be evaluated.
    const int flat = store.spline(name('S', 2), {{3, 3, 0, 0, 1}, {3, 3, 0, 0, 0}});
    set_whole_spline(store.canon, flat, cursor);
    EXPECT_FALSE(spline_evaluate(store.canon, cursor, cursor.first_segment, 0.0f));
}

// ---- Walks to a crossing ----

enum class Check { line, circle };
enum class Outcome { found, ended, failed };

struct WalkCase {
    int number;
    const char* what;
    const std::vector<Knot>* spline;
    Real offset;
    Check kind;
    std::array<Real, 4> element; // line a, b, c, d; circle centre x, y and radius
    int n;
    int direction;
    Outcome outcome;
    Real x, y;
    Real tolerance; // 0 means bit exact
};

// Expected crossings by hand: on the straight spline x = 16 w; on the arch the roots of
// 7.0710678 (w - w^2) = 1, w = 0.1704866 and 0.8295134, give x = 1.4318953 and 8.5681047.
const WalkCase walk_cases[] = {
    // Steps of 3 from 0 land on 6 exactly: the point on the element is the crossing.
    {1, "lands on x = 6", &straight, 0, Check::line, {1, 0, 0, 6}, 1, 1, Outcome::found, 6, 0, 0},
    {2, "refines x = 7", &straight, 0, Check::line, {1, 0, 0, 7}, 1, 1, Outcome::found, 7, 0, 1e-5f},
    {3, "start point on the element", &straight, 0, Check::line, {1, 0, 0, 0}, 1, 1, Outcome::found, 0, 0, 0},
    {4, "line through the last point", &straight, 0, Check::line, {1, 0, 0, 16}, 1, 1, Outcome::found, 16, 0, 1e-3f},
    {5, "line beyond the end", &straight, 0, Check::line, {1, 0, 0, 20}, 1, 1, Outcome::ended, 0, 0, 0},
    {6, "second segment", &straight_two, 0, Check::line, {1, 0, 0, 12}, 1, 1, Outcome::found, 12, 0, 0},
    // clang-format off
    {7, "across the segment joint", &straight_two, 0, Check::line, {1, 0, 0, 8.5f}, 1, 1, Outcome::found, 8.5f, 0, 1e-5f},
    // clang-format on
    {8, "walking back", &straight, 0, Check::line, {1, 0, 0, 6}, 1, -1, Outcome::found, 6, 0, 1e-5f},
    {9, "back past the start", &straight, 0, Check::line, {1, 0, 0, -1}, 1, -1, Outcome::ended, 0, 0, 0},
    {10, "offset to the left", &straight, 1, Check::line, {1, 0, 0, 6}, 1, 1, Outcome::found, 6, 1, 0},
    {11, "a tilted plane", &straight, 0, Check::line, {0.6f, 0, 0.8f, 3}, 1, 1, Outcome::found, 5, 0, 1e-5f},
    {12, "circle, first crossing", &straight, 0, Check::circle, {8, 0, 3, 0}, 1, 1, Outcome::found, 5, 0, 1e-4f},
    {13, "circle, second crossing", &straight, 0, Check::circle, {8, 0, 3, 0}, 2, 1, Outcome::found, 11, 0, 1e-4f},
    {14, "circle missed", &straight, 0, Check::circle, {8, 5, 3, 0}, 1, 1, Outcome::ended, 0, 0, 0},
    {15, "arch, first crossing", &arch, 0, Check::line, {0, 1, 0, 1}, 1, 1, Outcome::found, 1.4318953f, 1, 1e-4f},
    {16, "arch, second crossing", &arch, 0, Check::line, {0, 1, 0, 1}, 2, 1, Outcome::found, 8.5681047f, 1, 1e-4f},
    {17, "arch, no third crossing", &arch, 0, Check::line, {0, 1, 0, 1}, 3, 1, Outcome::ended, 0, 0, 0},
    {18, "arch walked back", &arch, 0, Check::line, {0, 1, 0, 1}, 1, -1, Outcome::found, 8.5681047f, 1, 1e-4f},
    // clang-format off
    {19, "arch offset over its apex", &arch, 0.5f, Check::line, {1, 0, 0, 5}, 1, 1, Outcome::found, 5, 2.2677670f, 1e-4f},
    // clang-format on
    // At the start the curvature is -0.2242641: an offset of -20 passes the centre of curvature.
    {20, "offset past the centre of curvature", &arch, -20, Check::line, {1, 0, 0, 5}, 1, 1, Outcome::failed, 0, 0, 0},
};

TEST(SplineStep, WalksToTheNthCrossing)
{
    for (const WalkCase& c : walk_cases) {
        SCOPED_TRACE(::testing::Message() << "case " << c.number << ": " << c.what);
        Store store;
        store.point(name('P', 1));
        const int index = store.spline(name('S', 1), *c.spline);
        SplineCursor cursor;
        set_whole_spline(store.canon, index, cursor);
        cursor.offset = c.offset;
        if (c.kind == Check::line) {
            ASSERT_TRUE(set_check_element(cursor, canon_type::line, c.element));
        } else {
            const std::array<Real, 7> circle{c.element[0], c.element[1], 0, 0, 0, 1, c.element[2]};
            ASSERT_TRUE(set_check_element(cursor, canon_type::circle, circle));
        }
        start_walk(cursor, c.n, c.direction);
        spline_step(store.canon, cursor);
        EXPECT_FALSE(cursor.start);
        switch (c.outcome) {
        case Outcome::found:
            EXPECT_FALSE(cursor.error);
            ASSERT_FALSE(cursor.ended);
            EXPECT_EQ(cursor.state, EngineState::found);
            EXPECT_NEAR(cursor.current.x, c.x, c.tolerance);
            EXPECT_NEAR(cursor.current.y, c.y, c.tolerance);
            EXPECT_EQ(cursor.current.z, 0.0f);
            break;
        case Outcome::ended:
            EXPECT_FALSE(cursor.error);
            EXPECT_TRUE(cursor.ended);
            break;
        case Outcome::failed:
            EXPECT_TRUE(cursor.error);
            EXPECT_TRUE(cursor.ended);
            break;
        }
    }
}

TEST(SplineStep, TravelledAndCountsOfAWalk)
{
    Store store;
    const int index = store.spline(name('S', 1), straight);
    SplineCursor cursor;
    set_whole_spline(store.canon, index, cursor);
    ASSERT_TRUE(set_check_element(cursor, canon_type::line, std::array<Real, 4>{1, 0, 0, 6}));
    start_walk(cursor, 1, 1);
    spline_step(store.canon, cursor);
    ASSERT_FALSE(cursor.ended);
    // Accepted points 0, 3 and the crossing at 6; the first adds nothing.
    EXPECT_EQ(cursor.travelled, 6.0);
    EXPECT_EQ(cursor.crossing_count, 1);
    EXPECT_EQ(cursor.current.u, 6.0f);
    EXPECT_NEAR(cursor.current.radius, 10000.0f, 1e-3f);

    // A walk that has ended is not taken up again without the start flag.
    spline_step(store.canon, cursor);
    EXPECT_TRUE(cursor.ended);
    EXPECT_FALSE(cursor.error);
}

TEST(SplineStep, EveryWalkIsBounded)
{
    // A spline 1.0E8 long: steps of 3 soon no longer move a REAL parameter of that size, and
    // the walk would need tens of millions of them. It fails instead of running on.
    Store store;
    const int index = store.spline(name('S', 1), {{0, 0, 1, 0, 1e8f}, {1e8f, 0, 1, 0, 0}});
    SplineCursor cursor;
    set_whole_spline(store.canon, index, cursor);
    ASSERT_TRUE(set_check_element(cursor, canon_type::line, std::array<Real, 4>{1, 0, 0, 5e7f}));
    start_walk(cursor, 1, 1);
    spline_step(store.canon, cursor);
    EXPECT_TRUE(cursor.error);
    EXPECT_TRUE(cursor.ended);
    EXPECT_FALSE(cursor.start);

    // Bounds that name no segment of the spline end the walk at once.
    set_whole_spline(store.canon, index, cursor);
    cursor.last_segment = cursor.first_segment - 5;
    start_walk(cursor, 1, 1);
    spline_step(store.canon, cursor);
    EXPECT_TRUE(cursor.ended);
}

TEST(SplineStep, StepRuleFigures)
{
    struct Case {
        int number;
        Real radius, f;
        CheckType type;
        Real check_radius, max_step;
        Real expected;
    };
    const Real chord = std::sqrt(8.0f); // sqrt(0.0008 * 10000): about 2.83
    const Case cases[] = {
        // Far from the element the step is min(3 chord, |f|, 3 max_step).
        {1, 10000, 100, CheckType::line, 0, 1, 3.0f},
        {2, 10000, -2.9f, CheckType::line, 0, 1, 2.9f},
        {3, -10000, 2.9f, CheckType::line, 0, 2, 2.9f},
        {4, 10000, 100, CheckType::line, 0, 5, 3 * chord},
        // Once the check value is the chord or less the step stays the chord.
        {5, 10000, 2.0f, CheckType::line, 0, 1, chord},
        {6, 10000, 0.0f, CheckType::line, 0, 1, chord},
        // A tight curve: sqrt(0.0008) = 0.0282843, tripled while the element is far.
        {7, 1, 10, CheckType::line, 0, 1, 3 * 0.028284271f},
        {8, 1, 0.01f, CheckType::line, 0, 1, 0.028284271f},
        // Near a check circle tighter than the curve its own chord rules: sqrt(0.0008 * 0.5) = 0.02.
        {9, 1, 0.01f, CheckType::circle, 0.5f, 1, 0.02f},
        {10, 1, 0.025f, CheckType::circle, 0.5f, 1, 0.025f},
        {11, 1, 0.01f, CheckType::circle, 2.0f, 1, 0.028284271f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << c.number);
        SplineCursor cursor;
        cursor.current.radius = c.radius;
        cursor.current.f = c.f;
        cursor.check_type = c.type;
        cursor.check_radius = c.check_radius;
        cursor.max_step = c.max_step;
        EXPECT_NEAR(spline_step_length(cursor), c.expected, 1e-6f);
    }
}

// ---- Reference chains ----

TEST(SplineReferences, ChainsAddTheirOffsetsAndLoopsAreRefused)
{
    Store store;
    store.point(name('P', 1));
    const int spline = store.spline(name('S', 1), straight);
    const int first = store.reference(name('S', 2), name('S', 1), 1.0f);
    const int second = store.reference(name('S', 3), name('S', 2), 2.0f);
    Real offset = 0.5f;
    int found = 0;
    ASSERT_TRUE(resolve_spline(store.canon, second, offset, found));
    EXPECT_EQ(found, spline);
    EXPECT_EQ(offset, 3.5f);
    offset = 0.0f;
    ASSERT_TRUE(resolve_spline(store.canon, spline, offset, found));
    EXPECT_EQ(offset, 0.0f);

    // Not a spline at the end of the chain; an index between entries.
    EXPECT_FALSE(resolve_spline(store.canon, 1, offset, found));
    EXPECT_FALSE(resolve_spline(store.canon, spline + 1, offset, found));
    // Two references that name each other: the walk along the chain stops.
    CanonEntry loop;
    ASSERT_TRUE(store.canon.entry_at(first, loop));
    loop.words[3] = static_cast<Word>(second);
    ASSERT_TRUE(store.canon.store(loop, canon_type::spline_reference, store.errors));
    EXPECT_FALSE(resolve_spline(store.canon, second, offset, found));
}

// ---- Searches ----

TEST(SplineSearch, NearestPointIsAFootPoint)
{
    struct Case {
        int number;
        const std::vector<Knot>* spline;
        Real offset;
        Vec3 p;
        bool ok;
        Vec3 expected;
        Real tolerance;
    };
    // Feet of p by hand: straight up or down onto the line; onto the arch at its apex, where the
    // normal is vertical; the start itself for a point on it or just behind it.
    const Case cases[] = {
        {1, &straight, 0, {5, 3, 0}, true, {5, 0, 0}, 1e-5f},
        {2, &straight, 0, {12, -4, 7}, true, {12, 0, 0}, 1e-5f},
        {3, &straight, 2, {5, 3, 0}, true, {5, 2, 0}, 1e-5f},
        {4, &straight, 0, {20, 3, 0}, false, {}, 0},
        {5, &arch, 0, {5, 0, 0}, true, {5, 1.7677670f, 0}, 1e-4f},
        {6, &arch, 0, {5, 5, 0}, true, {5, 1.7677670f, 0}, 1e-4f},
        // Points 2.0E-5 behind the start, along the start tangent: no normal of the curve passes
        // through them, and the start, 2.0E-5 away, is nearer than any other point of the curve.
        {7, &straight, 0, {-2.0e-5f, 0, 0}, true, {0, 0, 0}, 1e-6f},
        {8, &arch, 0, {-1.4142136e-5f, -1.4142136e-5f, 0}, true, {0, 0, 0}, 1e-6f},
        // The start of an offset curve, where the start point itself is only known to rounding:
        // the arch moved 0.5 along its left normal (-s, s) at the start.
        {9, &arch, 0.5f, {-0.35355339f, 0.35355339f, 0}, true, {-0.35355339f, 0.35355339f, 0}, 1e-5f},
        // A point on the end of the hook is its own nearest point, not the start 10 away, whose
        // normal passes through it too.
        {10, &hook, 0, {-10, 0, 0}, true, {-10, 0, 0}, 1e-5f},
        {11, &hook, 0, {-10.00002f, 0.00001f, 0}, true, {-10, 0, 0}, 1e-4f},
        {12, &hook, 0.5f, {-9.5f, 0, 0}, true, {-9.5f, 0, 0}, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << c.number);
        Store store;
        store.spline(name('S', 1), *c.spline);
        const int reference = store.reference(name('S', 2), name('S', 1), c.offset);
        SplineCursor cursor;
        SplinePoint found;
        ASSERT_EQ(spline_nearest_point(store.canon, cursor, reference, 0.0f, c.p, found), c.ok);
        if (!c.ok)
            continue;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(found.point[static_cast<std::size_t>(k)], c.expected[static_cast<std::size_t>(k)], c.tolerance);
        EXPECT_NEAR(cursor.current.x, c.expected[0], c.tolerance);
        EXPECT_EQ(found.segment, cursor.current.segment);

        // Through the fetched entry, as the definitions see it.
        CanonEntry slot;
        ASSERT_TRUE(store.canon.fetch(name('S', 2), slot));
        Vec3 out{};
        ASSERT_TRUE(nearest_point(store.canon, c.p, slot, out, store.errors));
        EXPECT_NEAR(out[0], c.expected[0], c.tolerance);
        EXPECT_NEAR(out[1], c.expected[1], c.tolerance);
    }
}

TEST(SplineSearch, NearestPointOfLinesAndCirclesStillWorks)
{
    Store store;
    CanonEntry circle;
    circle.set_header(name('C', 1), canon_type::circle);
    const Real values[] = {0, 0, 0, 0, 0, 1, 1};
    for (int n = 1; n <= 7; ++n)
        circle.set_value(n, values[n - 1]);
    Vec3 out{};
    ASSERT_TRUE(nearest_point(store.canon, Vec3{3, 4, 0}, circle, out, store.errors));
    EXPECT_NEAR(out[0], 0.6f, 1e-6f);
    EXPECT_NEAR(out[1], 0.8f, 1e-6f);
}

TEST(SplineSearch, InterceptsByNumber)
{
    Store store;
    store.spline(name('S', 1), arch);
    CanonEntry spline, line, point;
    ASSERT_TRUE(store.canon.fetch(name('S', 1), spline));
    line.set_header(name('L', 1), canon_type::line);
    line.set_value(1, 0), line.set_value(2, 1), line.set_value(3, 0), line.set_value(4, 1);
    point.set_header(name('P', 1), canon_type::point);

    SplineCursor cursor;
    SplinePoint found;
    ASSERT_EQ(spline_intercept(store.canon, cursor, line, spline, 1, found), InterceptResult::found);
    EXPECT_NEAR(found.point[0], 1.4318953f, 1e-4f);
    ASSERT_EQ(spline_intercept(store.canon, cursor, line, spline, 2, found), InterceptResult::found);
    EXPECT_NEAR(found.point[0], 8.5681047f, 1e-4f);
    EXPECT_EQ(spline_intercept(store.canon, cursor, line, spline, 3, found), InterceptResult::not_found);
    EXPECT_FALSE(cursor.error);
    EXPECT_EQ(spline_intercept(store.canon, cursor, point, spline, 1, found), InterceptResult::wrong_element);
    EXPECT_EQ(spline_intercept(store.canon, cursor, line, line, 1, found), InterceptResult::wrong_element);
}

TEST(SplineSearch, CrossingNearestTheTool)
{
    Store store;
    store.point(name('P', 1));
    const int index = store.spline(name('S', 1), arch);
    const std::array<Real, 4> line{0, 1, 0, 1};
    struct Case {
        int number;
        Vec3 tool;
        Real x;
    };
    const Case cases[] = {
        {1, {0, 0, 0}, 1.4318953f},
        {2, {9, 1, -5}, 8.5681047f},
        {3, {5.1f, 0, 0}, 8.5681047f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << c.number);
        SplineCursor cursor;
        Vec3 out{};
        ASSERT_TRUE(
            spline_crossing(store.canon, cursor, canon_type::line, line, index, 0.0f, c.tool, out, store.errors));
        EXPECT_NEAR(out[0], c.x, 1e-4f);
        EXPECT_NEAR(out[1], 1.0f, 1e-4f);
        EXPECT_EQ(out[2], 0.0f);
    }
    EXPECT_TRUE(store.console.str().empty());

    SplineCursor cursor;
    Vec3 out{};
    const std::array<Real, 4> above{0, 1, 0, 5};
    EXPECT_FALSE(spline_crossing(store.canon, cursor, canon_type::line, above, index, 0.0f, Vec3{}, out, store.errors));
    EXPECT_FALSE(spline_crossing(store.canon, cursor, canon_type::line, line, 1, 0.0f, Vec3{}, out, store.errors));
    EXPECT_FALSE(spline_crossing(store.canon, cursor, canon_type::point, line, index, 0.0f, Vec3{}, out, store.errors));
    EXPECT_EQ(store.console.str(), " **** ERROR #  1; ISN #    0 **** SPLINE INTERCEPT FAILED \n"
                                   " **** ERROR #  2; ISN #    0 **** IMPOSSIBLE GEOMETRY \n");
}

} // namespace
} // namespace vorl::kernel
