// The geometry dispatcher: storing named definitions, redefinition, scalars, obtain, the
// reference system, and the point and matrix forms built so far.
#include "geometry_dispatch.h"

#include "../shared/statement_builder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vorl::sec1 {
namespace {

using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

// Major and minor word codes as the design fixes them.
constexpr Token PNT = 512, MAT = 516, REF = 520, SCL = 545, OBT = 570, GTO = 524;
constexpr Token TRN = 783, OFF = 797, REV = 833;
// Both the reporters set up below and the expected text built by error() take their statement
// number from here, so the two agree whatever the value is.
constexpr int isn = 3;

// The first argument is the message's place in the reporter's running count, not an error code.
// The count goes on from statement to statement, so a second failure in one test is expected as
// error(2, ...).
std::string error(int number, const std::string& message) { return error_line(number, isn, message); }

// The blank at the end belongs to the expected text, because whole console strings are compared.
// These four texts have an odd length without it: the comma message is 25 characters and is
// printed as 26.
const std::string comma_expected = "COMMA EXPECTED; NOT FOUND ";
const std::string eol_expected = "EOL EXPECTED; NOT FOUND ";
const std::string not_in_canon = "SYMBOL NOT IN CANON ";
const std::string matrix_error = "MATRIX DEFINITION ERROR ";

// A quarter turn about Z as twelve canonical values (exact: no sine or cosine involved).
const std::vector<Real> quarter_turn = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// Builds the head of a statement up to the equals sign. The caller appends the arguments and
// finishes with done().
StatementBuilder named(Token major, char letter, int number)
{
    StatementBuilder b(major);
    b.name(letter, number).equals();
    return b;
}

// Appends to the caller's builder and returns that same builder, so the argument has to be a
// variable that outlives the call. No comma is written before the first value or after the last;
// callers that join two operands add it themselves.
StatementBuilder& add_values(StatementBuilder& b, const std::vector<Real>& values)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k > 0)
            b.comma();
        b.value(values[k]);
    }
    return b;
}

// A canon and reporter of its own, for the cases of a table.
struct Session {
    // Members are initialised in the order of declaration, so canon and errors exist by the time
    // geometry receives them. Tests dispatch through geometry and then inspect canon and console
    // directly.
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;
    GeometryContext geometry{canon, errors};

    Session()
    {
        // The reporter keeps the address of a member of this same object, so a Session has to stay
        // where it was built.
        errors.out = &console;
        errors.isn = isn;
    }
    // Taking the statement by value lets a const table entry be dispatched and keeps any rewriting
    // of its tokens away from the caller.
    bool dispatch(Statement statement) { return dispatch_geometry(statement, geometry); }
};

// GoogleTest builds a new fixture for each test, so the canon starts empty and messages count from
// 1. Within one test both carry on from statement to statement.
struct DispatchFixture : ::testing::Test {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;
    GeometryContext geometry{canon, errors};

    DispatchFixture()
    {
        errors.out = &console;
        errors.isn = isn;
    }

    bool dispatch(Statement statement) { return dispatch_geometry(statement, geometry); }

    // Reads the entry straight from the canon, in base coordinates, whether or not a reference
    // system is on. An unknown name gives an empty list.
    std::vector<Real> stored(char letter, int number) const
    {
        std::vector<Real> values;
        int index = canon.lookup(token::name_token(letter, number));
        // lookup() gives -1 for an unknown name, which skips the loop. Otherwise values are read
        // from number 1 until the entry has no further one, so the length of the result also shows
        // how many were stored.
        for (int n = 1; index > 0 && canon.value(index, n); ++n)
            values.push_back(*canon.value(index, n));
        return values;
    }

    // The entry as a definition routine would read it, through the reference system.
    std::vector<Real> fetched(char letter, int number)
    {
        // This statement is only a carrier for the name and is not dispatched: the major word
        // fills position 1, which puts the name at position 2, where entry() is told to read.
        Statement st = StatementBuilder(PNT).name(letter, number).done();
        CanonEntry slot;
        std::vector<Real> values;
        if (geometry.reader(st).entry(2, slot))
            for (int n = 1; n <= slot.value_count(); ++n)
                values.push_back(slot.value(n));
        return values;
    }

    // The ASSERT leaves this helper but not the calling test. It also passes for a name already in
    // use, since such a statement still counts as finished; use a fresh name, or the old values
    // stay.
    void define_point(char letter, int number, const std::vector<Real>& xyz)
    {
        StatementBuilder b = named(PNT, letter, number);
        ASSERT_TRUE(dispatch(add_values(b, xyz).done()));
    }

