// The canon words of each statement vorldxf writes, as Section 1 stores them.
#include "canon_capacity.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorl::dxf;

TEST(CanonWords, EachStatementAsSection1StoresIt)
{
    struct Case {
        const char* text;
        int words;
    };
    // A point 8 words, a line or plane 10, a circle 16, a spline of n points 10 n + 2; motion
    // statements only for geometry given in place (a helix's circle after its numbers).
    const Case cases[] = {
        {"PNT/P1=0,0", 8},
        {"LIN/L1=P1,P2", 10},
        {"LIN/L8=36,-4,36,-8", 10},
        {"CIR/C1=72,8,8", 16},
        {"SPL/S1=TGT,1,0,0,0,P2,P3,P4,TGT,0,1", 42},
        {"SPL/S2=TGT,0.6,-1/2,1983+0.3284,-4,P7,TGT,1,0", 22},
        {"FROM/36,-8,5", 8},
        {"GTO/36,-8,-5", 8},
        {"GTO/P4", 0},
        {"PS/0,0,1,-5", 10},
        {"GDL/-10", 0},
        {"IDV/0,1,0", 0},
        {"TLF", 0},
        {"GO/TO,L1,ON,L8", 0},
        {"HLX/ON,0,5,0.005,0,10,P1,2.25", 16},
        {"HLX/0,5,0.005,0,10,P1,2.25", 16},
        {"HLX/ON,0,5,0.005,0,10,C1", 0},
        {"CUTR/8", 0},
        {"FIN", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(canon_words({c.text}), c.words);
    }
    EXPECT_EQ(canon_words({"REM/ PNT/P1=0,0", true}), 0);
}

TEST(CanonWords, RefusedOnlyBeyondTheRoom)
{
    EXPECT_EQ(canon_room(), 32698);
    std::vector<Statement> statements(4087, Statement{"PNT/P1=0,0"});
    EXPECT_EQ(capacity_fault(statements), "");
    statements.push_back({"LIN/L1=P1,P2"}); // 32696 + 10
    EXPECT_EQ(capacity_fault(statements), "the drawing needs 32706 canon words and Section 1 holds 32698: take fewer "
                                          "entities (--layer) or simplify the drawing");
}
