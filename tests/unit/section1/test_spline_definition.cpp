// Spline definitions: fitted point lists with their end tangents, second-derivative continuity
// checked from the stored data, references with offsets, refused forms, and the spline forms of
// the point and line definitions.
#include "geometry_session.h"

#include "matrix_pattern_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace vorl::sec1 {
namespace {

using vorl::testing::error;
using vorl::testing::GeometrySession;
using vorl::testing::named;
using vorl::testing::StatementBuilder;

// Vocabulary codes, fixed by their places in VORL.TBL.
constexpr Token SPL = 517, PNT = 512;
constexpr Token INT = 774, TGT = 775, LFT = 777, RGT = 778, ANG = 779, CLW = 800, REV = 833;
constexpr Word point_type = 0x0008, vector_type = 0x0308, circle_type = 0x0210, line_type = 0x010A;
// It shares the high byte 5 with fitted splines. The low byte 6 stands for two values and cannot
// be mistaken for a fit, whose low byte is at least 22.
constexpr Word reference_type = 0x0506;

// Five values a point add 10 to the low byte: two points give 0x0516 and 25 give 0x05FC. With 26
// the low part would be 262 and no longer fit its byte.
Word spline_type(int points) { return static_cast<Word>(0x0500 + 10 * points + 2); }

// One stored spline point: its position, the unit tangent there, and the chord length to the next
// point. The last point has no next one, so its h is 0.
struct Knot {
    double x, y, tx, ty, h;
};

// Reads a spline back from the canon as the list of its points, so that the tests judge the stored
// data and not some result on the way.
std::vector<Knot> knots_of(const GeometrySession& run, char letter, int number)
{
    const std::vector<Real> v = run.stored(letter, number);
    std::vector<Knot> knots;
    // Takes whole groups of five and leaves an incomplete tail out; an empty entry gives no knots.
    // Callers therefore check the size before they index the result.
    for (std::size_t k = 0; k + 4 < v.size(); k += 5)
        knots.push_back({v[k], v[k + 1], v[k + 2], v[k + 3], v[k + 4]});
    return knots;
}

// Returns the statement still open, so a caller can add an end tangent or further points. The
// caller has to finish it with done().
StatementBuilder spline_through(char letter, int number, const std::vector<std::array<Real, 2>>& points)
{
    StatementBuilder b = named(SPL, letter, number);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Commas stand between points only. A trailing one would be read as the promise of another
        // item, and such a statement is refused.
        if (k > 0)
            b.comma();
        b.values({points[k][0], points[k][1]});
    }
    return b;
}

// ---- Two-point and collinear fits ----

