// Pattern definitions: listed, linear, grid and circular forms, their limits and counts, and the
// refused forms with their exact messages.
#include "geometry_session.h"

#include <gtest/gtest.h>

namespace vorl::sec1 {
namespace {

using vorl::testing::error;
using vorl::testing::GeometrySession;
using vorl::testing::named;
using vorl::testing::StatementBuilder;

// Vocabulary codes, fixed by their places in VORL.TBL.
constexpr Token PAT = 572, REF = 520, MAT = 516;
constexpr Token ANG = 779, GRID = 832, CLW = 800, CCW = 801, REV = 833, TRN = 783;
// The low byte is twice the number of values plus 2: a point or a vector has three (8), a line
// four (0x0A), a circle seven (0x10).
constexpr Word point_type = 0x0008, vector_type = 0x0308, circle_type = 0x0210, line_type = 0x010A;

const std::string pattern_error = "PATERN DEFINITION ERROR ";
const std::string too_large = "PATTERN TOO LARGE ";
const std::string comma_expected = "COMMA EXPECTED; NOT FOUND ";
const std::string eol_expected = "EOL EXPECTED; NOT FOUND ";

// Three values a point add 6 to the low byte, so three points give 0x3C14 and 42 give 0x3CFE. A
// 43rd would make the low part 260 and carry into the high byte.
Word pattern_type(int points) { return static_cast<Word>(0x3C00 + 6 * points + 2); }

// The cases below count on these names being present and on P9 being absent. A1 to A4 must stay
// free for the patterns under test.
void fill(GeometrySession& run)
{
    run.put('P', 1, point_type, {1, 2, 3});
    run.put('V', 1, vector_type, {4, 5, 6});
    // Centre (0, 0, 2), axis along Z, radius 10. The centre's z is the height a circular pattern
    // takes when its statement gives none.
    run.put('C', 1, circle_type, {0, 0, 2, 0, 0, 1, 10});
    run.put('L', 1, line_type, {1, 0, 0, 5});
    // A pattern of three points, as a pattern entry holds them.
    run.put('Q', 1, pattern_type(3), {7, 0, 0, 8, 0, 0, 9, 0, 0});
}

// Puts the points in the order the canon holds them, x, y, z of the first, then of the second, so
// that a stored entry can be compared value by value.
std::vector<Real> flatten(const std::vector<Vec3>& points)
{
    std::vector<Real> values;
    for (const Vec3& p : points)
        values.insert(values.end(), p.begin(), p.end());
    return values;
}

// Each case defines A1 in a session of its own and is then checked three ways: the type word for
// the count, the stored values for the points, the console for messages.
TEST(PatternDefinition, GeneratedAndListedPoints)
{
    struct Case {
        const char* what;
        // After the form's word and base come angle, step and count, then an optional z. A grid
        // has a second angle, step and count for its rows, and a circular form measures its step
        // in degrees.
        Statement statement;
        // The order matters: a grid runs through its first row before it starts the second. The
        // length matters too, as a count of 3.995 must give four points while 3.98 gives three.
        std::vector<Vec3> points;
        // It is 0 where no turned angle enters the sums, and wider where cos and sin leave small
        // remainders, most of all when they are multiplied by a radius of 10.
        Real tolerance;
    };
    // Steps of 90 degrees are cos and sin of 90 * 0.0174533: 0 and 1 within 1.0E-6 a step.
    const Case cases[] = {
        // clang-format off
        {"list of a point, a vector and a pattern", named(PAT, 'A', 1).name('P', 1).comma().name('V', 1).comma().name('Q', 1).done(),
         {{1, 2, 3}, {4, 5, 6}, {7, 0, 0}, {8, 0, 0}, {9, 0, 0}}, 0},
        {"linear", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 4}).done(),
         {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, 0},
        {"linear at a height", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 4, 5}).done(),
         {{0, 0, 5}, {10, 0, 5}, {20, 0, 5}, {30, 0, 5}}, 0},
        {"linear from a point", named(PAT, 'A', 1).token(ANG).comma().name('P', 1).comma().values({0, -1, 2}).done(),
         {{1, 2, 3}, {0, 2, 3}}, 0},
        {"a count of 3.995 is 4", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 1, 3.995f}).done(),
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0},
        {"a count of 3.98 is 3", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 1, 3.98f}).done(),
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0},
        {"linear upward", named(PAT, 'A', 1).token(ANG).comma().values({1, 1, 90, 2, 3}).done(),
         {{1, 1, 0}, {1, 3, 0}, {1, 5, 0}}, 1e-5f},
        {"grid", named(PAT, 'A', 1).token(GRID).comma().values({0, 0, 0, 10, 3, 90, 5, 2}).done(),
         {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 5, 0}, {10, 5, 0}, {20, 5, 0}}, 1e-5f},
        {"circular, CLW", named(PAT, 'A', 1).token(CLW).comma().name('C', 1).comma().values({0, 90, 4}).done(),
         {{10, 0, 2}, {0, 10, 2}, {-10, 0, 2}, {0, -10, 2}}, 1e-4f},
        {"circular, CCW the same", named(PAT, 'A', 1).token(CCW).comma().name('C', 1).comma().values({0, 90, 4}).done(),
         {{10, 0, 2}, {0, 10, 2}, {-10, 0, 2}, {0, -10, 2}}, 1e-4f},
        {"circular at a height, backwards", named(PAT, 'A', 1).token(CCW).comma().name('C', 1).comma().values({90, -90, 2, -1}).done(),
         {{0, 10, -1}, {10, 0, -1}}, 1e-4f},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySession run;
        fill(run);
        // Stops the test here on failure, because the checks below read the entry this statement
        // should have stored.
        ASSERT_TRUE(run.dispatch(c.statement));
        EXPECT_EQ(run.type_of('A', 1), pattern_type(static_cast<int>(c.points.size())));
        vorl::testing::expect_values(run.stored('A', 1), flatten(c.points), c.tolerance);
        EXPECT_EQ(run.console.str(), "");
    }
}