    // Expects twelve values, three rows of four, with the shift in places 4, 8 and 12.
    void define_matrix(char letter, int number, const std::vector<Real>& values)
    {
        StatementBuilder b = named(MAT, letter, number);
        ASSERT_TRUE(dispatch(add_values(b, values).done()));
    }
};

void expect_near(const std::vector<Real>& actual, const std::vector<Real>& expected)
{
    // Stops before the loop when the lengths differ, so that actual is not indexed past its end.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-6f) << "value " << k + 1;
}

// ---- Storing ----

TEST_F(DispatchFixture, NamedPointLandsAtIndexOne)
{
    EXPECT_TRUE(dispatch(named(PNT, 'P', 1).values({1, 2, 3}).done()));
    EXPECT_EQ(canon.lookup(token::name_token('P', 1)), 1);
    // An entry takes two header words and two words per value: a point is 2 + 2 * 3 = 8 words, so
    // the first one fills words 1 to 8 and word 9 is free. Word 2 holds the type.
    EXPECT_EQ(canon.next_free(), 9);
    EXPECT_EQ(canon.word(2), 0x0008);
    EXPECT_EQ(stored('P', 1), (std::vector<Real>{1, 2, 3}));

    EXPECT_TRUE(dispatch(named(PNT, 'P', 2).values({4, 5}).done()));
    EXPECT_EQ(stored('P', 2), (std::vector<Real>{4, 5, 0}));
    EXPECT_TRUE(console.str().empty());
}

TEST_F(DispatchFixture, UnnamedDefinitionIsOnlyEvaluated)
{
    EXPECT_TRUE(dispatch(StatementBuilder(PNT).values({1, 2, 3}).done()));
    EXPECT_TRUE(dispatch(StatementBuilder(PNT).token(REV).comma().values({1, 2}).done()));
    // While nothing has been stored the next free index reads -1, not 1, although the first entry
    // then lands at index 1.
    EXPECT_EQ(canon.next_free(), -1);
    // Its errors are reported all the same.
    EXPECT_FALSE(dispatch(StatementBuilder(PNT).values({1, 2, 3, 4}).done()));
    EXPECT_EQ(console.str(), error(1, eol_expected));
}

TEST_F(DispatchFixture, MalformedPointsReportAndStoreNothing)
{
    struct Case {
        const char* what;
        Statement statement;
        std::string messages;
    };
    // Where the statement breaks off decides the message. With no comma after x the comma itself
    // is missed; once a comma is there, an absent value is a fault of the point.
    const Case cases[] = {
        {"x alone", named(PNT, 'P', 1).value(1).done(), error(1, comma_expected)},
        {"four values", named(PNT, 'P', 1).values({1, 2, 3, 4}).done(), error(1, eol_expected)},
        {"comma without y", named(PNT, 'P', 1).value(1).comma().done(), error(1, "POINT DEFINITION ERROR")},
        {"comma without z", named(PNT, 'P', 1).values({1, 2}).comma().done(), error(1, "POINT DEFINITION ERROR")},
    };
    for (const Case& c : cases) {
        // A new Session per case restarts the message count at 1 and makes the check for an
        // untouched canon meaningful.
        Session run;
        EXPECT_FALSE(run.dispatch(c.statement)) << c.what;
        EXPECT_EQ(run.console.str(), c.messages) << c.what;
        EXPECT_EQ(run.canon.next_free(), -1) << c.what;
    }
}

TEST_F(DispatchFixture, SecondDefinitionNeedsTheRedefinitionWord)
{
    define_point('P', 1, {1, 2, 3});
    // This neighbour occupies words 9 to 16, directly behind the first point, so a redefinition
    // that moved or lengthened the entry would show.
    define_point('P', 2, {7, 8, 9});
    // Reported by the store; the statement is finished all the same.
    EXPECT_TRUE(dispatch(named(PNT, 'P', 1).values({4, 5, 6}).done()));
    EXPECT_EQ(console.str(), error(1, "DOUBLY DEFINED"));
    EXPECT_EQ(stored('P', 1), (std::vector<Real>{1, 2, 3}));

    EXPECT_TRUE(dispatch(named(PNT, 'P', 1).token(REV).comma().values({4, 5, 6}).done()));
    EXPECT_EQ(canon.lookup(token::name_token('P', 1)), 1);
    EXPECT_EQ(stored('P', 1), (std::vector<Real>{4, 5, 6}));
    // Two points of 8 words end at word 16, so 17 proves that the new values went into the old
    // place.
    EXPECT_EQ(canon.next_free(), 17);
    EXPECT_EQ(console.str(), error(1, "DOUBLY DEFINED"));

    // The redefinition word must be followed by a comma.
    EXPECT_FALSE(dispatch(named(PNT, 'P', 1).token(REV).values({7, 8, 9}).done()));
    // The console has gathered the whole test so far, hence the earlier message comes first and
    // the new one is number 2.
    EXPECT_EQ(console.str(), error(1, "DOUBLY DEFINED") + error(2, comma_expected));
    EXPECT_EQ(stored('P', 1), (std::vector<Real>{4, 5, 6}));
}