TEST(SplineDefinition, EndTangentsOfShortSplines)
{
    struct Case {
        const char* what;
        Statement statement;
        std::vector<Knot> expected;
    };
    // Each component of the direction (1, 1) once it has length 1, about 0.7071.
    const double r = std::sqrt(0.5);
    // When just one end tangent is given, the other is its mirror image in the chord: (r, r) at
    // the start of a chord along X gives (r, -r) at the end. A tangent along the chord is its own
    // mirror image, and with both given neither is changed apart from being made a unit vector.
    const Case cases[] = {
        {"two points: the chord",
         spline_through('S', 1, {{0, 0}, {3, 4}}).done(),
         {{0, 0, 0.6, 0.8, 5}, {3, 4, 0.6, 0.8, 0}}},
        // A start at 90 degrees across a chord along X comes back at -90: a half circle.
        {"start at 90 degrees",
         named(SPL, 'S', 1).token(ANG).comma().value(90).comma().values({0, 0, 2, 0}).done(),
         {{0, 0, 0, 1, 2}, {2, 0, 0, -1, 0}}},
        {"start tangent over a unit chord",
         named(SPL, 'S', 1).token(TGT).comma().values({1, 1}).comma().values({0, 0, 1, 0}).done(),
         {{0, 0, r, r, 1}, {1, 0, r, -r, 0}}},
        {"start tangent over a longer chord",
         named(SPL, 'S', 1).token(TGT).comma().values({1, 1}).comma().values({0, 0, 2, 0}).done(),
         {{0, 0, r, r, 2}, {2, 0, r, -r, 0}}},
        {"start tangent along the chord",
         named(SPL, 'S', 1).token(TGT).comma().values({3, 0}).comma().values({0, 0, 2, 0}).done(),
         {{0, 0, 1, 0, 2}, {2, 0, 1, 0, 0}}},
        {"end tangent only",
         spline_through('S', 1, {{0, 0}, {0, 2}}).comma().token(TGT).comma().values({1, 0}).done(),
         {{0, 0, -1, 0, 2}, {0, 2, 1, 0, 0}}},
        // clang-format off
        {"both tangents", named(SPL, 'S', 1).token(TGT).comma().values({0, 2}).comma().values({0, 0, 4, 0}).comma().token(ANG).comma().value(0).done(),
         // clang-format on
         {{0, 0, 0, 1, 4}, {4, 0, 1, 0, 0}}},
        {"three collinear points",
         spline_through('S', 1, {{0, 0}, {1, 0}, {2, 0}}).done(),
         {{0, 0, 1, 0, 1}, {1, 0, 1, 0, 1}, {2, 0, 1, 0, 0}}},
        {"collinear, unevenly spaced",
         spline_through('S', 1, {{0, 0}, {0, 1}, {0, 4}}).done(),
         {{0, 0, 0, 1, 1}, {0, 1, 0, 1, 3}, {0, 4, 0, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySession run;
        ASSERT_TRUE(run.dispatch(c.statement));
        EXPECT_EQ(run.type_of('S', 1), spline_type(static_cast<int>(c.expected.size())));
        const std::vector<Knot> knots = knots_of(run, 'S', 1);
        // The loop below indexes both lists with the same k, so a difference in length has to end
        // the test first.
        ASSERT_EQ(knots.size(), c.expected.size());
        for (std::size_t k = 0; k < knots.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << "point " << k + 1);
            // Positions are compared exactly because the fit must pass the given points through
            // untouched; tangents and chord lengths are computed and get a tolerance.
            EXPECT_EQ(knots[k].x, c.expected[k].x);
            EXPECT_EQ(knots[k].y, c.expected[k].y);
            EXPECT_NEAR(knots[k].tx, c.expected[k].tx, 1e-6);
            EXPECT_NEAR(knots[k].ty, c.expected[k].ty, 1e-6);
            EXPECT_NEAR(knots[k].h, c.expected[k].h, 1e-6);
        }
        EXPECT_EQ(run.console.str(), "");
    }
}

// ---- Fits of five points ----

// Second derivative with respect to chord length at the start and the end of the Hermite cubic
// of a segment: (6 D - 4 h T0 - 2 h T1) / h^2 and (-6 D + 2 h T0 + 4 h T1) / h^2.
double second_at_start(double p0, double p1, double t0, double t1, double h)
{
    // On a straight segment of length 2 with both tangents 1 this is (12 - 8 - 4) / 4 = 0, as it
    // should be for a line. h must not be 0, so the last knot cannot serve as the start of a
    // segment.
    return (6 * (p1 - p0) - 4 * h * t0 - 2 * h * t1) / (h * h);
}
double second_at_end(double p0, double p1, double t0, double t1, double h)
{
    // For an arch with p0 = p1 = 0, tangents 1 and -1 and h = 2, this gives (4 - 8) / 4 = -1. The
    // start formula gives (-8 + 4) / 4 = -1 as well, since that arch is a parabola.
    return (-6 * (p1 - p0) + 2 * h * t0 + 4 * h * t1) / (h * h);
}

// Derivative at t of the quadratic through (0, a), (t1, b), (t2, c), in Lagrange form.
double quadratic_slope(double t, double t1, double t2, double a, double b, double c)
{
    // Each factor is the slope at t of the polynomial that is 1 at its own place and 0 at the
    // other two. The places 0, t1 and t2 must differ, or a divisor becomes 0.
    const double l0 = ((t - t1) + (t - t2)) / ((0 - t1) * (0 - t2));
    const double l1 = ((t - 0) + (t - t2)) / ((t1 - 0) * (t1 - t2));
    const double l2 = ((t - 0) + (t - t1)) / ((t2 - 0) * (t2 - t1));
    // For the values 0, 1, 4 at 0, 1, 2, which lie on t squared, the slope at t = 2 is -2 * 1 +
    // 1.5 * 4 = 4.
    return l0 * a + l1 * b + l2 * c;
}

// Recomputes the conditions a fit has to meet from the stored points, tangents and chord lengths,
// without a table of expected interior tangents. The end tangents are checked apart, as continuity
// inside does not settle them.
TEST(SplineDefinition, SecondDerivativeIsContinuousAtInteriorPoints)
{
    // The chords are the roots of 10 and 13, then 4 and 5. With uneven lengths a fit that treated
    // the segments as equally long would fail the continuity check.
    const std::vector<std::array<Real, 2>> points = {{0, 0}, {3, 1}, {5, 4}, {9, 4}, {12, 0}};
    struct Case {
        const char* what;
        Statement statement;
        // Selects how the expected end tangents are found: from the angles and directions in the
        // statement, or from quadratics through the outer points.
        bool given_ends;
    };
    const Case cases[] = {
        {"end tangents from the quadratics", spline_through('S', 1, points).done(), false},
        {"end tangents given",
         [&] {
             StatementBuilder b = named(SPL, 'S', 1);
             b.token(ANG).comma().value(-30).comma();
             // Here a comma follows each point, the last one included, because the end tangent
             // comes next in the statement.
             for (std::size_t k = 0; k < points.size(); ++k)
                 b.values({points[k][0], points[k][1]}).comma();
             return b.token(TGT).comma().values({0, -2}).done();
         }(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySession run;
        ASSERT_TRUE(run.dispatch(c.statement));
        const std::vector<Knot> k = knots_of(run, 'S', 1);
        // The code below uses k[0] to k[4] directly and needs five points to be there.
        ASSERT_EQ(k.size(), points.size());
        for (std::size_t i = 0; i < k.size(); ++i) {
            EXPECT_EQ(k[i].x, points[i][0]);
            EXPECT_EQ(k[i].y, points[i][1]);
            if (i + 1 < k.size()) {
                EXPECT_NEAR(k[i].h, std::hypot(k[i + 1].x - k[i].x, k[i + 1].y - k[i].y), 1e-5);
            }
        }
        EXPECT_EQ(k.back().h, 0.0);
        // Runs over points 2 to 4, those with a segment on either side. The ends have no neighbour
        // to agree with.
        for (std::size_t i = 1; i + 1 < k.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "interior point " << i + 1);
            const Knot& a = k[i - 1];
            const Knot& b = k[i];
            const Knot& n = k[i + 1];
            // Compares the two segments that meet at b: the one from a, at its end and with a's
            // chord length, and the one to n, at its start and with b's. x and y are separate
            // cubics, so both must agree.
            EXPECT_NEAR(second_at_end(a.x, b.x, a.tx, b.tx, a.h), second_at_start(b.x, n.x, b.tx, n.tx, b.h), 1e-4);
            EXPECT_NEAR(second_at_end(a.y, b.y, a.ty, b.ty, a.h), second_at_start(b.y, n.y, b.ty, n.ty, b.h), 1e-4);
        }
        double sx = 0, sy = 0, ex = 0, ey = 0;
        if (c.given_ends) {
            // 57.29578 degrees make a radian, so -30 degrees gives the direction (0.866, -0.5).
            // The end direction (0, -2) is expected as the unit vector (0, -1).
            const double a = -30 / 57.29578;
            sx = std::cos(a), sy = std::sin(a), ex = 0, ey = -1;
        } else {
            // The quadratic through the three end points, by chord length, made a unit vector.
            const double t1 = k[0].h, t2 = k[0].h + k[1].h;
            sx = quadratic_slope(0, t1, t2, k[0].x, k[1].x, k[2].x);
            sy = quadratic_slope(0, t1, t2, k[0].y, k[1].y, k[2].y);
            // For the end the quadratic starts at the third point, so the places are 0, 4 and 9,
            // and the slope is taken at the last of them.
            const double u1 = k[2].h, u2 = k[2].h + k[3].h;
            ex = quadratic_slope(u2, u1, u2, k[2].x, k[3].x, k[4].x);
            ey = quadratic_slope(u2, u1, u2, k[2].y, k[3].y, k[4].y);
            // The slope of the quadratic has a length of its own, while stored tangents are unit
            // vectors; only the directions can be compared.
            const double ls = std::hypot(sx, sy), le = std::hypot(ex, ey);
            sx /= ls, sy /= ls, ex /= le, ey /= le;
        }
        EXPECT_NEAR(k.front().tx, sx, 1e-5);
        EXPECT_NEAR(k.front().ty, sy, 1e-5);
        EXPECT_NEAR(k.back().tx, ex, 1e-5);
        EXPECT_NEAR(k.back().ty, ey, 1e-5);
    }
}

TEST(SplineDefinition, TwentyFivePointsAreTheMost)
{
    GeometrySession run;
    run.put('P', 1, point_type, {30, 30, 0});
    run.put('V', 1, vector_type, {31, 29, 5});
    std::vector<std::array<Real, 2>> points;
    // The zigzag keeps neighbouring points apart, as two equal ones in a row would be refused for
    // another reason. These 23 with P1 and V1 make 25.
    for (int k = 0; k < 23; ++k)
        points.push_back({static_cast<Real>(k), static_cast<Real>(k % 2)});
    // Points and vectors by name count as their x and y.
    ASSERT_TRUE(run.dispatch(spline_through('S', 1, points).comma().name('P', 1).comma().name('V', 1).done()));
    // 10 * 25 + 2 is 252, or 0xFC.
    EXPECT_EQ(run.type_of('S', 1), static_cast<Word>(0x05FC));
    const std::vector<Knot> knots = knots_of(run, 'S', 1);
    ASSERT_EQ(knots.size(), 25u);
    // Index 23 is P1 and index 24 is V1, so the named items keep their place in the list behind
    // the numeric points.
    EXPECT_EQ(knots[23].x, 30.0);
    EXPECT_EQ(knots[24].y, 29.0);

    // The same 25 points and one more. The refusal must leave nothing under S2.
    EXPECT_FALSE(run.dispatch(
        spline_through('S', 2, points).comma().name('P', 1).comma().name('V', 1).comma().values({40, 40}).done()));
    EXPECT_EQ(run.console.str(), error(1, "TOO MANY SPLINE POINTS"));
    EXPECT_EQ(run.index_of('S', 2), -1);
}

// ---- References ----

TEST(SplineDefinition, ReferencesKeepTheBaseAndASignedOffset)
{
    GeometrySession run;
    run.put('P', 1, point_type, {5, 5, 0});
    ASSERT_TRUE(run.dispatch(spline_through('S', 1, {{0, 0}, {10, 0}}).done()));
    // RGT stores its distance with a plus sign and LFT with a minus sign, so the offsets of a
    // chain can simply be added.
    ASSERT_TRUE(run.dispatch(named(SPL, 'S', 2).token(RGT).comma().value(1).comma().name('S', 1).done()));
    ASSERT_TRUE(run.dispatch(named(SPL, 'S', 3).token(LFT).comma().value(2).comma().name('S', 2).done()));
    const int base = run.index_of('S', 1);
    // S3 must name S2 as its base and hold -2, its own offset. It is not resolved to S1 with the
    // sum -1.
    for (auto [number, key, index, offset] : {std::tuple{2, token::name_token('S', 1), base, 1.0f},
                                              std::tuple{3, token::name_token('S', 2), run.index_of('S', 2), -2.0f}}) {
        SCOPED_TRACE(number);
        const int at = run.index_of('S', number);
        EXPECT_EQ(run.canon.word(at + 1), reference_type);
        // The base is kept twice, by name here and by canon index in the next word. The cast makes
        // the stored word comparable with a name token.
        EXPECT_EQ(static_cast<Token>(run.canon.word(at + 2)), key);
        EXPECT_EQ(run.canon.word(at + 3), index);
        EXPECT_EQ(*run.canon.value(at, 2), offset);
    }
    // With the right-side word the base lies on the right: the curve runs at y = +1; the chain
    // S3 then adds -2.
    for (auto [number, y] : {std::pair{1, 0.0f}, std::pair{2, 1.0f}, std::pair{3, -1.0f}}) {
        CanonEntry slot;
        ASSERT_TRUE(run.canon.fetch(token::name_token('S', number), slot));
        Vec3 nearest{};
        // The chain is followed back to the fitted spline and its offsets are summed: 0 for S1, 1
        // for S2, 1 - 2 = -1 for S3.
        ASSERT_TRUE(spline_nearest_point(run.geometry, slot, Vec3{5, 5, 0}, nearest));
        EXPECT_NEAR(nearest[0], 5.0f, 1e-5f);
        EXPECT_NEAR(nearest[1], y, 1e-5f);
    }
    // A reference may be redefined, but not onto a chain that leads back to it.
    EXPECT_FALSE(
        run.dispatch(named(SPL, 'S', 2).token(REV).comma().token(RGT).comma().value(1).comma().name('S', 3).done()));
    // The shortest loop, S2 resting on itself. The statement before it closes a longer one, from
    // S2 to S3 and back to S2.
    EXPECT_FALSE(
        run.dispatch(named(SPL, 'S', 2).token(REV).comma().token(RGT).comma().value(1).comma().name('S', 2).done()));
    EXPECT_EQ(run.console.str(), error(1, "SYNTAX ERROR") + error(2, "SYNTAX ERROR"));
    // The refused redefinitions must leave the old entry as it was, with its offset of 1.
    EXPECT_EQ(*run.canon.value(run.index_of('S', 2), 2), 1.0f);
    ASSERT_TRUE(
        run.dispatch(named(SPL, 'S', 2).token(REV).comma().token(LFT).comma().value(3).comma().name('S', 1).done()));
    // A redefinition onto S1, which leads to no loop, is taken and replaces the offset in place:
    // LFT with 3 gives -3.
    EXPECT_EQ(*run.canon.value(run.index_of('S', 2), 2), -3.0f);
    EXPECT_EQ(run.console.str(), error(1, "SYNTAX ERROR") + error(2, "SYNTAX ERROR"));
}

// ---- Refused forms ----

TEST(SplineDefinition, RefusedFormsReportAndStoreNothing)
{
    struct Case {
        const char* what;
        Statement statement;
        std::string messages;
    };
    // The statements define S9, while S8 and P9 stay undefined. Equal neighbours and a tangent of
    // (0, 0) share a message, as neither has a direction. An end tangent does not count as a
    // point, so one point with a tangent is still too few.
    const Case cases[] = {
        {"one point", spline_through('S', 9, {{1, 1}}).done(), error(1, "TOO FEW SPLINE POINTS ")},
        {"one point and an end tangent", spline_through('S', 9, {{1, 1}}).comma().token(ANG).comma().value(0).done(),
         error(1, "TOO FEW SPLINE POINTS ")},
        {"equal consecutive points", spline_through('S', 9, {{0, 0}, {1, 1}, {1, 1}}).done(),
         error(1, "SPLINE FAILED ")},
        {"a tangent of no length",
         named(SPL, 'S', 9).token(TGT).comma().values({0, 0}).comma().values({0, 0, 1, 0}).done(),
         error(1, "SPLINE FAILED ")},
        {"reference to a missing name", named(SPL, 'S', 9).token(RGT).comma().value(1).comma().name('S', 8).done(),
         error(1, "SPLINE NOT IN CANON ")},
        // clang-format off
        {"reference to a point", named(SPL, 'S', 9).token(LFT).comma().value(1).comma().name('P', 1).done(), error(1, "SYNTAX ERROR")},
        {"reference without a distance", named(SPL, 'S', 9).token(RGT).comma().name('S', 1).done(), error(1, "SYNTAX ERROR")},
        {"reference to a number", named(SPL, 'S', 9).token(RGT).comma().values({1, 5}).done(), error(1, "SYNTAX ERROR")},
        {"reference and more", named(SPL, 'S', 9).token(RGT).comma().value(1).comma().name('S', 1).comma().value(2).done(),
         // clang-format on
         error(1, "EOL EXPECTED; NOT FOUND ")},
        {"a word of no form", named(SPL, 'S', 9).token(CLW).comma().values({0, 0, 1, 0}).done(),
         error(1, "SYNTAX ERROR")},
        {"a name after the start tangent",
         named(SPL, 'S', 9).token(ANG).comma().value(0).comma().name('P', 1).comma().values({3, 3}).done(),
         error(1, "SYNTAX ERROR")},
        {"y that is no number", named(SPL, 'S', 9).value(0).comma().name('P', 1).done(), error(1, "SYNTAX ERROR")},
        {"a trailing comma", spline_through('S', 9, {{0, 0}, {1, 0}}).comma().done(), error(1, "SYNTAX ERROR")},
        {"x and y without a comma", named(SPL, 'S', 9).value(0).value(0).done(),
         error(1, "COMMA EXPECTED; NOT FOUND ")},
        {"start tangent without its comma", named(SPL, 'S', 9).token(ANG).comma().value(0).values({0, 0, 1, 0}).done(),
         error(1, "COMMA EXPECTED; NOT FOUND ")},
        {"more after the end tangent",
         spline_through('S', 9, {{0, 0}, {1, 0}}).comma().token(TGT).comma().values({1, 0, 5}).done(),
         error(1, "EOL EXPECTED; NOT FOUND ")},
        // Names that are no point or vector end the statement without a message of their own.
        {"a circle as a point", spline_through('S', 9, {{0, 0}}).comma().name('C', 1).done(), ""},
        {"an unknown name as a point", spline_through('S', 9, {{0, 0}}).comma().name('P', 9).done(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySession run;
        run.put('P', 1, point_type, {5, 5, 0});
        run.put('C', 1, circle_type, {0, 0, 0, 0, 0, 1, 1});
        // The reference cases need an existing spline; without S1 they would be refused for a
        // missing name and not for the form they test.
        ASSERT_TRUE(run.dispatch(spline_through('S', 1, {{0, 0}, {10, 0}}).done()));
        // Read after S1 is stored, so that only the refused statement could move it.
        const int before = run.canon.next_free();
        EXPECT_FALSE(run.dispatch(c.statement));
        EXPECT_EQ(run.console.str(), c.messages);
        EXPECT_EQ(run.canon.next_free(), before);
    }
}

// ---- The spline intercept point form ----

TEST(SplineDefinition, InterceptPointForm)
{
    struct Case {
        const char* what;
        // Counts the crossings from 1 and drops any fraction: 2.9 asks for the second. The circle
        // has two, so 3 fails as a missing intercept, while 0 is refused as a number out of range.
        Real n;
        // Letters of the two names, both with number 1. M1 is not defined in the session, and P1
        // or L1 in the wrong place tests the check of the entry's type.
        char element, spline;
        bool ok;
        Vec3 point;
        std::string messages;
    };
    // The straight spline from (0, 0) to (10, 0) meets x = 4 once, and the circle of radius 3
    // about (5, 0) at x = 2 and x = 8.
    const Case cases[] = {
        {"a line", 1, 'L', 'S', true, {4, 0, 0}, ""},
        {"a circle, first", 1, 'C', 'S', true, {2, 0, 0}, ""},
        {"a circle, second", 2.9f, 'C', 'S', true, {8, 0, 0}, ""},
        {"a circle, no third", 3, 'C', 'S', false, {}, error(1, "SPLINE INTERCEPT FAILED ")},
        {"through a reference", 1, 'L', 'R', true, {4, 1, 0}, ""},
        {"number 0", 0, 'L', 'S', false, {}, error(1, "POINT NUMBER OUT OF RANGE ")},
        {"an unknown element", 1, 'M', 'S', false, {}, error(1, "ELEMENT NOT IN CANON")},
        {"a point for the element", 1, 'P', 'S', false, {}, error(1, "WRONG CANON ELEMENT ")},
        {"a line for the spline", 1, 'L', 'L', false, {}, error(1, "WRONG CANON ELEMENT ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySession run;
        run.put('P', 1, point_type, {5, 5, 0});
        // The normal (1, 0, 0) and the distance 4 make this the line x = 4.
        run.put('L', 1, line_type, {1, 0, 0, 4});
        run.put('C', 1, circle_type, {5, 0, 0, 0, 0, 1, 3});
        ASSERT_TRUE(run.dispatch(spline_through('S', 1, {{0, 0}, {10, 0}}).done()));
        // R1 is S1 moved to y = 1, so the line meets it at (4, 1) and not at (4, 0).
        ASSERT_TRUE(run.dispatch(named(SPL, 'R', 1).token(RGT).comma().value(1).comma().name('S', 1).done()));
        // PNT/Q1=INT, n, E, S: n stands at token 6.
        Statement statement = named(PNT, 'Q', 1)
                                  .token(INT)
                                  .comma()
                                  .value(c.n)
                                  .comma()
                                  .name(c.element, 1)
                                  .comma()
                                  .name(c.spline, 1)
                                  .done();
        Vec3 point{};
        int next = 0;
        // Called directly and not through the dispatcher, so the place of n has to be passed in.
        // Nothing here stores Q1.
        ASSERT_EQ(spline_intercept_point(run.geometry, statement, 6, point, next), c.ok);
        EXPECT_EQ(run.console.str(), c.messages);
        // After a refusal point and next have no expected values, so neither is looked at.
        if (!c.ok)
            continue;
        // 11 is 6 plus five: the number, a comma, the element, a comma and the spline.
        EXPECT_EQ(next, 11);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(point[static_cast<std::size_t>(k)], c.point[static_cast<std::size_t>(k)], 1e-4f);
    }
}

TEST(SplineDefinition, NearestPointNeedsAFootPoint)
{
    GeometrySession run;
    ASSERT_TRUE(run.dispatch(spline_through('S', 1, {{0, 0}, {10, 0}}).done()));
    CanonEntry slot;
    ASSERT_TRUE(run.canon.fetch(token::name_token('S', 1), slot));
    Vec3 nearest{};
    // The point lies below the curve; its foot is (3, 0), so the side it lies on does not matter.
    EXPECT_TRUE(spline_nearest_point(run.geometry, slot, Vec3{3, -2, 0}, nearest));
    EXPECT_NEAR(nearest[0], 3.0f, 1e-5f);
    // Beyond the end no normal of the spline passes through the point.
    EXPECT_FALSE(spline_nearest_point(run.geometry, slot, Vec3{12, 1, 0}, nearest));
    CanonEntry not_spline;
    // A header alone, with no values and no entry in the canon, is enough here: the type word has
    // to turn the call away.
    not_spline.set_header(token::name_token('P', 1), point_type);
    EXPECT_FALSE(spline_nearest_point(run.geometry, not_spline, Vec3{3, 1, 0}, nearest));
    EXPECT_EQ(run.console.str(), "");
}

} // namespace
} // namespace vorl::sec1
