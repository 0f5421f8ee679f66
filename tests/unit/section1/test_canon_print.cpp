// The canon print statement: line layout by kind, spline resolution, the ALL form and its errors.
#include "canon_print.h"

#include "../shared/statement_builder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

namespace vorl::sec1 {
namespace {

using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

constexpr Token PRT = 546, ALL = 791;
// Given to the reporter and to error_line alike, so expected and printed error lines agree.
constexpr int isn = 12;
// Continuation lines leave the name and type columns empty: 4 blanks, 5 for the name, 4 for the
// type and 1 blank make 14.
const std::string blank14(14, ' ');

// Numbers the values from 1 after the header; an empty list gives an entry with a header only.
CanonEntry make_entry(Token name, Word type, std::initializer_list<Real> values)
{
    CanonEntry entry;
    entry.set_header(name, type);
    int n = 1;
    for (Real v : values)
        entry.set_value(n++, v);
    return entry;
}

Token name(char letter, int number) { return token::name_token(letter, number); }

// Expected lines, written out column by column: 4 blanks, the name in 5, the type and a blank,
// then 10-column values with 5 decimals.
const std::string point_lines = "    P1   0008    1.00000   2.00000   3.00000\n";
const std::string matrix_lines = "    M1   041A    1.00000   0.00000   0.00000   5.00000\n" + blank14 +
                                 "   0.00000   1.00000   0.00000   6.00000\n" + blank14 +
                                 "   0.00000   0.00000   1.00000   7.00000\n";
const std::string circle_lines =
    "    C1   0210    1.00000   2.00000   3.00000   0.00000   0.00000   1.00000\n" + blank14 + "   4.50000\n";
// Ten values, broken after five, where a circle breaks after six and a matrix after four.
const std::string spline_lines = "    S1   0516    0.00000   0.00000   1.00000   0.00000  10.00000\n" + blank14 +
                                 "  10.00000   0.00000   1.00000   0.00000   0.00000\n";
// The entry referred to is shown by name in a 10-column field, five blanks, S1 and three blanks,
// before the value 0.25.
const std::string reference_lines = "    S2   0506      S1      0.25000\n";
const std::string scalar_lines = "    K1   2104   -2.50000\n";

// Each test gets a new fixture, so its canon is empty until it calls fill(). Error lines and
// printed entries go to the same console, which lets the tests check how they interleave.
struct PrintFixture : ::testing::Test {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;
    GeometryContext geometry{canon, errors};

    PrintFixture()
    {
        errors.out = &console;
        errors.isn = isn;
    }

    // The order of the stores is what the ALL test expects to see printed, so moving one changes
    // that test's output. S1 must also come before S2, which records its index.
    void fill()
    {
        canon.store(make_entry(name('P', 1), 0x0008, {1, 2, 3}), 0, errors);
        canon.store(make_entry(name('M', 1), 0x041A, {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7}), 0, errors);
        canon.store(make_entry(name('a', 0), 0x0008, {9, 9, 9}), 0, errors); // a generated name
        canon.store(make_entry(name('C', 1), 0x0210, {1, 2, 3, 0, 0, 1, 4.5f}), 0, errors);
        canon.store(make_entry(name('S', 1), 0x0516, {0, 0, 1, 0, 10, 10, 0, 1, 0, 0}), 0, errors);
        CanonEntry offset;
        offset.set_header(name('S', 2), 0x0506);
        // These two words are set directly because they hold the key and the canon index of S1,
        // not a Real; the 0.25 then goes in as value 2.
        offset.words[2] = static_cast<Word>(name('S', 1));
        // The lookup finds S1 only because it was stored just above.
        offset.words[3] = static_cast<Word>(canon.lookup(name('S', 1)));
        offset.set_value(2, 0.25f);
        canon.store(offset, 0, errors);
        canon.store(make_entry(name('E', 1), 0x3C02, {}), 0, errors); // a pattern of no points
        canon.store(make_entry(name('K', 1), 0x2104, {-2.5f}), 0, errors);
    }

