// Names used before they are in the canon: which statements name canon items, which of their
// names count, and the one report per statement.
#include "undefined_names.h"

#include "../shared/statement_builder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vorl::sec1 {
namespace {

using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

// Major and minor word codes as the design fixes them.
constexpr Token PNT = 512, LIN = 513, CIR = 514, MAT = 516, SPL = 517, SPN = 518, REF = 520, TRA = 521, CPY = 522,
                GTO = 524, GO = 535, GFW = 538, POC = 540, HLX = 541, SCL = 545, CUTR = 558, PS = 559, IDP = 562,
                ARC = 564, OBT = 570, PAT = 572, PLT = 573, BMILL = 580, THK = 581;
constexpr Token RGT = 778, INV = 794, TO = 799, CCW = 801, PAST = 802, IN = 807, REV = 833;
// Session gives this number to the reporter and reported() expects it in the message, so the two
// must agree.
constexpr int isn = 12;

// A canon that knows just P1, L1 and C1, with a reporter that writes to a string. A name with any
// other letter or number counts as unknown.
struct Session {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;

    Session()
    {
        errors.out = &console;
        errors.isn = isn;
        // All three are stored as points, L1 and C1 too. That is enough here, because the cases
        // depend on whether a name is present and not on what kind of geometry it stands for.
        for (Token name : {token::name_token('P', 1), token::name_token('L', 1), token::name_token('C', 1)}) {
            CanonEntry point;
            point.set_header(name, canon_type::point);
            point.set_value(1, 1.0f);
            point.set_value(2, 2.0f);
            point.set_value(3, 3.0f);
            // EXPECT and not ASSERT, since a fatal assertion returns from its function in a way a
            // constructor does not allow.
            EXPECT_TRUE(canon.store(point, 0, errors));
        }
    }
};

// Starts a statement that defines a name, as in "P2 =" under the major word PNT. The caller adds
// the operands and calls done().
StatementBuilder named(Token major, char letter, int number)
{
    StatementBuilder b(major);
    b.name(letter, number).equals();
    return b;
}

// The error number is 1 throughout, which holds only while each statement gets a Session of its
// own.
std::string reported(const std::string& name) { return error_line(1, isn, "SYMBOL NOT IN CANON " + name); }

TEST(UndefinedNames, TheFirstUnknownOperandOfADefinitionOrMotionIsNamed)
{
    struct Case {
        const char* what;
        Statement statement;
        // The whole console text expected. Empty means that no name may be reported, and the loop
        // below derives the expected result and error count from that.
        std::string output;
    };
    // The cases come in two groups. In the first, one operand is missing from the canon and must
    // be named, whatever modifiers, numbers or known names stand before it: GO with L7 and L6
    // reports L7 alone, and PNT P2 = P9,5 reports P9 although P2 is unknown as well. The names are
    // padded to an even length, so M10 is printed with a blank after it while M8 is not. In the
    // second group nothing is reported, either because every operand is known, because the unknown
    // name is the one being defined, or because the major word is one whose names are not checked
    // here.
    const Case cases[] = {
        {"contouring check surface", StatementBuilder(GFW).name('L', 1).comma().name('L', 9).done(), reported("L9")},
        {"check surface after its modifier",
         StatementBuilder(GFW).name('L', 1).comma().token(PAST).comma().name('L', 8).done(), reported("L8")},
        {"GO drive surface, once for the statement",
         StatementBuilder(GO).token(TO).comma().name('L', 7).comma().token(TO).comma().name('L', 6).done(),
         reported("L7")},
        {"GTO", StatementBuilder(GTO).name('P', 9).done(), reported("P9")},
        // clang-format off
        {"ARC circle", StatementBuilder(ARC).token(CCW).comma().value(0).comma().value(90).comma().token(IN).comma().name('C', 9).done(),
         // clang-format on
         reported("C9")},
        {"HLX circle", StatementBuilder(HLX).values({0, 1, 0.01f, 0, 5}).comma().name('C', 8).done(), reported("C8")},
        {"pocket corner", StatementBuilder(POC).values({0.8f, 1, 0.2f, 5, 10, 20, 1}).comma().name('B', 1).done(),
         reported("B1")},
        {"BMILL element", StatementBuilder(BMILL).name('P', 1).comma().name('L', 5).done(), reported("L5")},
        {"part surface", StatementBuilder(PS).name('F', 9).done(), reported("F9")},
        {"IDP", StatementBuilder(IDP).name('P', 4).done(), reported("P4")},
        {"copy matrix", StatementBuilder(CPY).values({1, 2}).comma().name('M', 8).done(), reported("M8")},
        {"TRA matrix", StatementBuilder(TRA).name('M', 7).done(), reported("M7")},
        {"PLT matrix", StatementBuilder(PLT).name('M', 6).done(), reported("M6")},
        {"REF matrix", StatementBuilder(REF).name('M', 5).done(), reported("M5")},
        {"point operand, not the defined name", named(PNT, 'P', 2).name('P', 9).comma().value(5).done(),
         reported("P9")},
        {"second operand of a line", named(LIN, 'L', 2).name('P', 1).comma().name('P', 8).done(), reported("P8")},
        {"after the redefinition word", named(CIR, 'C', 1).token(REV).comma().name('P', 7).comma().value(2).done(),
         reported("P7")},
        {"a name without digits is number 0", named(CIR, 'C', 2).name('Q', 0).comma().value(2).done(), reported("Q0")},
        {"odd length ends in a blank", named(MAT, 'M', 1).token(INV).comma().name('M', 10).done(), reported("M10 ")},
        {"spline reference base", named(SPL, 'S', 1).token(RGT).comma().value(1).comma().name('S', 9).done(),
         reported("S9")},
        {"pattern element", named(PAT, 'R', 1).name('P', 1).comma().name('P', 6).done(), reported("P6")},
        {"scalar from a name that is none", named(SCL, 'K', 1).name('T', 1).done(), reported("T1")},
        {"a generated name", StatementBuilder(GTO).name('a', 3).done(), reported("a3")},
        {"all names known", StatementBuilder(GFW).name('L', 1).comma().name('C', 1).done(), ""},
        {"in-place geometry named by the statement", named(GTO, 'P', 5).values({1, 2, 3}).done(), ""},
        {"a definition of a name not yet known", named(PNT, 'P', 3).values({1, 2}).done(), ""},
        {"OBT names its own missing entry", named(OBT, 'K', 1).name('P', 9).comma().value(1).done(), ""},
        {"post-processor statements name no canon items", StatementBuilder(SPN).name('P', 9).done(), ""},
        {"cutter", StatementBuilder(CUTR).name('D', 1).done(), ""},
        {"thickness", StatementBuilder(THK).name('D', 1).done(), ""},
    };
    for (const Case& c : cases) {
        // A new Session for each case starts the error count at 0 again and empties the console,
        // so no case depends on the ones before it.
        Session run;
        // The result, the console text and the error count are checked apart, so a name reported
        // without a true result, or counted twice, shows up as well.
        EXPECT_EQ(report_undefined_name(c.statement, run.canon, run.errors), !c.output.empty()) << c.what;
        EXPECT_EQ(run.console.str(), c.output) << c.what;
        EXPECT_EQ(run.errors.error_count, c.output.empty() ? 0 : 1) << c.what;
    }
}

TEST(UndefinedNames, TheStatementIsLeftAsItWas)
{
    Session run;
    // L1 is known and L9 is not, so the check has to pass over one name and stop at the second
    // before the statement is compared.
    Statement statement = StatementBuilder(GFW).name('L', 1).comma().name('L', 9).done();
    const Statement before = statement;
    // Fatal, because the comparisons below would prove little if the search had not found the
    // unknown name.
    ASSERT_TRUE(report_undefined_name(statement, run.canon, run.errors));
    EXPECT_EQ(statement.tokens.count, before.tokens.count);
    EXPECT_EQ(statement.tokens.tokens, before.tokens.tokens);
    // The three entries of the Session take 8 words each from word 1 on, so the next free one is
    // 25. A higher value would mean that looking up L9 had stored something.
    EXPECT_EQ(run.canon.next_free(), 1 + 3 * 8);
}

} // namespace
} // namespace vorl::sec1
