// Numbered cases of the point, vector, line, plane and circle definitions: each statement with
// its canonical result worked out by hand from the construction, and a tolerance.
#include "geometry_cases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorl::sec1::testing {
namespace {

struct DefinitionCase {
    int number;
    Token major;
    const char* arguments;
    std::vector<Real> expected; // the canonical data of X1
    Real tolerance;             // 0: exactly
};

constexpr Word point_type = 0x0008, vector_type = 0x0308, line_type = 0x010A, circle_type = 0x0210;

Word type_of(Token major)
{
    switch (major) {
    case PNT:
        return point_type;
    case VEC:
        return vector_type;
    case CIR:
        return circle_type;
    default:
        return line_type;
    }
}

const Real r2 = std::sqrt(2.0f);
const Real r3 = std::sqrt(3.0f);

// Operands: see world() in geometry_cases.h (P points, V vectors, L lines, Q planes, C circles).
const DefinitionCase definition_cases[] = {
    // ---- points ----
    {1, PNT, "1,2", {1, 2, 0}, 0},
    {2, PNT, "1,2,3", {1, 2, 3}, 0},
    {3, PNT, "P8", {1, 2, 3}, 0},
    {4, PNT, "V4", {3, 4, 0}, 0},
    {5, PNT, "C3", {1, 2, 3}, 0},   // a circle's centre
    {6, PNT, "C3,5", {1, 2, 5}, 0}, // z replaced
    // centre (1, 2, 3) + 2 (cos 90, sin 90, 0); 90 degrees by the REAL factor is not quite pi / 2
    {7, PNT, "C3,ANG,90", {1, 4, 3}, 1e-5f},
    {8, PNT, "C3,ANG,0", {3, 2, 3}, 0},
    {9, PNT, "C3,ANG,180,-1", {-1, 2, -1}, 1e-5f},
    {10, PNT, "Q4,Q3,Q1", {1, 2, 3}, 0},      // x = 1, y = 2, z = 3
    {11, PNT, "L2,L1,Q1", {0, 0, 3}, 0},      // lines x = 0, y = 0 and the plane z = 3
    {12, PNT, "XYR,30,2", {r3, 1, 0}, 1e-5f}, // 2 (cos 30, sin 30)
    {13, PNT, "XYR,90,3,7", {0, 3, 7}, 1e-5f},
    {14, PNT, "INT,L1,L7", {2, 0, 0}, 0},
    {15, PNT, "INT,L5,L2", {0, 4, 0}, 1e-5f},
    {16, PNT, "INT,L1,L7,4", {2, 0, 4}, 0},
    // circle r 5 with y = 3: x = +-sqrt(25 - 9)
    {17, PNT, "XL,C1,L4", {4, 3, 0}, 1e-5f},
    {18, PNT, "XS,C1,L4", {-4, 3, 0}, 1e-5f},
    // circles r 5 at 0 and r 4 at (3, 0) meet at (3, +-4): x = (25 - 16 + 9) / 6
    {19, PNT, "YL,C1,C7", {3, 4, 0}, 1e-5f},
    {20, PNT, "YS,C1,C7", {3, -4, 0}, 1e-5f},
    // equal X: the second solution, F - h (b, -a) of the radical line x = 3, that is (3, 4)
    {21, PNT, "XL,C1,C7", {3, 4, 0}, 1e-5f},
    {22, PNT, "XS,C1,C7", {3, 4, 0}, 1e-5f},
    // x = 5 touches the circle of radius 5: both solutions (5, 0)
    {23, PNT, "YL,C1,L3,2", {5, 0, 2}, 0},

    // ---- vectors ----
    {30, VEC, "1,2,3", {1, 2, 3}, 0},
    {31, VEC, "CROS,V1,V2", {0, 0, 1}, 0},
    {32, VEC, "ADD,V1,V4", {4, 4, 0}, 0},
    {33, VEC, "SUB,V4,V1", {2, 4, 0}, 0},
    {34, VEC, "UNIT,V4", {0.6f, 0.8f, 0}, 1e-6f},
    {35, VEC, "MPY,2,V4", {6, 8, 0}, 0},
    {36, VEC, "PERP,Q2,ZL", {0, 0, 1}, 0}, // (0, 0, -1) turned to the larger Z
    {37, VEC, "PERP,Q2,ZS", {0, 0, -1}, 0},
    {38, VEC, "PERP,Q4,YL", {1, 0, 0}, 0}, // a zero component keeps the normal
    {39, VEC, "PARL,INT,Q4,Q3,ZL", {0, 0, 1}, 0},
    {40, VEC, "PARL,INT,Q4,Q3,ZS", {0, 0, -1}, 0},
    {41, VEC, "P7,P2", {1, 4, 0}, 0}, // A - B
    {42, VEC, "C3,P1", {1, 2, 3}, 0},

    // ---- lines: a, b, c, d of a x + b y + c z = d ----
    {50, LIN, "0,0,10,0", {0, -1, 0, 0}, 0}, // normal on the right of the way from P1 to P2
    {51, LIN, "0,0,0,10", {1, 0, 0, 0}, 0},
    {52, LIN, "10,0,0,0", {0, 1, 0, 0}, 0},
    {53, LIN, "L4", {0, 1, 0, 3}, 0},
    {54, LIN, "Q5", {0, 0.6f, 0.8f, 2}, 0}, // a copy keeps c
    {55, LIN, "P1,P7", {0.8f, -0.6f, 0, 0}, 1e-6f},
    // z ignored: through (1, 2) and (3, 4), n = unit (2, -2), d = n . (1, 2)
    {56, LIN, "P8,P7", {1 / r2, -1 / r2, 0, -1 / r2}, 1e-6f},
    {57, LIN, "P8,PERP,L1", {-1, 0, 0, -1}, 0}, // normal (-b, a, 0) of y = 0, through x = 1
    {58, LIN, "P8,PARL,L3", {1, 0, 0, 1}, 0},
    {59, LIN, "P8,PARL,Q5", {0, 0.6f, 0.8f, 3.6f}, 1e-6f}, // d = 0.6 * 2 + 0.8 * 3
    // nearest point of (3, 4) on the unit circle is (0.6, 0.8); the line runs through both
    {60, LIN, "P7,PERP,C8", {-0.8f, 0.6f, 0, 0}, 1e-6f},
    // normal from (3, 4) towards (0.6, 0.8): -(0.6, 0.8); d = n . (3, 4) = -5
    {61, LIN, "P7,PARL,C8", {-0.6f, -0.8f, 0, -5}, 1e-5f},
    {62, LIN, "P6,ANG,90", {-1, 0, 0, -5}, 1e-5f}, // normal (-sin a, cos a, 0)
    {63, LIN, "P1,ANG,45", {-1 / r2, 1 / r2, 0, 0}, 1e-6f},
    {64, LIN, "P6,ANG,0", {0, 1, 0, 0}, 0},
    // y = 0 runs towards -X (its normal (0, 1) on the right): its angle is 180, so 90 more is 270
    {65, LIN, "P1,ANG,90,L1", {1, 0, 0, 0}, 1e-5f},
    // x = 0 runs towards +Y, angle 90: 30 more is 120, normal (-sin 120, cos 120)
    {66, LIN, "P1,ANG,30,L2", {-r3 / 2, -0.5f, 0, 0}, 1e-5f},
    // tangents from (-10, 0) to radius 3 at the origin: c = 3 / 10, s = sqrt(1 - c^2), d = -r
    {67, LIN, "P5,RGT,C2", {0.3f, -std::sqrt(0.91f), 0, -3}, 1e-6f},
    {68, LIN, "P5,LFT,C2", {0.3f, std::sqrt(0.91f), 0, -3}, 1e-6f},
    {69, LIN, "RGT,C4,RGT,C5", {0, -1, 0, -2}, 1e-6f}, // y = 2
    {70, LIN, "LFT,C4,LFT,C5", {0, 1, 0, -2}, 1e-6f},  // y = -2
    // crossing tangent: c = (2 + 2) / 10, s = -sqrt(1 - c^2); d = n . (10, 0) - 2
    {71, LIN, "RGT,C4,LFT,C5", {0.4f, std::sqrt(0.84f), 0, 2}, 1e-6f},
    {72, LIN, "LFT,C4,RGT,C5", {0.4f, -std::sqrt(0.84f), 0, 2}, 1e-6f},
    {73, LIN, "PARL,L3,XL,2", {1, 0, 0, 7}, 0},
    {74, LIN, "PARL,L3,XS,2", {1, 0, 0, 3}, 0},
    {75, LIN, "PARL,Q5,ZL,1", {0, 0.6f, 0.8f, 3}, 1e-6f},

    // ---- planes ----
    {80, PLN, "0,0,2,10", {0, 0, 1, 10}, 0}, // d as written
    {81, PLN, "3,4,0,7", {0.6f, 0.8f, 0, 7}, 1e-6f},
    {82, PLN, "Q5", {0, 0.6f, 0.8f, 2}, 0},
    {83, PLN, "P1,P2,P3", {0, 0, 1, 0}, 0},
    // x / 2 + y / 2 + z / 5 = 1: normal (10, 10, 4) / sqrt 216
    {84, PLN, "P2,P3,P10", {0.68041382f, 0.68041382f, 0.27216553f, 1.36082763f}, 1e-6f},
    {85, PLN, "PARL,Q1,P8", {0, 0, 1, 3}, 0},
    {86, PLN, "PERP,V4,P8", {0.6f, 0.8f, 0, 2.2f}, 1e-6f},
    {87, PLN, "PERP,INT,Q4,Q3,P8", {0, 0, 1, 3}, 0},
    {88, PLN, "ZL,Q1,2", {0, 0, 1, 5}, 0},
    {89, PLN, "ZS,Q1,2", {0, 0, 1, 1}, 0},
    {90, PLN, "ZL,Q2,2", {0, 0, -1, -5}, 0}, // z = 5: the larger Z whichever way the normal points

    // ---- circles: centre, axis, radius ----
    {100, CIR, "1,2,3", {1, 2, 0, 0, 0, 1, 3}, 0},
    {101, CIR, "C3", {1, 2, 3, 0, 0, 1, 2}, 0},
    {102, CIR, "C6,5", {0, 0, 0, 1, 0, 0, 5}, 0}, // centre and axis kept
    {103, CIR, "P8,4", {1, 2, 3, 0, 0, 1, 4}, 0},
    {104, CIR, "P8,P7", {1, 2, 3, 0, 0, 1, 2 * r2}, 1e-6f}, // XY distance sqrt 8
    {105, CIR, "P1,P2,P3", {1, 1, 0, 0, 0, 1, r2}, 1e-6f},
    // through (1, 2), (3, 4), (5, 0): x + y = 5 and x = 2 y, so (10 / 3, 5 / 3); z of P8 dropped
    {106, CIR, "P8,P7,P6", {10.0f / 3, 5.0f / 3, 0, 0, 0, 1, std::sqrt(50.0f) / 3}, 1e-5f},
    {107, CIR, "P6,TGT,L1", {5, 0, 0, 0, 0, 1, 0}, 0},
    {108, CIR, "P8,TGT,L3", {1, 2, 0, 0, 0, 1, 4}, 0},
    {109, CIR, "P9,LGE,C4", {10, 0, 0, 0, 0, 1, 12}, 0},
    {110, CIR, "P9,SMA,C4", {10, 0, 0, 0, 0, 1, 8}, 0},
    {111, CIR, "P3,SMA,C4", {0, 2, 0, 0, 0, 1, 0}, 0}, // on the circle: radius 0
    // y = 0 moved to y = 5 towards (3, 4); centres on it 5 from (3, 4): x = 3 +- sqrt 24
    {112, CIR, "TGT,L1,XL,P7,5", {3 + std::sqrt(24.0f), 5, 0, 0, 0, 1, 5}, 1e-5f},
    {113, CIR, "TGT,L1,XS,P7,5", {3 - std::sqrt(24.0f), 5, 0, 0, 0, 1, 5}, 1e-5f},
    {114, CIR, "TGT,L1,YL,P2,1", {2, 1, 0, 0, 0, 1, 1}, 0}, // P on the line: moved to y = 1
    {115, CIR, "XL,L2,YL,L1,1", {1, 1, 0, 0, 0, 1, 1}, 0},
    {116, CIR, "XS,L2,YS,L1,1", {-1, -1, 0, 0, 0, 1, 1}, 0},
    {117, CIR, "XS,L3,YL,L4,2", {3, 5, 0, 0, 0, 1, 2}, 0},
    // radius 2 about (0, 0) and (2, 0) meet at (1, -sqrt 3) first and (1, sqrt 3) second
    {118, CIR, "YL,P1,P2,2", {1, r3, 0, 0, 0, 1, 2}, 1e-5f},
    {119, CIR, "YS,P1,P2,2", {1, -r3, 0, 0, 0, 1, 2}, 1e-5f},
    {120, CIR, "XL,P1,P2,2", {1, -r3, 0, 0, 0, 1, 2}, 1e-5f}, // equal X: rule B keeps the first
    {121, CIR, "XS,P1,P2,2", {1, -r3, 0, 0, 0, 1, 2}, 1e-5f},
    {122, CIR, "XL,P1,P2,1", {1, 0, 0, 0, 0, 1, 1}, 1e-6f}, // the two coincide
    // x = 0 moved to x = 1; radius 2 + 1 about the origin meets it at (1, +-sqrt 8)
    {123, CIR, "XL,L2,YL,OUT,C4,1", {1, 2 * r2, 0, 0, 0, 1, 1}, 1e-5f},
    // radius 5 - 1 meets x = 1 at (1, +-sqrt 15)
    {124, CIR, "XL,L2,YS,IN,C1,1", {1, -std::sqrt(15.0f), 0, 0, 0, 1, 1}, 1e-5f},
    // radii 2 + 4 about (0, 0) and (10, 0): x = 5, y = +-sqrt(36 - 25)
    {125, CIR, "YL,OUT,C4,OUT,C5,4", {5, std::sqrt(11.0f), 0, 0, 0, 1, 4}, 1e-5f},
    // radii 5 - 1 about the origin and 4 - 1 about (3, 0): x = 16 / 6, y = sqrt(16 - x^2)
    {126, CIR, "YL,IN,C1,IN,C7,1", {8.0f / 3, std::sqrt(16.0f - 64.0f / 9), 0, 0, 0, 1, 1}, 1e-5f},
    // the inscribed circle of x = 0, y = 0, x + y = 4: radius 4 / (2 + sqrt 2) at (r, r)
    {127, CIR, "XL,L2,YL,L1,XS,L5", {4 / (2 + r2), 4 / (2 + r2), 0, 0, 0, 1, 4 / (2 + r2)}, 1e-5f},
    // y = 0 and y = 3 are parallel: the pairs (L4, L2) and (L2, L1) give the circle between them
    {128, CIR, "YL,L1,YS,L4,XL,L2", {1.5f, 1.5f, 0, 0, 0, 1, 1.5f}, 1e-5f},
};

TEST(GeometryDefinitions, NumberedCases)
{
    for (const DefinitionCase& c : definition_cases) {
        SCOPED_TRACE("case " + std::to_string(c.number) + ": " + c.arguments);
        Session run;
        const int free_before = run.canon.next_free();
        ASSERT_TRUE(run.dispatch(definition(c.major, c.arguments)));
        EXPECT_EQ(run.console.str(), "");
        EXPECT_EQ(run.stored_type('X', 1), type_of(c.major));
        EXPECT_EQ(run.canon.next_free(), free_before + 2 + 2 * static_cast<int>(c.expected.size()));
        const std::vector<Real> values = run.stored('X', 1);
        ASSERT_EQ(values.size(), c.expected.size());
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (c.tolerance == 0.0f)
                EXPECT_EQ(values[k], c.expected[k]) << "value " << k + 1;
            else
                EXPECT_NEAR(values[k], c.expected[k], c.tolerance) << "value " << k + 1;
        }
    }
}