TEST_F(DispatchFixture, OtherStatementsAreNotTaken)
{
    // The result false stands both for a failed statement and for one that is not geometry; the
    // empty console tells the two apart.
    EXPECT_FALSE(dispatch(StatementBuilder(GTO).name('P', 1).done()));
    EXPECT_FALSE(dispatch(StatementBuilder(GTO).values({1, 2, 3}).done()));
    EXPECT_TRUE(console.str().empty());
    EXPECT_EQ(canon.next_free(), -1);
}

TEST_F(DispatchFixture, ANameMustStandBeforeTheEqualsSign)
{
    EXPECT_FALSE(dispatch(StatementBuilder(PNT).value(1).equals().values({1, 2}).done()));
    EXPECT_EQ(console.str(), error(1, "SYNTAX ERROR"));
    EXPECT_EQ(canon.next_free(), -1);
}

// ---- Scalars and obtain ----

TEST_F(DispatchFixture, ScalarsAreDefinedAndReassigned)
{
    EXPECT_TRUE(dispatch(named(SCL, 'K', 1).value(5).done()));
    EXPECT_EQ(canon.scalar_value(token::name_token('K', 1)), std::optional<Real>(5.0f));
    // A scalar may be given a new value without the redefinition word, whereas a point in the same
    // situation is reported as doubly defined.
    EXPECT_TRUE(dispatch(named(SCL, 'K', 1).value(6).done()));
    EXPECT_EQ(canon.scalar_value(token::name_token('K', 1)), std::optional<Real>(6.0f));
    // One value needs 2 + 2 = 4 words, so 5 shows that the second assignment reused the entry.
    EXPECT_EQ(canon.next_free(), 5);
    EXPECT_TRUE(console.str().empty());

    EXPECT_FALSE(dispatch(named(SCL, 'K', 2).name('P', 1).done()));
    EXPECT_FALSE(dispatch(named(SCL, 'K', 2).values({1, 2}).done()));
    EXPECT_EQ(console.str(), error(1, "SCALAR # ERROR") + error(2, eol_expected));
    // The second statement had read a valid first number before it failed at the end of line, and
    // even so no scalar may appear.
    EXPECT_EQ(canon.lookup(token::name_token('K', 2)), -1);
}

TEST(GeometryDispatch, ObtainTakesTheNthCanonicalValue)
{
    struct Case {
        const char* what;
        Statement statement;
        std::optional<Real> value;
        std::string messages;
    };
    // The index is rounded to the nearest whole number: 2.6 picks value 3, while 0.4 becomes 0 and
    // is refused just as 4 is. The 1e30 case lies far outside the range of an int, where a plain
    // C++ conversion is undefined. An unknown name is appended to the message and the text filled
    // up to an even length, which is why P12 is followed by a blank and P9 is not.
    const Case cases[] = {
        {"value 3 is z", named(OBT, 'K', 1).name('P', 1).comma().value(3).done(), 3.0f, ""},
        {"2.6 rounds to 3", named(OBT, 'K', 1).name('P', 1).comma().value(2.6f).done(), 3.0f, ""},
        {"1.4 rounds to 1", named(OBT, 'K', 1).name('P', 1).comma().value(1.4f).done(), 1.0f, ""},
        {"value 4 of a point", named(OBT, 'K', 1).name('P', 1).comma().value(4).done(), std::nullopt,
         error(1, not_in_canon)},
        {"0.4 rounds to 0", named(OBT, 'K', 1).name('P', 1).comma().value(0.4f).done(), std::nullopt,
         error(1, not_in_canon)},
        {"a huge index", named(OBT, 'K', 1).name('P', 1).comma().value(1e30f).done(), std::nullopt,
         error(1, not_in_canon)},
        {"unknown entry, named", named(OBT, 'K', 1).name('P', 9).comma().value(1).done(), std::nullopt,
         error(1, not_in_canon + "P9")},
        {"unknown entry, odd length", named(OBT, 'K', 1).name('P', 12).comma().value(1).done(), std::nullopt,
         error(1, not_in_canon + "P12 ")},
        {"number for entry", named(OBT, 'K', 1).values({1, 1}).done(), std::nullopt, error(1, not_in_canon)},
        {"missing comma", named(OBT, 'K', 1).name('P', 1).value(1).done(), std::nullopt,
         error(1, comma_expected) + error(2, not_in_canon)},
        {"missing end", named(OBT, 'K', 1).name('P', 1).comma().values({1, 2}).done(), std::nullopt,
         error(1, eol_expected)},
    };
    for (const Case& c : cases) {
        Session run;
        // With the values 1, 2, 3 the number obtained equals its position, so a wrong pick is
        // visible at once.
        ASSERT_TRUE(run.dispatch(named(PNT, 'P', 1).values({1, 2, 3}).done()));
        // The optional serves twice: it holds the expected scalar, and its being empty means that
        // the statement must fail and leave K1 undefined.
        EXPECT_EQ(run.dispatch(c.statement), c.value.has_value()) << c.what;
        EXPECT_EQ(run.console.str(), c.messages) << c.what;
        EXPECT_EQ(run.canon.scalar_value(token::name_token('K', 1)), c.value) << c.what;
    }
}

