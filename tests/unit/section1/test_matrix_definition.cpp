// Matrix definitions: every operand form, compositions, inverses and frames, and the refused
// forms with their exact messages.
#include "geometry_session.h"

#include "vector_lib.h"

#include <gtest/gtest.h>

namespace vorl::sec1 {
namespace {

using vorl::testing::error;
using vorl::testing::GeometrySession;
using vorl::testing::named;
using vorl::testing::StatementBuilder;

// Vocabulary codes, fixed by their places in VORL.TBL.
constexpr Token MAT = 516;
constexpr Token TRN = 783, XYR = 787, YZR = 788, ZXR = 789, SCLW = 790, INV = 794, PL3 = 795, PT3 = 796;
constexpr Token CLW = 800;
// The dispatched statements carry none of these words: fill stores its operands under them, and
// matrix_type is also what a new matrix is checked against.
constexpr Word point_type = 0x0008, line_type = 0x010A, matrix_type = 0x041A, circle_type = 0x0210;

// The trailing space in these three texts is part of the expected output. The refused cases
// compare the whole console string, so trimming one makes them fail.
const std::string matrix_error = "MATRIX DEFINITION ERROR ";
const std::string comma_expected = "COMMA EXPECTED; NOT FOUND ";
const std::string eol_expected = "EOL EXPECTED; NOT FOUND ";

// Appends the list to a builder the caller has already named, and hands the same builder back.
// Callers must hold the builder in a variable, because a temporary does not bind to this
// reference.
StatementBuilder& values(StatementBuilder& b, const std::vector<Real>& list)
{
    for (std::size_t k = 0; k < list.size(); ++k) {
        // The comma goes before every value but the first, so the list ends on a number. The
        // eleven-value case relies on this: its only missing comma is the one after the last
        // value.
        if (k > 0)
            b.comma();
        b.value(list[k]);
    }
    return b;
}

// The operands the cases name: points, planes, matrices and a circle.
void fill(GeometrySession& run)
{
    // P1, P2 and P3 form a right angle at P1: the differences are (1, 0, 0) and (0, 1, 0). The
    // three-point frame therefore has unturned axes and the shift (1, 1, 0).
    run.put('P', 1, point_type, {1, 1, 0});
    run.put('P', 2, point_type, {2, 1, 0});
    run.put('P', 3, point_type, {1, 2, 0});
    run.put('P', 4, point_type, {3, 1, 0}); // on the line through P1 and P2
    run.put('Q', 1, point_type, {0, 0, 0});
    // Q2 lies 2 away from Q1, so the turned frame comes out right only if the first axis is
    // divided by its length.
    run.put('Q', 2, point_type, {0, 2, 0});
    run.put('Q', 3, point_type, {-1, 0, 0});
    // L1 to L3 have mutually perpendicular unit normals, and the three-plane case expects their
    // four values unchanged as the rows of the matrix.
    run.put('L', 1, line_type, {1, 0, 0, 1});
    run.put('L', 2, line_type, {0, 1, 0, 2});
    run.put('L', 3, line_type, {0, 0, 1, 3});
    // A unit normal that is square to neither L1 nor L2: the dot products are 0.6 and 0.8. It
    // serves the refused frame of planes.
    run.put('L', 4, line_type, {0.6f, 0.8f, 0, 0});
    // A quarter turn about Z followed by the shift (1, 2, 3), exact values.
    run.put('M', 1, matrix_type, {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3});
    // The nine turning entries are all 0, so the determinant is 0 although the shift is not.
    run.put('M', 2, matrix_type, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}); // singular
    run.put('C', 1, circle_type, {0, 0, 0, 0, 0, 1, 5});
}

// A matrix is twelve values in three rows of four: three turning entries, then that row's shift.
// In the first case the shift (5, 6, 7) thus stands at positions 4, 8 and 12.
TEST(MatrixDefinition, OperandFormsAndCompositions)
{
    struct Case {
        const char* what;
        Statement statement;
        std::vector<Real> expected;
        Real tolerance;
    };
    StatementBuilder twelve = named(MAT, 'A', 1);
    values(twelve, {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7});
    // cos and sin of 90 * 0.0174533 are 0 and 1 within 1.0E-6; a turned translation of size 3
    // within a few times that.
    const Real near = 1e-6f;
    const Real turned = 1e-5f;
    // Tolerance 0 is used where the arithmetic stays on numbers a REAL holds exactly; cases that
    // turn by an angle need the wider ones. The last case also fixes the order of composition: the
    // scale acts first, so the turning entries of M1 double while its shift stays (1, 2, 3). The
    // other order would give (2, 4, 6).
    const Case cases[] = {
        {"twelve values", twelve.done(), {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7}, 0},
        {"translation",
         named(MAT, 'A', 1).token(TRN).comma().values({1, 2, 3}).done(),
         {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3},
         0},
        {"scale", named(MAT, 'A', 1).token(SCLW).comma().value(2).done(), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0}, 0},
        {"scale of 0", named(MAT, 'A', 1).token(SCLW).comma().value(0).done(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        // clang-format off
        {"about Z", named(MAT, 'A', 1).token(XYR).comma().value(90).done(), {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, near},
        {"about X", named(MAT, 'A', 1).token(YZR).comma().value(90).done(), {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0}, near},
        {"about Y", named(MAT, 'A', 1).token(ZXR).comma().value(90).done(), {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}, near},
        // The second operand is applied first: R = the turn, t = (1, 2, 3); the other way round
        // t = R (1, 2, 3) = (-2, 1, 3).
        {"shift after turn", named(MAT, 'A', 1).token(TRN).comma().values({1, 2, 3}).comma().token(XYR).comma().value(90).done(),
         {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3}, near},
        {"turn after shift", named(MAT, 'A', 1).token(XYR).comma().value(90).comma().token(TRN).comma().values({1, 2, 3}).done(),
         {0, -1, 0, -2, 1, 0, 0, 1, 0, 0, 1, 3}, turned},
        // R^-1 is the transposed turn; t' = -R^-1 (1, 2, 3) = (-2, 1, -3).
        {"inverse", named(MAT, 'A', 1).token(INV).comma().name('M', 1).done(), {0, 1, 0, -2, -1, 0, 0, 1, 0, 0, 1, -3}, 0},
        {"three points", named(MAT, 'A', 1).token(PT3).comma().name('P', 1).comma().name('P', 2).comma().name('P', 3).done(),
         {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0}, 0},
        // Rows: (Q2 - Q1) made unit = (0, 1, 0); the normal (0, 0, 1); their cross (-1, 0, 0).
        {"three points turned", named(MAT, 'A', 1).token(PT3).comma().name('Q', 1).comma().name('Q', 2).comma().name('Q', 3).done(),
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0}, 0},
        {"three planes", named(MAT, 'A', 1).token(PL3).comma().name('L', 1).comma().name('L', 2).comma().name('L', 3).done(),
         {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}, 0},
        // clang-format on
        {"a named matrix", named(MAT, 'A', 1).name('M', 1).done(), {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3}, 0},
        {"scale after the named",
         named(MAT, 'A', 1).name('M', 1).comma().token(SCLW).comma().value(2).done(),
         {0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 2, 3},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for each case keeps A1 undefined until the statement under test defines
        // it.
        GeometrySession run;
        fill(run);
        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_TRUE(run.dispatch(c.statement));
        EXPECT_EQ(run.type_of('A', 1), matrix_type);
        vorl::testing::expect_values(run.stored('A', 1), c.expected, c.tolerance);
        EXPECT_EQ(run.console.str(), "");
    }
}

// A1 has the shift (-2, 1, 3), so its inverse must have (-1, -2, -3). In A1 times A2 the turn
// takes that to (2, -1, -3), which cancels the shift of A1.
TEST(MatrixDefinition, InverseUndoesItsMatrix)
{
    // One session serves all four statements because the later ones name the results of the
    // earlier ones.
    GeometrySession run;
    ASSERT_TRUE(run.dispatch(
        named(MAT, 'A', 1).token(XYR).comma().value(90).comma().token(TRN).comma().values({1, 2, 3}).done()));
    ASSERT_TRUE(run.dispatch(named(MAT, 'A', 2).token(INV).comma().name('A', 1).done()));
    ASSERT_TRUE(run.dispatch(named(MAT, 'A', 3).name('A', 1).comma().name('A', 2).done()));
    // The product is taken in both orders, since the shift of each comes from a different sum.
    ASSERT_TRUE(run.dispatch(named(MAT, 'A', 4).name('A', 2).comma().name('A', 1).done()));
    const std::vector<Real> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // The tolerance is needed because 90 * 0.0174533 is not exactly a quarter turn.
    vorl::testing::expect_values(run.stored('A', 3), identity, 1e-5f);
    vorl::testing::expect_values(run.stored('A', 4), identity, 1e-5f);
    EXPECT_EQ(run.console.str(), "");
}

TEST(MatrixDefinition, RefusedFormsReportAndStoreNothing)
{
    struct Case {
        const char* what;
        Statement statement;
        std::string messages;
    };
    // With eleven values the statement ends where the comma before the twelfth is due, which gives
    // the comma message first and the matrix message second.
    StatementBuilder eleven = named(MAT, 'A', 1);
    values(eleven, {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1});
    // The messages depend on where a form breaks off. A comma missing before a number gives two
    // lines, one missing before a name inside a frame gives only the comma line, and an unknown
    // name inside a frame is refused silently. An unknown name standing as a whole operand does
    // get the matrix message.
    const Case cases[] = {
        {"unknown name", named(MAT, 'A', 1).name('M', 9).done(), error(1, matrix_error)},
        {"a point for a matrix", named(MAT, 'A', 1).name('P', 1).done(), error(1, matrix_error)},
        {"eleven values", eleven.done(), error(1, comma_expected) + error(2, matrix_error)},
        {"rotation without its angle", named(MAT, 'A', 1).token(XYR).done(),
         error(1, comma_expected) + error(2, matrix_error)},
        {"scale without a value", named(MAT, 'A', 1).token(SCLW).comma().done(), error(1, matrix_error)},
        {"a word of no form", named(MAT, 'A', 1).token(CLW).comma().value(5).done(), error(1, matrix_error)},
        {"inverse of a singular matrix", named(MAT, 'A', 1).token(INV).comma().name('M', 2).done(),
         error(1, matrix_error)},
        {"inverse of a point", named(MAT, 'A', 1).token(INV).comma().name('P', 1).done(), error(1, matrix_error)},
        {"three points on a line",
         named(MAT, 'A', 1).token(PT3).comma().name('P', 1).comma().name('P', 2).comma().name('P', 4).done(),
         error(1, matrix_error)},
        {"coincident points",
         named(MAT, 'A', 1).token(PT3).comma().name('P', 1).comma().name('P', 1).comma().name('P', 3).done(),
         error(1, matrix_error)},
        {"a plane among the points",
         named(MAT, 'A', 1).token(PT3).comma().name('P', 1).comma().name('L', 1).comma().name('P', 3).done(),
         error(1, matrix_error)},
        {"a number among the points",
         named(MAT, 'A', 1).token(PT3).comma().name('P', 1).comma().value(2).comma().name('P', 3).done(),
         error(1, matrix_error)},
        {"three-points word with planes",
         named(MAT, 'A', 1).token(PT3).comma().name('L', 1).comma().name('L', 2).comma().name('L', 3).done(),
         error(1, matrix_error)},
        {"planes not perpendicular",
         named(MAT, 'A', 1).token(PL3).comma().name('L', 1).comma().name('L', 2).comma().name('L', 4).done(),
         error(1, matrix_error)},
        {"a circle for the frame",
         named(MAT, 'A', 1).token(PL3).comma().name('C', 1).comma().name('L', 2).comma().name('L', 3).done(),
         error(1, matrix_error)},
        {"missing comma before a name",
         named(MAT, 'A', 1).token(PT3).comma().name('P', 1).name('P', 2).comma().name('P', 3).done(),
         error(1, comma_expected)},
        {"unknown name of a frame",
         named(MAT, 'A', 1).token(PT3).comma().name('P', 1).comma().name('P', 9).comma().name('P', 3).done(), ""},
        {"three operands", named(MAT, 'A', 1).name('M', 1).comma().name('M', 1).comma().name('M', 1).done(),
         error(1, eol_expected)},
        {"more after one operand", named(MAT, 'A', 1).name('M', 1).value(1).done(), error(1, eol_expected)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Error numbers count up within a session, so each case needs its own for its first
        // message to be number 1.
        GeometrySession run;
        fill(run);
        // Taken after fill, so that only what the refused statement itself stores could move it.
        const int before = run.canon.next_free();
        EXPECT_FALSE(run.dispatch(c.statement));
        EXPECT_EQ(run.console.str(), c.messages);
        // Both checks are needed: the name must stay undefined, and no canon space may be used up
        // by a definition given up halfway.
        EXPECT_EQ(run.index_of('A', 1), -1);
        EXPECT_EQ(run.canon.next_free(), before);
    }
}

// The reference system shifts X by 10. If it were applied to the scale of 3, a shift would appear
// in the fourth value, which must stay 0.
TEST(MatrixDefinition, MatricesIgnoreTheReferenceSystem)
{
    GeometrySession run;
    constexpr Token REF = 520;
    ASSERT_TRUE(run.dispatch(named(MAT, 'A', 1).token(TRN).comma().values({10, 0, 0}).done()));
    // REF takes A1 as an operand and defines nothing, so the statement is built directly instead
    // of through named. It has to stand between the two definitions: A1 must exist already, and A2
    // must be made while the reference is in force.
    ASSERT_TRUE(run.dispatch(StatementBuilder(REF).name('A', 1).done()));
    ASSERT_TRUE(run.dispatch(named(MAT, 'A', 2).token(SCLW).comma().value(3).done()));
    vorl::testing::expect_values(run.stored('A', 2), {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0}, 0);
}

} // namespace
} // namespace vorl::sec1