// The side words seen along the tangent: walking from (-10, 0) to the tangent point, the
// right-side word leaves the circle on the right, and the left-side word on the left.
TEST(GeometryDefinitions, TangentFromAPointLeavesTheCircleOnTheNamedSide)
{
    for (const std::string side : {"RGT", "LFT"}) {
        SCOPED_TRACE(side);
        Session run;
        ASSERT_TRUE(run.dispatch(definition(LIN, "P5," + side + ",C2")));
        const std::vector<Real> l = run.stored('X', 1);
        ASSERT_EQ(l.size(), 4u);
        // The tangent point is the foot of the centre (the origin) on the line: d (a, b).
        const Real touch_x = l[3] * l[0], touch_y = l[3] * l[1];
        EXPECT_NEAR(std::hypot(touch_x, touch_y), 3.0f, 1e-5f);
        EXPECT_NEAR(l[0] * -10.0f + l[1] * 0.0f, l[3], 1e-5f); // through (-10, 0)
        // The centre relative to the way: the z of (way) x (centre - start), below 0 on the right.
        const Real way_x = touch_x + 10.0f, way_y = touch_y;
        const Real turn = way_x * (0.0f - 0.0f) - way_y * (0.0f + 10.0f);
        EXPECT_EQ(turn < 0.0f, side == "RGT");
        EXPECT_EQ(touch_y > 0.0f, side == "RGT"); // upper half for the right side
    }
}