// ---- Reference system ----

TEST_F(DispatchFixture, ReferenceSystemTranslatesStoredAndFetchedGeometry)
{
    define_matrix('M', 1, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0});
    EXPECT_TRUE(dispatch(StatementBuilder(REF).name('M', 1).done()));
    EXPECT_TRUE(geometry.reference.on);

    define_point('P', 1, {1, 2, 3});
    // Local x = 1 plus the shift of 10 is stored as 11; reading it back through the system takes
    // the 10 off again.
    EXPECT_EQ(stored('P', 1), (std::vector<Real>{11, 2, 3}));
    expect_near(fetched('P', 1), {1, 2, 3});
    // Obtained values are read in local coordinates and stored as they are.
    EXPECT_TRUE(dispatch(named(OBT, 'K', 1).name('P', 1).comma().value(1).done()));
    EXPECT_EQ(canon.scalar_value(token::name_token('K', 1)), std::optional<Real>(1.0f));
    // Matrices are never converted.
    EXPECT_EQ(stored('M', 1), (std::vector<Real>{1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}));
    expect_near(fetched('M', 1), {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0});

    EXPECT_TRUE(dispatch(StatementBuilder(REF).token(OFF).done()));
    EXPECT_FALSE(geometry.reference.on);
    // Switching the system off does not touch stored entries. The point is now read without
    // conversion, so an exact comparison holds.
    EXPECT_EQ(fetched('P', 1), (std::vector<Real>{11, 2, 3}));
    EXPECT_TRUE(console.str().empty());
}

TEST_F(DispatchFixture, ReferenceSystemByARotatedFrame)
{
    // Quarter turn, then the shift (1, 2, 3): local (1, 0, 0) is base (1, 3, 3).
    std::vector<Real> frame = quarter_turn;
    // Indices 3, 7 and 11 are the fourth column of the three rows, which holds the shift.
    frame[3] = 1, frame[7] = 2, frame[11] = 3;
    define_matrix('M', 1, frame);
    ASSERT_TRUE(dispatch(StatementBuilder(REF).name('M', 1).done()));
    define_point('P', 1, {1, 0, 0});
    expect_near(stored('P', 1), {1, 3, 3});
    expect_near(fetched('P', 1), {1, 0, 0});
}

TEST_F(DispatchFixture, ReferenceSystemNeedsAMatrix)
{
    define_point('P', 1, {1, 2, 3});
    define_matrix('M', 1, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0});
    // Switched on first, because otherwise the checks for an inactive system below would hold
    // without the failing statement having done anything.
    ASSERT_TRUE(dispatch(StatementBuilder(REF).name('M', 1).done()));
    // A failing statement leaves the system off.
    EXPECT_FALSE(dispatch(StatementBuilder(REF).name('P', 1).done()));
    EXPECT_FALSE(geometry.reference.on);
    EXPECT_FALSE(dispatch(StatementBuilder(REF).name('M', 9).done()));
    EXPECT_FALSE(geometry.reference.on);
    // A wrong or unknown operand fails silently here, while the same operand in a matrix
    // definition brings a matrix error.
    EXPECT_TRUE(console.str().empty());
}

