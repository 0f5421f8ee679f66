// Argument readers, their messages, and the reference-system conversions of stored and fetched
// geometry.
#include "argument_access.h"

#include "error_reporter.h"
#include "statement_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace vorl {
namespace {

using testing::error_line;
using testing::StatementBuilder;

// These literals have to equal what StatementBuilder::name gives for the same letter and number:
// the fixture stores its point under P1 and the statements ask for it through name('P', 1).
constexpr Token P1 = 0xD001;
// Not stored by any test here, so a lookup of it misses.
constexpr Token P9 = 0xD009;
constexpr Token C1 = 0xC301;

// The type must agree with the list where value_count() is read back. In the types used here the
// low byte counts 2 for the header and 2 per value: 0x08 goes with three values, 0x10 with seven,
// 0x16 with ten.
CanonEntry make_entry(Token name, Word type, std::initializer_list<Real> values)
{
    CanonEntry entry;
    entry.set_header(name, type);
    // Entry values are numbered from 1, so a circle's radius, seventh in the list, is value(7).
    int n = 1;
    for (Real v : values)
        entry.set_value(n++, v);
    return entry;
}

std::vector<Real> values_of(const CanonEntry& entry)
{
    std::vector<Real> result;
    for (int n = 1; n <= entry.value_count(); ++n)
        result.push_back(entry.value(n));
    return result;
}

// A wrong count ends this helper but not the calling test, which goes on to its next statement.
void expect_values_near(const CanonEntry& entry, const std::vector<Real>& expected)
{
    ASSERT_EQ(entry.value_count(), static_cast<int>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(entry.value(static_cast<int>(k) + 1), expected[k], 1e-6f) << "value " << k + 1;
}

struct ReaderFixture : ::testing::Test {
    Canon canon;
    // Left as constructed, it must not change geometry: EntriesAreFetchedByNameAndMissesAreSilent
    // expects P1 back exactly as stored.
    ReferenceSystem reference;
    std::ostringstream console;
    ErrorReporter errors;

    ReaderFixture()
    {
        errors.out = &console;
        // The ISN that the expected error lines repeat. gtest builds a new fixture for each test,
        // so the running error number starts again at 1.
        errors.isn = 7;
        canon.store(make_entry(P1, 0x0008, {1, 2, 3}), 0, errors);
    }
};

TEST_F(ReaderFixture, CommaAndEndReportTheirMessages)
{
    // PNT/1 2 would not lex; the readers only see tokens: 1, 2, line feed.
    Statement st = StatementBuilder(512).value(1).value(2).done();
    // Positions count from 1 and the major word takes the first, so the values stand at 2 and 3
    // and the line feed at 4.
    ArgumentReader args(st, canon, reference, errors);
    EXPECT_FALSE(args.comma(3));
    EXPECT_FALSE(args.end(2));
    EXPECT_TRUE(args.end(4));
    EXPECT_EQ(console.str(),
              error_line(1, 7, "COMMA EXPECTED; NOT FOUND ") + error_line(2, 7, "EOL EXPECTED; NOT FOUND "));
}

TEST_F(ReaderFixture, ValuesComeFromTheNumberTable)
{
    // Token positions: 2.5 at 2, comma at 3, -4 at 4, comma at 5, P1 at 6, line feed at 7.
    Statement st = StatementBuilder(512).values({2.5f, -4}).comma().name('P', 1).done();
    ArgumentReader args(st, canon, reference, errors);
    Real v = 0;
    EXPECT_TRUE(args.value(2, v));
    EXPECT_EQ(v, 2.5f);
    // The position given is the comma's; the value is read from the one after it, here 4.
    EXPECT_TRUE(args.comma_value(3, v));
    EXPECT_EQ(v, -4.0f);
    EXPECT_FALSE(args.value(6, v)); // a name is no value, and says nothing
    EXPECT_FALSE(args.value(3, v)); // nor is a comma
    EXPECT_TRUE(console.str().empty());

    // A number token naming an entry the statement has not filled is refused.
    st.tokens[2] = token::number_token(3);
    // The token was replaced after args was built and the change must show, so the reader works on
    // the caller's statement, not on a copy, and st has to outlive it.
    EXPECT_FALSE(args.value(2, v));
    // A position outside the token list reads as nothing.
    EXPECT_EQ(args.token(0), 0);
    EXPECT_EQ(args.token(TokenList::capacity + 1), 0);
    EXPECT_FALSE(args.end(TokenList::capacity + 5));
}

TEST_F(ReaderFixture, EntriesAreFetchedByNameAndMissesAreSilent)
{
    Statement st = StatementBuilder(512).name('P', 1).comma().name('P', 9).comma().value(3).done();
    ArgumentReader args(st, canon, reference, errors);
    CanonEntry slot;
    ASSERT_TRUE(args.entry(2, slot));
    EXPECT_EQ(values_of(slot), (std::vector<Real>{1, 2, 3}));
    EXPECT_FALSE(args.comma_entry(3, slot)); // P9 is not in the canon
    EXPECT_FALSE(args.entry(6, slot));       // a number is not a name
    // Has to come before the next call, which does write a message.
    EXPECT_TRUE(console.str().empty());
    EXPECT_FALSE(args.comma_entry(2, slot));
    // The number is still 1: the two silent misses above used up no error number.
    EXPECT_EQ(console.str(), error_line(1, 7, "COMMA EXPECTED; NOT FOUND "));
}

TEST(ArgumentAccess, FlatCircleNeedsAnAxisAlongZ)
{
    struct Case {
        Word type;
        Real k;
        bool flat;
    };
    // The limit on the axis component lies between 0.99999, refused, and 0.999995, accepted, and
    // its sign plays no part. The last case holds the same seven values under a point's type, so
    // the type alone must refuse it.
    const Case cases[] = {
        {0x0210, 1.0f, true},      {0x0210, -1.0f, true}, {0x0210, 0.999995f, true}, {0x0210, -0.999995f, true},
        {0x0210, 0.99999f, false}, {0x0210, 0.0f, false}, {0x0008, 1.0f, false},
    };
    for (const Case& c : cases) {
        CanonEntry circle = make_entry(C1, c.type, {0, 0, 0, 0, 0, c.k, 5});
        EXPECT_EQ(is_flat_circle(circle), c.flat) << "type " << c.type << " k " << c.k;
    }
}

TEST(ArgumentAccess, AxisSelectorsGiveAxisAndSign)
{
    struct Case {
        Token word;
        int axis;
        Real sign;
    };
    // The codes run in pairs, plus then minus, for axes 1 to 3: 771 is 3 past 768, which gives the
    // second axis and the minus sign.
    const Case cases[] = {{768, 1, 1.0f},  {769, 1, -1.0f}, {770, 2, 1.0f},
                          {771, 2, -1.0f}, {772, 3, 1.0f},  {773, 3, -1.0f}};
    for (const Case& c : cases) {
        int axis = 0;
        Real sign = 0;
        ASSERT_TRUE(axis_selector(c.word, axis, sign)) << c.word;
        EXPECT_EQ(axis, c.axis) << c.word;
        EXPECT_EQ(sign, c.sign) << c.word;
    }
    int axis = 0;
    Real sign = 0;
    // The codes just outside the range at either end, then a name token.
    EXPECT_FALSE(axis_selector(767, axis, sign));
    EXPECT_FALSE(axis_selector(774, axis, sign));
    EXPECT_FALSE(axis_selector(0xD001, axis, sign));
}

// ---- Reference system ----

ReferenceSystem translation_by(Real x, Real y, Real z)
{
    ReferenceSystem r;
    r.forward.rotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Forward takes local coordinates to base, inverse takes base to local. Both are filled in by
    // hand and must undo each other, or the round trips below fail.
    r.forward.translation = {x, y, z};
    r.inverse.rotation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    r.inverse.translation = {-x, -y, -z};
    r.on = true;
    return r;
}

// A quarter turn about Z, then a shift by (1, 2, 3): local (x, y, z) is base (1 - y, 2 + x, 3 + z).
// The inverse, worked out by hand: local = (yb - 2, 1 - xb, zb - 3).
ReferenceSystem quarter_turn()
{
    ReferenceSystem r;
    // The rotation is listed row by row: the first row 0, -1, 0 with shift 1 gives base x = 1 - y.
    r.forward.rotation = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    r.forward.translation = {1, 2, 3};
    r.inverse.rotation = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    r.inverse.translation = {-2, 1, -3};
    r.on = true;
    return r;
}

// One geometry in both systems. Line and plane share the type 0x010A and differ here in the major
// word, which convert_stored takes as well.
struct ConversionCase {
    const char* what;
    Token major;
    Word type;
    std::vector<Real> local;
    std::vector<Real> base;
};

CanonEntry entry_of(Word type, const std::vector<Real>& values)
{
    CanonEntry entry;
    entry.set_header(P1, type);
    for (std::size_t k = 0; k < values.size(); ++k)
        entry.set_value(static_cast<int>(k) + 1, values[k]);
    return entry;
}

TEST(ReferenceSystem, StoredGeometryBecomesBaseAndFetchedBecomesLocal)
{
    // A shift moves points, circle centres and both points of a pattern, but not directions,
    // radii, matrices or scalars. A plane's distance grows by its normal times the shift: 5 + 1 *
    // 10 = 15, while y = 2 stays, its normal being square to the shift.
    const ConversionCase translation_cases[] = {
        {"point", 512, 0x0008, {1, 2, 3}, {11, 2, 3}},
        {"vector", 515, 0x0308, {1, 2, 3}, {1, 2, 3}},
        {"plane x = 5", 519, 0x010A, {1, 0, 0, 5}, {1, 0, 0, 15}},
        {"line y = 2", 513, 0x010A, {0, 1, 0, 2}, {0, 1, 0, 2}},
        {"circle", 514, 0x0210, {1, 2, 3, 0, 0, 1, 4}, {11, 2, 3, 0, 0, 1, 4}},
        {"pattern", 572, 0x3C0E, {0, 0, 0, 1, 1, 1}, {10, 0, 0, 11, 1, 1}},
        {"matrix", 516, 0x041A, {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7}, {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7}},
        {"scalar", 545, 0x2104, {3}, {3}},
    };
    ReferenceSystem shift = translation_by(10, 0, 0);
    for (const ConversionCase& c : translation_cases) {
        SCOPED_TRACE(c.what);
        CanonEntry entry = entry_of(c.type, c.local);
        convert_stored(shift, c.major, entry);
        expect_values_near(entry, c.base);
        // Starts from the base values just checked, so the entry must come back to its local form.
        convert_fetched(shift, entry);
        expect_values_near(entry, c.local);
    }

    // Now directions turn too, without the shift: the circle's centre (1, 0, 0) goes to (1 - 0, 2
    // + 1, 3 + 0) = (1, 3, 3), its axis (1, 0, 0) just to (0, 1, 0).
    const ConversionCase turn_cases[] = {
        {"point", 512, 0x0008, {1, 0, 0}, {1, 3, 3}},
        {"vector", 515, 0x0308, {1, 0, 0}, {0, 1, 0}},
        // Local x = 2 holds base points (1 - y, 4, 3 + z): the plane y = 4.
        {"plane", 519, 0x010A, {1, 0, 0, 2}, {0, 1, 0, 4}},
        {"circle", 514, 0x0210, {1, 0, 0, 1, 0, 0, 5}, {1, 3, 3, 0, 1, 0, 5}},
        {"pattern", 572, 0x3C0E, {0, 0, 0, 0, 1, 0}, {1, 2, 3, 0, 2, 3}},
    };
    ReferenceSystem turn = quarter_turn();
    for (const ConversionCase& c : turn_cases) {
        SCOPED_TRACE(c.what);
        CanonEntry entry = entry_of(c.type, c.local);
        convert_stored(turn, c.major, entry);
        expect_values_near(entry, c.base);
        convert_fetched(turn, entry);
        expect_values_near(entry, c.local);
    }
}

TEST(ReferenceSystem, SwitchedOffLeavesGeometryAlone)
{
    ReferenceSystem off = quarter_turn();
    off.on = false;
    CanonEntry entry = entry_of(0x0008, {1, 2, 3});
    convert_stored(off, 512, entry);
    convert_fetched(off, entry);
    EXPECT_EQ(values_of(entry), (std::vector<Real>{1, 2, 3}));
}

TEST_F(ReaderFixture, ReadersFetchThroughTheReferenceSystem)
{
    // P1 is stored at (1, 2, 3) in base coordinates; under a shift by (10, 0, 0) it reads as
    // (-9, 2, 3) in local coordinates.
    reference = translation_by(10, 0, 0);
    Statement st = StatementBuilder(512).name('P', 1).done();
    ArgumentReader args(st, canon, reference, errors);
    CanonEntry slot;
    ASSERT_TRUE(args.entry(2, slot));
    expect_values_near(slot, {-9, 2, 3});
    // Switched off after args was built, and the next fetch must follow it: the reader consults
    // the caller's reference system at each fetch. Getting 1, 2, 3 back also shows that the
    // earlier conversion left the stored entry alone.
    reference.on = false;
    ASSERT_TRUE(args.entry(2, slot));
    expect_values_near(slot, {1, 2, 3});
}

TEST_F(ReaderFixture, FetchedSplineReferencesAreNotConverted)
{
    CanonEntry spline = make_entry(0xD301, 0x0516, {0, 0, 1, 0, 10, 10, 0, 1, 0, 0});
    canon.store(spline, 0, errors);
    reference = translation_by(10, 0, 0);
    CanonEntry slot;
    ASSERT_TRUE(fetch_entry(canon, reference, 0xD301, slot));
    // Fetching a spline gives a reference to it in place of its points: the type changes from
    // 0x0516 to 0x0506.
    EXPECT_EQ(slot.type(), 0x0506);
    // The index of the spline's own entry. P1, stored first by the fixture, takes eight words, so
    // the spline begins at 9; storing anything before it would change this number.
    EXPECT_EQ(slot.words[3], 9);
    // The offset, zero for a spline fetched under its own name; the shift by 10 must not reach it.
    EXPECT_EQ(slot.value(2), 0.0f);
    EXPECT_FALSE(fetch_entry(canon, reference, P9, slot));
}

} // namespace
} // namespace vorl