TEST(PatternDefinition, LimitsOfListedAndGeneratedPatterns)
{
    // One session serves the whole test, so the error numbers run on from 1 to 2 and A3 is still
    // there to be listed at the end.
    GeometrySession run;
    fill(run);
    // 41 listed points are stored; the 42nd is one too many.
    StatementBuilder list = named(PAT, 'A', 1);
    // The builder is changed in place, with a comma before each name but the first. Repeating P1
    // is allowed: equal points are not merged, so 41 names make 41 points.
    for (int k = 0; k < 41; ++k)
        (k > 0 ? list.comma() : list).name('P', 1);
    ASSERT_TRUE(run.dispatch(list.done()));
    // 6 * 41 + 2 is 248, or 0xF8.
    EXPECT_EQ(run.type_of('A', 1), static_cast<Word>(0x3CF8));
    StatementBuilder longer = named(PAT, 'A', 2);
    // Thirteen times Q1 makes 39 points; the fourteenth brings the list to 42. The limit therefore
    // counts points, not the names in the statement.
    for (int k = 0; k < 14; ++k)
        (k > 0 ? longer.comma() : longer).name('Q', 1);
    EXPECT_FALSE(run.dispatch(longer.done()));
    EXPECT_EQ(run.console.str(), error(1, too_large));
    // The points gathered before the limit was met must not remain as a shorter pattern under A2.
    EXPECT_EQ(run.index_of('A', 2), -1);

    // 6 by 7 generated points fill the pattern.
    ASSERT_TRUE(run.dispatch(named(PAT, 'A', 3).token(GRID).comma().values({0, 0, 0, 1, 6, 0, 1, 7}).done()));
    // 6 * 42 + 2 is 254, or 0xFE: generated patterns may hold one point more than listed ones.
    EXPECT_EQ(run.type_of('A', 3), static_cast<Word>(0x3CFE));
    std::vector<Real> grid = run.stored('A', 3);
    // 42 points of three values. The last point begins at index 41 * 3 = 123, and its x is five
    // column steps plus six row steps, since both angles are 0.
    ASSERT_EQ(grid.size(), 126u);
    // The last point: column 6, row 7, each row one further along X.
    EXPECT_EQ(grid[123], 5.0f + 6.0f);
    // A pattern of 42 cannot be listed.
    EXPECT_FALSE(run.dispatch(named(PAT, 'A', 4).name('A', 3).done()));
    EXPECT_EQ(run.console.str(), error(1, too_large) + error(2, too_large));
    EXPECT_EQ(run.index_of('A', 4), -1);
}