TEST_F(DispatchFixture, ReferenceSystemWithAMatrixInPlace)
{
    // The nested-definition step, as the statement records give it: the matrix under the next
    // generated name, then the name and the line feed in place of the arguments.
    Token generated = 57600; // a0
    // Called back from within the dispatch of the outer statement, with position at the first
    // token of the matrix in place. It defines that matrix as a statement of its own and returns
    // whether this succeeded.
    geometry.nested_definition_hook = [&](Statement& statement, Token major, int& position) {
        Statement definition;
        // The copied tokens need the numbers they stand for, so the number table goes along with
        // them.
        definition.numbers = statement.numbers;
        int n = 0;
        // Tokens are counted from 1, hence the increment before use; n ends as the number of
        // tokens written.
        definition.tokens[++n] = major;
        definition.tokens[++n] = generated;
        definition.tokens[++n] = '=';
        int i = position;
        // The line feed is copied too, since the test comes after the copy. The loop has no other
        // end, so the outer statement must contain one.
        do
            definition.tokens[++n] = statement.tokens[i];
        while (statement.tokens[i++] != token::line_feed);
        definition.tokens.count = n;
        // On failure the outer statement is left as it was and the generated name is not used up.
        if (!dispatch_geometry(definition, geometry))
            return false;
        // The outer statement becomes REF, a0, line feed. Old tokens may remain behind the line
        // feed, which now ends the statement.
        statement.tokens[position] = generated++;
        statement.tokens[position + 1] = token::line_feed;
        return true;
    };
    Statement st = StatementBuilder(REF).token(TRN).comma().values({10, 0, 0}).done();
    // Called directly instead of through dispatch(), which works on a copy, so that the rewritten
    // tokens can be examined afterwards.
    ASSERT_TRUE(dispatch_geometry(st, geometry));
    EXPECT_TRUE(geometry.reference.on);
    EXPECT_EQ(st.tokens[2], 57600);
    EXPECT_EQ(st.tokens[3], token::line_feed);
    EXPECT_EQ(canon.lookup(57600), 1);
    EXPECT_EQ(stored('a', 0), (std::vector<Real>{1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}));
    define_point('P', 1, {1, 2, 3});
    EXPECT_EQ(stored('P', 1), (std::vector<Real>{11, 2, 3}));

    // A matrix in place that does not define switches the system off and fails.
    EXPECT_FALSE(dispatch(StatementBuilder(REF).token(TRN).comma().values({10, 0}).done()));
    EXPECT_FALSE(geometry.reference.on);
    // Both messages come from the nested definition: two values lack the comma before the third,
    // and the matrix then fails as a whole.
    EXPECT_EQ(console.str(), error(1, comma_expected) + error(2, matrix_error));
}

TEST_F(DispatchFixture, ReferenceSystemInPlaceWithoutNestedDefinitions)
{
    ASSERT_TRUE(dispatch(StatementBuilder(REF).token(TRN).comma().values({10, 0, 0}).done()));
    EXPECT_TRUE(geometry.reference.on);
    // Without a hook the matrix takes effect and yet leaves no entry in the canon; the point
    // defined next is the first one.
    EXPECT_EQ(canon.next_free(), -1);
    define_point('P', 1, {1, 2, 3});
    EXPECT_EQ(stored('P', 1), (std::vector<Real>{11, 2, 3}));
}

// ---- Matrices ----