// Through the dispatcher with a translated reference system: operands arrive in local
// coordinates and the result is stored in base coordinates.
TEST(GeometryDefinitions, OperandsAreReadInTheReferenceSystem)
{
    Session run;
    StatementBuilder frame(REF);
    ASSERT_TRUE(run.dispatch(add_arguments(frame, "TRN,10,0,0").done()));
    // P9 (10, 0, 0) is the local origin: a circle of radius 1 about it, and the line x = 0 there.
    ASSERT_TRUE(run.dispatch(definition(CIR, "P9,1")));
    EXPECT_EQ(run.stored('X', 1), (std::vector<Real>{10, 0, 0, 0, 0, 1, 1}));
    StatementBuilder line(LIN);
    line.name('X', 2).equals();
    ASSERT_TRUE(run.dispatch(add_arguments(line, "P9,PERP,L1").done()));
    EXPECT_EQ(run.stored('X', 2), (std::vector<Real>{-1, 0, 0, -10}));
    EXPECT_EQ(run.console.str(), "");
}

// A definition without a name is evaluated and stores nothing; the redefinition word replaces
// a line in place.
TEST(GeometryDefinitions, UnnamedAndRedefinedGeometry)
{
    Session run;
    const int free_before = run.canon.next_free();
    StatementBuilder unnamed(CIR);
    EXPECT_TRUE(run.dispatch(add_arguments(unnamed, "XL,L2,YL,L1,1").done()));
    EXPECT_EQ(run.canon.next_free(), free_before);

    ASSERT_TRUE(run.dispatch(definition(LIN, "P1,P7")));
    const int index = run.canon.lookup(token::name_token('X', 1));
    EXPECT_TRUE(run.dispatch(definition(LIN, "REV,L4")));
    EXPECT_EQ(run.canon.lookup(token::name_token('X', 1)), index);
    EXPECT_EQ(run.stored('X', 1), (std::vector<Real>{0, 1, 0, 3}));
    EXPECT_EQ(run.console.str(), "");
}

} // namespace
} // namespace vorl::sec1::testing