    std::string print(Statement statement)
    {
        print_canon(statement, geometry, console);
        // Returns everything written so far, not just this statement's output, so a test that
        // prints again clears the console first.
        return console.str();
    }
};

// An empty canon leaves out even the blank lines around a listing, and it hides errors: PRT with a
// number first is a SYNTAX ERROR once the canon is filled, but prints nothing here.
TEST_F(PrintFixture, EmptyCanonPrintsNothingAtAll)
{
    EXPECT_EQ(print(StatementBuilder(PRT).token(ALL).done()), "");
    EXPECT_EQ(print(StatementBuilder(PRT).name('P', 1).done()), "");
    EXPECT_EQ(print(StatementBuilder(PRT).value(5).done()), "");
}

TEST_F(PrintFixture, EntriesByNameInTheirLayout)
{
    fill();
    struct Case {
        const char* what;
        char letter;
        std::string lines;
    };
    const Case cases[] = {
        {"point, one line", 'P', point_lines},
        {"matrix, three lines of four", 'M', matrix_lines},
        {"circle, six and the radius", 'C', circle_lines},
        {"spline, a point to a line", 'S', spline_lines},
        {"scalar", 'K', scalar_lines},
    };
    for (const Case& c : cases) {
        console.str("");
        EXPECT_EQ(print(StatementBuilder(PRT).name(c.letter, 1).done()), "\n\n" + c.lines + "\n\n") << c.what;
    }
    console.str("");
    // Checked apart from the table because the loop always asks for number 1.
    EXPECT_EQ(print(StatementBuilder(PRT).name('S', 2).done()), "\n\n" + reference_lines + "\n\n");
}

TEST_F(PrintFixture, SeveralNamesInTheirOrder)
{
    fill();
    // P1 was stored before C1, so naming C1 first shows that the statement's order decides and not
    // the canon's.
    Statement st = StatementBuilder(PRT).name('C', 1).comma().name('P', 1).comma().name('S', 2).done();
    EXPECT_EQ(print(st), "\n\n" + circle_lines + point_lines + reference_lines + "\n\n");
}

TEST_F(PrintFixture, AllPrintsInStorageOrderLeavingOutLowerCaseNames)
{
    fill();
    // Two stored entries are missing from the expected text: a0 for its lower-case letter and E1
    // because it has no values.
    EXPECT_EQ(print(StatementBuilder(PRT).token(ALL).done()), "\n\n" + point_lines + matrix_lines + circle_lines +
                                                                  spline_lines + reference_lines + scalar_lines +
                                                                  "\n\n");
    console.str("");
    // Naming a0 outright does not show it either. It is in the canon, so there is no error, only
    // the blank lines around an empty listing.
    EXPECT_EQ(print(StatementBuilder(PRT).name('a', 0).done()), "\n\n\n\n");
}

TEST_F(PrintFixture, ErrorsOfTheStatement)
{
    fill();
    struct Case {
        const char* what;
        Statement statement;
        std::string output;
    };
    // An unknown name is reported and the listing goes on with K1, while a syntax error ends it
    // after the entries already printed. ALL followed by more prints no entry at all.
    const Case cases[] = {
        {"unknown name between known ones",
         StatementBuilder(PRT).name('P', 1).comma().name('P', 9).comma().name('K', 1).done(),
         point_lines + error_line(1, isn, "SYMBOL NOT IN CANON P9") + scalar_lines},
        {"a number after a comma", StatementBuilder(PRT).name('P', 1).comma().value(5).done(),
         point_lines + error_line(1, isn, "SYNTAX ERROR")},
        {"no comma after a name", StatementBuilder(PRT).name('P', 1).token(ALL).done(),
         point_lines + error_line(1, isn, "EOL EXPECTED; NOT FOUND ")},
        {"ALL with more", StatementBuilder(PRT).token(ALL).comma().name('P', 1).done(),
         error_line(1, isn, "EOL EXPECTED; NOT FOUND ")},
        {"a number first", StatementBuilder(PRT).value(5).done(), error_line(1, isn, "SYNTAX ERROR")},
    };
    for (const Case& c : cases) {
        console.str("");
        // Error numbers run on within one reporter; without the reset the second case would print
        // error 2 where 1 is expected.
        errors.error_count = 0;
        EXPECT_EQ(print(c.statement), "\n\n" + c.output + "\n\n") << c.what;
    }
}

TEST_F(PrintFixture, NamedEntriesAreShownInTheReferenceSystem)
{
    fill();
    // Forward and inverse shift X by +10 and -10, so the output tells which one was used: P1 has X
    // = 1 and prints as 1 - 10 = -9, the inverse.
    geometry.reference.forward = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {10, 0, 0}};
    geometry.reference.inverse = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-10, 0, 0}};
    geometry.reference.on = true;
    EXPECT_EQ(print(StatementBuilder(PRT).name('P', 1).done()),
              "\n\n    P1   0008   -9.00000   2.00000   3.00000\n\n\n");
}

TEST(CanonPrintLayout, NamesAndWideValues)
{
    struct Case {
        Token key;
        const char* text;
    };
    // Number 0 is written out and not dropped, and a three-digit number still fits the 5-column
    // name field with a blank to spare.
    const Case names[] = {
        {name('P', 7), "P7"}, {name('P', 0), "P0"}, {name('P', 120), "P120"}, {name('Z', 255), "Z255"}};
    for (const Case& c : names)
        EXPECT_EQ(name_text(c.key), c.text);

    // A value too wide for its 10 columns shows as asterisks; 9999.5 still fits.
    EXPECT_EQ(format_canon_entry(make_entry(name('P', 120), 0x0008, {99999.5f, 9999.5f, -1})),
              "    P120 0008 **********9999.50000  -1.00000\n");
    // A name above "Z" and an entry without values print nothing.
    EXPECT_EQ(format_canon_entry(make_entry(name('p', 1), 0x0008, {1, 2, 3})), "");
    EXPECT_EQ(format_canon_entry(make_entry(name('E', 1), 0x3C02, {})), "");
}

} // namespace
} // namespace vorl::sec1
