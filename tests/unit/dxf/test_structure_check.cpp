/*
 * Checks structure_fault, which looks at a drawing's text before it is used and returns an empty
 * string when it is sound, or else one message naming the first fault. Lines are counted from 1.
 */
#include "drawing_reader.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorl::dxf;

namespace {
// Lines come in pairs, a group code and then its value. This is one LINE from (0, 0) to (5, 0) on
// layer 0.
const std::string good = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n";
}

TEST(StructureCheck, ASoundDrawingPasses)
{
    // The second sample also stops after ENDSEC without an EOF pair and still passes.
    EXPECT_EQ(structure_fault(good), "");
    // Windows line ends, padded group codes and a comment first are as sound.
    EXPECT_EQ(structure_fault("999\r\nmade by hand\r\n  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n"), "");
}

TEST(StructureCheck, WhatIsNotADrawing)
{
    struct Case {
        std::string text;
        std::string fault;
    };
    // Two samples hold a zero byte, so their lengths, 22 and 12, are given; a plain literal would
    // end at that byte. In the last sample 2000 is a number but still no group code.
    const Case cases[] = {
        {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "a binary DXF drawing: save it as an ASCII DXF"},
        {"", "not a DXF drawing (the file is empty)"},
        {"hello\nworld\n", "not a DXF drawing (it does not begin with group codes)"},
        {std::string("0\nSECTION\n\0\n", 12), "not a DXF drawing (it holds binary data)"},
        {"0\nLINE\n", "not a DXF drawing (it does not begin with a SECTION)"},
        {"0\nSECTION\n2\nENTITIES\nxx\nLINE\n", "not a DXF drawing: line 5 should hold a group code"},
        {"0\nSECTION\n2\nENTITIES\n0\n", "not a DXF drawing: the group code in line 5 has no value"},
        {"0\nSECTION\n2000\nX\n", "not a DXF drawing: line 3 should hold a group code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(structure_fault(c.text), c.fault);
    }
}

TEST(StructureCheck, CountsThatDoNotMatchWhatFollows)
{
    // Code 90 declares 2 vertices, but three 10/20 pairs follow. The line reported is that of the
    // 0 before the entity's name, so 5 and not 6.
    const std::string lw =
        "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2\n10\n0\n20\n0\n10\n1\n20\n0\n10\n2\n20\n0\n0\nENDSEC\n";
    EXPECT_EQ(structure_fault(lw),
              "damaged drawing: LWPOLYLINE at line 5 holds more vertices (3) than it declares (2)");
    const std::string spline = "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n74\n1\n11\n0\n21\n0\n11\n1\n21\n0\n0\nENDSEC\n";
    EXPECT_EQ(structure_fault(spline),
              "damaged drawing: SPLINE at line 5 holds more fit points (2) than it declares (1)");
    EXPECT_EQ(structure_fault("0\nSECTION\n2\nENTITIES\n0\nSPLINE\n73\n-4\n"),
              "damaged drawing: a bad count in line 8");
}