TEST_F(DispatchFixture, MatrixFormsStoreRowsOfFour)
{
    struct Case {
        const char* what;
        Statement statement;
        std::vector<Real> expected;
    };
    std::vector<Real> turn_then_shift = quarter_turn;
    // As the first operand the shift is applied last, so (1, 2, 3) enters the fourth column
    // unchanged.
    turn_then_shift[3] = 1, turn_then_shift[7] = 2, turn_then_shift[11] = 3;
    // The second operand is applied first: the shift turned, R (1, 2, 3) = (-2, 1, 3).
    std::vector<Real> shift_turned = quarter_turn;
    shift_turned[3] = -2, shift_turned[7] = 1, shift_turned[11] = 3;

    StatementBuilder twelve = named(MAT, 'M', 1);
    add_values(twelve, {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7});
    StatementBuilder shift_first = named(MAT, 'M', 1);
    shift_first.token(TRN).comma().values({1, 2, 3}).comma();
    add_values(shift_first, quarter_turn);
    StatementBuilder turn_first = named(MAT, 'M', 1);
    add_values(turn_first, quarter_turn).comma().token(TRN).comma().values({1, 2, 3});
    // The labels of the combined cases give the order of writing, which is the reverse of the
    // order in which the operands are applied.
    const Case cases[] = {
        {"twelve values", twelve.done(), {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7}},
        {"translation",
         named(MAT, 'M', 1).token(TRN).comma().values({1, 2, 3}).done(),
         {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}},
        {"translation, then turn", shift_first.done(), turn_then_shift},
        {"turn, then translation", turn_first.done(), shift_turned},
        {"a named matrix", named(MAT, 'M', 1).name('R', 1).done(), quarter_turn},
        {"two named matrices", named(MAT, 'M', 1).name('T', 1).comma().name('R', 1).done(), turn_then_shift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session run;
        CanonEntry r;
        // R1 and T1 are put into the canon by hand, so the cases that refer to them do not depend
        // on the twelve-value form, which is itself under test here.
        r.set_header(token::name_token('R', 1), 0x041A);
        CanonEntry t;
        t.set_header(token::name_token('T', 1), 0x041A);
        const std::vector<Real> shift = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
        for (int k = 0; k < 12; ++k) {
            r.set_value(k + 1, quarter_turn[static_cast<std::size_t>(k)]);
            t.set_value(k + 1, shift[static_cast<std::size_t>(k)]);
        }
        run.canon.store(r, 0, run.errors);
        run.canon.store(t, 0, run.errors);
        ASSERT_TRUE(run.dispatch(c.statement));
        int index = run.canon.lookup(token::name_token('M', 1));
        // Ends the test if M1 is missing, since the lines below would otherwise use -1 as an
        // index.
        ASSERT_GT(index, 0);
        EXPECT_EQ(run.canon.word(index + 1), 0x041A);
        for (int n = 1; n <= 12; ++n)
            EXPECT_FLOAT_EQ(*run.canon.value(index, n), c.expected[static_cast<std::size_t>(n - 1)]) << "value " << n;
        EXPECT_TRUE(run.console.str().empty());
    }
}

TEST(GeometryDispatch, MalformedMatricesReport)
{
    struct Case {
        const char* what;
        Statement statement;
        std::string messages;
    };
    StatementBuilder eleven = named(MAT, 'M', 1);
    add_values(eleven, {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1});
    // Twelve operands with the third one a name. P1 is defined before each case runs, so the
    // failure comes from its kind and not from an unknown name.
    StatementBuilder name_among_values = named(MAT, 'M', 1);
    name_among_values.values({1, 0}).comma().name('P', 1).comma();
    add_values(name_among_values, {5, 0, 1, 0, 6, 0, 0, 1, 7});
    // A list that ends too early misses its comma first and then fails as a matrix, giving two
    // messages; an operand of the wrong kind gives the matrix error alone. With three operands the
    // first two form a valid product, so just the end of line is missed.
    const Case cases[] = {
        {"eleven values", eleven.done(), error(1, comma_expected) + error(2, matrix_error)},
        {"translation of two values", named(MAT, 'M', 1).token(TRN).comma().values({1, 2}).done(),
         error(1, comma_expected) + error(2, matrix_error)},
        {"translation without values", named(MAT, 'M', 1).token(TRN).comma().name('P', 1).done(),
         error(1, matrix_error)},
        {"a name among the values", name_among_values.done(), error(1, matrix_error)},
        {"unknown matrix", named(MAT, 'M', 1).name('M', 9).done(), error(1, matrix_error)},
        {"a point for a matrix", named(MAT, 'M', 1).name('P', 1).done(), error(1, matrix_error)},
        {"three operands", named(MAT, 'M', 1).name('T', 1).comma().name('T', 1).comma().name('T', 1).done(),
         error(1, eol_expected)},
    };
    for (const Case& c : cases) {
        Session run;
        ASSERT_TRUE(run.dispatch(named(PNT, 'P', 1).values({1, 2, 3}).done()));
        StatementBuilder shift = named(MAT, 'T', 1);
        ASSERT_TRUE(run.dispatch(add_values(shift, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}).done()));
        EXPECT_FALSE(run.dispatch(c.statement)) << c.what;
        EXPECT_EQ(run.console.str(), c.messages) << c.what;
        // T1 and P1 are in the canon by now, so the check is made on the name M1 and not on the
        // next free index.
        EXPECT_EQ(run.canon.lookup(token::name_token('M', 1)), -1) << c.what;
    }
}

} // namespace
} // namespace vorl::sec1