TEST(PatternDefinition, RefusedFormsReportAndStoreNothing)
{
    struct Case {
        const char* what;
        Statement statement;
        std::string messages;
    };
    // A grid needs at least two points each way: 7 by 1 is refused although seven points would
    // fit, and 7 by 7 fails on its product, 49. The count 1e30 is beyond the range of int, so it
    // has to be limited before any conversion to int.
    const Case cases[] = {
        {"a count of 1", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 1}).done(),
         error(1, pattern_error)},
        {"a count below 0", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, -5}).done(),
         error(1, pattern_error)},
        {"a count of 43", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 43}).done(), error(1, too_large)},
        {"a huge count", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 1e30f}).done(),
         error(1, too_large)},
        {"grid of 49", named(PAT, 'A', 1).token(GRID).comma().values({0, 0, 0, 10, 7, 90, 5, 7}).done(),
         error(1, too_large)},
        {"grid of one row", named(PAT, 'A', 1).token(GRID).comma().values({0, 0, 0, 10, 7, 90, 5, 1}).done(),
         error(1, pattern_error)},
        {"grid of a huge row count",
         named(PAT, 'A', 1).token(GRID).comma().values({0, 0, 0, 10, 2, 90, 5, 1e9f}).done(), error(1, too_large)},
        // clang-format off
        {"circular on a numeric centre", named(PAT, 'A', 1).token(CLW).comma().values({0, 0, 0, 90, 4}).done(), error(1, pattern_error)},
        {"circular on a point", named(PAT, 'A', 1).token(CLW).comma().name('P', 1).comma().values({0, 90, 4}).done(), error(1, pattern_error)},
        {"linear on a vector", named(PAT, 'A', 1).token(ANG).comma().name('V', 1).comma().values({0, 10, 4}).done(), error(1, pattern_error)},
        {"linear on a circle", named(PAT, 'A', 1).token(ANG).comma().name('C', 1).comma().values({0, 10, 4}).done(), error(1, pattern_error)},
        {"numeric base without y", named(PAT, 'A', 1).token(ANG).comma().value(0).comma().token(ANG).done(), error(1, pattern_error)},
        {"numeric base without its comma", named(PAT, 'A', 1).token(ANG).comma().value(0).value(0).done(), error(1, pattern_error)},
        {"unknown base", named(PAT, 'A', 1).token(ANG).comma().name('P', 9).comma().values({0, 10, 4}).done(), error(1, pattern_error)},
        {"missing comma among the values", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10}).value(4).done(),
         error(1, comma_expected)},
        {"a count that is no number", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10}).comma().name('P', 1).done(), ""},
        {"z that is no number", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 4}).comma().name('P', 1).done(), ""},
        {"more after z", named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 4, 1}).value(2).done(), error(1, eol_expected)},
        {"a word without its comma", named(PAT, 'A', 1).token(ANG).values({0, 0, 0, 10, 4}).done(), error(1, pattern_error)},
        // clang-format on
        {"a number first", named(PAT, 'A', 1).values({0, 0}).done(), error(1, pattern_error)},
        {"an unknown name first", named(PAT, 'A', 1).name('P', 9).done(), error(1, pattern_error)},
        {"redefinition word", named(PAT, 'A', 1).token(REV).comma().name('P', 1).done(), error(1, pattern_error)},
        {"unknown name in the list", named(PAT, 'A', 1).name('P', 1).comma().name('P', 9).done(),
         error(1, pattern_error)},
        {"a circle in the list", named(PAT, 'A', 1).name('P', 1).comma().name('C', 1).done(),
         error(1, "IMPROPER GEOMETRY IN PATTERN")},
        {"a line first", named(PAT, 'A', 1).name('L', 1).done(), error(1, "IMPROPER GEOMETRY IN PATTERN")},
        {"names without a comma", named(PAT, 'A', 1).name('P', 1).name('V', 1).done(), error(1, eol_expected)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeometrySession run;
        fill(run);
        // Taken after the fixtures are stored, so a later difference can come only from the
        // refused statement.
        const int before = run.canon.next_free();
        EXPECT_FALSE(run.dispatch(c.statement));
        EXPECT_EQ(run.console.str(), c.messages);
        // An unmoved free position shows that no entry was left behind, not even a partly written
        // one that a lookup by name might miss.
        EXPECT_EQ(run.canon.next_free(), before);
    }
}

TEST(PatternDefinition, PointsAreStoredThroughTheReferenceSystem)
{
    // The steps share one session because each builds on the one before: the matrix, the reference
    // system that uses it, then the patterns stored through it.
    GeometrySession run;
    ASSERT_TRUE(run.dispatch(named(MAT, 'M', 1).token(TRN).comma().values({10, 0, 0}).done()));
    // From here on coordinates in statements are local to M1, which moves them by 10 along X on
    // their way into the canon.
    ASSERT_TRUE(run.dispatch(StatementBuilder(REF).name('M', 1).done()));
    ASSERT_TRUE(run.dispatch(named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 10, 2}).done()));
    // The statement generates x = 0 and x = 10; the move makes them 10 and 20.
    vorl::testing::expect_values(run.stored('A', 1), {10, 0, 0, 20, 0, 0}, 0);
    // A listed pattern is fetched in local coordinates and stored back in base ones.
    ASSERT_TRUE(run.dispatch(named(PAT, 'A', 2).name('A', 1).done()));
    // Fetching A1 gives local x = 0 and 10, and storing adds the 10 again. If the fetch skipped
    // its conversion, the copy would land at 20 and 30.
    vorl::testing::expect_values(run.stored('A', 2), {10, 0, 0, 20, 0, 0}, 0);
    // A second definition of the same name is refused: patterns take no redefinition word.
    EXPECT_TRUE(run.dispatch(named(PAT, 'A', 1).token(ANG).comma().values({0, 0, 0, 1, 2}).done()));
    // The dispatch above returns true even so, which means its result alone does not tell whether
    // a definition was taken; the message does.
    EXPECT_EQ(run.console.str(), error(1, "DOUBLY DEFINED"));
}

} // namespace
} // namespace vorl::sec1
