// Numbered failure cases of the point, vector, line, plane and circle definitions: the exact
// messages in their order, and a canon left as it was.
#include "geometry_cases.h"

#include <gtest/gtest.h>

namespace vorl::sec1::testing {
namespace {

const std::string comma = "COMMA EXPECTED; NOT FOUND ";
const std::string eol = "EOL EXPECTED; NOT FOUND ";
const std::string impossible = "IMPOSSIBLE GEOMETRY ";
const std::string point = "POINT DEFINITION ERROR";
const std::string vector = "VECTOR DEFINITION ERROR ";
const std::string line = "LINE GENERATION ERROR ";
const std::string plane = "PLANE DEFINITION ERROR";
const std::string circle = "CIRCLE GENERATION ERROR ";
const std::string syntax = "SYNTAX ERROR";

struct FailureCase {
    int number;
    Token major;
    const char* arguments;
    std::vector<std::string> messages; // none: the name is not in the canon, or not a form here
};

// X9 and C99 are names that the canon does not hold.
const FailureCase failure_cases[] = {
    // ---- points ----
    {1, PNT, "1", {comma}},
    {2, PNT, "1,2,3,4", {eol}},
    {3, PNT, "1,P1", {point}},
    {4, PNT, "P8,", {point}},        // a comma without z
    {5, PNT, "X9", {}},              // not in the canon: no message of its own
    {6, PNT, "M1", {syntax}},        // a matrix is no point
    {7, PNT, "Q4,Q6,Q1", {point}},   // x = 1 and x = 3 are parallel: no common point
    {8, PNT, "Q4,P1,Q1", {point}},   // a point among the planes
    {9, PNT, "Q4,Q3,X9", {point}},   // the third plane not in the canon
    {10, PNT, "L1", {comma}},        // a line starts the three-planes form
    {11, PNT, "C6,ANG,90", {point}}, // the circle is not parallel to XY
    {12, PNT, "C3,ANG", {comma}},
    {13, PNT, "C3,ANG,P1", {point}},
    {14, PNT, "XYR,30", {comma}},
    {15, PNT, "XYR,30,P1", {point}},
    {16, PNT, "INT,L1,L6", {impossible}}, // parallel lines
    {17, PNT, "INT,L1,Q5", {impossible}}, // a plane that is not vertical
    {18, PNT, "INT,L1,P1", {point}},
    {19, PNT, "INT,X9,L1", {}},
    {20, PNT, "XL,C1,C9", {impossible}}, // circles apart
    {21, PNT, "XL,C1,C8", {impossible}}, // concentric circles
    {22, PNT, "XL,C6,L1", {point}},      // not flat
    {23, PNT, "XL,C1,P1", {point}},
    {24, PNT, "XL,C1,Q5", {point}}, // a plane is not a line here
    {25, PNT, "XL,P1,L1", {point}},
    {26, PNT, "XL,C1,L4,P1", {point}},
    {27, PNT, "XL,C1", {comma}},
    {28, PNT, "TGT,L1", {point}}, // not a point form
    {29, PNT, "XL,C1,X9", {}},

    // ---- vectors ----
    {40, VEC, "1,2", {comma}},
    {41, VEC, "1,2,P1", {vector}},
    {42, VEC, "UNIT,V3", {vector}}, // zero length
    {43, VEC, "CROS,V1,L1", {vector}},
    {44, VEC, "ADD,V1", {comma}},
    {45, VEC, "PERP,P1,ZL", {vector}},
    {46, VEC, "PERP,Q1,5", {vector}},         // no selector
    {47, VEC, "PARL,INT,Q4,Q6,ZL", {vector}}, // parallel planes have no common direction
    {48, VEC, "PARL,L1,L2,ZL", {vector}},
    {49, VEC, "V1,V2,V4", {eol}},
    {50, VEC, "V1", {comma}},
    {51, VEC, "M1,V1", {vector}},
    {52, VEC, "MPY,P1,V1", {vector}},
    {53, VEC, "SUB,V1,X9", {}},
    {54, VEC, "TGT,V1", {}}, // a minor word of no vector form
    {55, VEC, "1,2,3,4", {eol}},
    {56, VEC, "MPY,1e38,V4", {vector}}, // 4.0E38 overflows REAL

    // ---- lines ----
    {60, LIN, "1,1,1,1", {line}}, // coincident points
    {61, LIN, "1,2,3", {comma}},
    {62, LIN, "1,2,3,P1", {line}},
    {63, LIN, "P1,P1", {line}},
    {64, LIN, "P1,PERP,Q5", {line}},             // c of the line is not 0
    {65, LIN, "P1,PERP,C8", {impossible, line}}, // the centre has no nearest point
    {66, LIN, "P3,PERP,C4", {line}},             // on the circle: the point is its own nearest point
    {67, LIN, "P3,PARL,C4", {line}},
    {68, LIN, "P1,PERP,M1", {line}},
    {69, LIN, "P1,ANG,P2", {}}, // a missing angle fails without a message
    {70, LIN, "P1,ANG,30,P2", {line}},
    {71, LIN, "P1,ANG,30,X9", {}},
    {72, LIN, "P1,RGT,C2", {line}}, // the point inside the circle
    {73, LIN, "P1,RGT,C6", {line}}, // the axis is not Z
    {74, LIN, "P1,RGT,L1", {line}},
    {75, LIN, "RGT,C4,LFT,C10", {line}}, // a crossing tangent of overlapping circles
    {76, LIN, "RGT,C8,RGT,C1", {line}},  // one circle inside the other
    {77, LIN, "RGT,C4,C5", {line}},      // the second side word missing
    {78, LIN, "RGT,C4,RGT,C6", {line}},  // not flat
    {79, LIN, "RGT,C4,RGT,C4", {line}},  // the same centre
    {80, LIN, "PARL,L3,YL,2", {line}},   // no component along Y
    {81, LIN, "PARL,P1,XL,2", {line}},
    {82, LIN, "PARL,L3,XL", {comma}},
    {83, LIN, "PARL,L3,XL,P1", {}}, // a missing distance fails without a message
    {84, LIN, "PARL,L3,P1,2", {line}},
    {85, LIN, "L1,L2", {eol}},
    {86, LIN, "M1", {line}},
    {87, LIN, "XL", {line}},
    {88, LIN, "P1,P7,P2", {eol}},
    {89, LIN, "C99,P1", {}},

    // ---- planes ----
    {100, PLN, "0,0,0,5", {plane}}, // zero normal
    {101, PLN, "1,2,3", {comma}},
    {102, PLN, "P1,P2,P4", {plane}}, // collinear points
    {103, PLN, "P1,P2,P2", {plane}}, // a repeated point
    {104, PLN, "P1,P2,L1", {plane}},
    {105, PLN, "PERP,INT,Q4,Q6,P1", {plane}}, // parallel planes
    {106, PLN, "PERP,V3,P1", {plane}},        // zero vector
    {107, PLN, "PERP,C1,P1", {plane}},        // a circle is not a direction here
    {108, PLN, "XL,Q1,2", {plane}},           // no component along X
    {109, PLN, "PARL,P1,Q1", {plane}},
    {110, PLN, "ZL,Q1", {comma}},
    {111, PLN, "ZL,Q1,P1", {}},
    {112, PLN, "TGT,Q1", {plane}},
    {113, PLN, "Q1,2", {eol}},
    {114, PLN, "M1", {plane}},
    {115, PLN, "3e19,4e19,0,1", {plane}}, // the normal's length overflows: no direction

    // ---- circles ----
    {120, CIR, "1,2", {comma}},
    {121, CIR, "1,2,P1", {circle}},
    {122, CIR, "C1,5,6", {eol}},
    {123, CIR, "C1,P1", {circle}},
    {124, CIR, "L1", {circle}},
    {125, CIR, "LGE,C1", {circle}},
    {126, CIR, "X9", {}},
    {127, CIR, "P1,P2,P4", {impossible, circle}}, // collinear points
    {128, CIR, "P1,P1,P2", {circle}},             // a repeated point
    {129, CIR, "P1,P2,L1", {circle}},
    {130, CIR, "P1,SMA,C1", {circle}}, // inside: the radius would be -5
    {131, CIR, "P1,LGE,C6", {circle}}, // not flat
    {132, CIR, "P1,TGT,Q5", {circle}}, // not a line
    {133, CIR, "P1,TGT", {comma}},
    {134, CIR, "P1,TGT,L1,2", {eol}},
    {135, CIR, "XL,P1,P2,0.5", {impossible, circle}},      // the circles do not meet
    {136, CIR, "XL,P1,P1,1", {impossible, circle}},        // the same centre
    {137, CIR, "YL,L1,YL,L6,1", {impossible, circle}},     // parallel lines
    {138, CIR, "XL,L1,YL,L2,1", {circle}},                 // y = 0 has no component along X
    {139, CIR, "XL,L2,XL,IN,C8,1", {circle}},              // radius 1 - 1
    {140, CIR, "XL,L2,XL,OUT,C9,1", {impossible, circle}}, // x = 1 misses the circle at 20
    {141, CIR, "XL,L2,XL,IN,C6,1", {circle}},              // not flat
    {142, CIR, "XL,IN,C1,OUT,C8,1", {impossible, circle}}, // concentric
    {143, CIR, "XL,IN,C8,OUT,C1,1", {circle}},             // radius 1 - 1
    {144, CIR, "XL,IN,C1,C8,1", {circle}},                 // the second word missing
    {145, CIR, "XL,L2,YL,L1,XS,P1", {circle}},             // the third operand is no line
    {146, CIR, "XL,L2,YL,L1,XS,Q5", {circle}},
    {147, CIR, "XL,L2,YL,L1,P1", {circle}},
    // x = 0 and x = 5 both turned to X-larger do not qualify; the other two pairs give
    // parallel bisectors
    {148, CIR, "XL,L2,XL,L3,YL,L1", {impossible, circle}},
    // every normal turned away from the triangle: the centre lies outside, the radius below 0
    {149, CIR, "XS,L2,YS,L1,XS,L5", {circle}},
    {150, CIR, "XL,L1,YL,L2,YL,L6", {circle}},          // y = 0 has no component along X
    {151, CIR, "TGT,L1,XL,P7,1", {impossible, circle}}, // (3, 4) is too far for radius 1
    {152, CIR, "TGT,Q5,XL,P7,1", {circle}},
    {153, CIR, "TGT,L1,P7,1", {circle}}, // the selector missing
    {154, CIR, "XL,C1,P1,1", {circle}},
    {155, CIR, "XL,L2,YL,L1,1,2", {eol}},
    {156, CIR, "XL,L2,YL,X9,1", {}},
};

TEST(GeometryDefinitions, NumberedFailures)
{
    for (const FailureCase& c : failure_cases) {
        SCOPED_TRACE("case " + std::to_string(c.number) + ": " + c.arguments);
        Session run;
        const int free_before = run.canon.next_free();
        EXPECT_FALSE(run.dispatch(definition(c.major, c.arguments)));
        EXPECT_EQ(run.console.str(), errors_shown(c.messages));
        EXPECT_EQ(run.canon.next_free(), free_before);
        EXPECT_EQ(run.canon.lookup(token::name_token('X', 1)), -1);
    }
}

// A failure leaves an earlier entry of the same name as it was, with the redefinition word too.
TEST(GeometryDefinitions, AFailedRedefinitionKeepsTheEntry)
{
    Session run;
    ASSERT_TRUE(run.dispatch(definition(CIR, "1,2,3")));
    EXPECT_FALSE(run.dispatch(definition(CIR, "REV,P1,P2,P4")));
    EXPECT_EQ(run.console.str(), errors_shown({impossible, circle}));
    EXPECT_EQ(run.stored('X', 1), (std::vector<Real>{1, 2, 0, 0, 0, 1, 3}));
}

} // namespace
} // namespace vorl::sec1::testing
