/*
 * Runs small DXF texts, built as strings, through check_structure and compares the fault it
 * returns, where an empty string means the drawing passed. The check also works on its two
 * arguments: it can shorten the text in place, and it fills a DrawingText with marks and warnings.
 * Cases that need only the fault go through one helper; those about cut lines, the end of the
 * drawing and elevation call the check directly and then look at the text, the marks or the
 * warnings. Line numbers in the expected faults count from 1, with group codes on odd lines and
 * values on even ones.
 */
#include "drawing_reader.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorl::drawing;

namespace {
// Takes the text by value because check_structure may edit its argument; the callers' constants
// stay as they are, and the edited copy is dropped with the marks and warnings.
std::string structure_fault(std::string text)
{
    DrawingText checked;
    return check_structure(text, checked);
}

const std::string good = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n";
} // namespace

TEST(StructureCheck, ASoundDrawingPasses)
{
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
    // The two texts with a zero byte give their length (22 and 12), since a string built from the
    // bare literal would end before that byte and the case would test something else.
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

TEST(StructureCheck, NumberFieldsHoldDecimalNumbers)
{
    const auto line_value = [](const std::string& x) {
        return "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n" + x + "\n20\n0\n0\nENDSEC\n";
    };
    // Several of these, such as nan, inf and 0x1p3, are numbers to strtod, so a check that only
    // asked that function would let them through. 1e400 has a sound form but is beyond the range
    // of a double.
    for (const char* bad :
         {"nan", "inf", "-inf", "", "  ", "0x1p3", "12abc", "1e", "1e400", ".", "-", "1.2.3", "1,5"}) {
        SCOPED_TRACE(bad);
        std::string shown = bad;
        // The fault quotes the value without its padding, so two blanks are shown as an empty pair
        // of quotes.
        if (shown == "  ")
            shown = "";
        EXPECT_EQ(structure_fault(line_value(bad)),
                  "damaged drawing: line 10 should hold a decimal number, not '" + shown + "'");
    }
    for (const char* sound : {"12", "-12.5", "+0.5", ".5", "5.", "1.5E+03", "  7.25  ", "1e-300", "-0"}) {
        SCOPED_TRACE(sound);
        EXPECT_EQ(structure_fault(line_value(sound)), "");
    }
    // A whole-number field takes no point, and says which it wanted.
    EXPECT_EQ(structure_fault("0\nSECTION\n2\nENTITIES\n0\nLINE\n62\n1.0\n0\nENDSEC\n"),
              "damaged drawing: line 8 should hold a whole number, not '1.0'");
}

TEST(StructureCheck, LongLinesAreCutOrRefused)
{
    const std::string head = "0\nSECTION\n2\nENTITIES\n0\nMTEXT\n8\n0\n1\n";
    const std::string tail = "\n0\nENDSEC\n0\nEOF\n";
    std::string text = head + std::string(5000, 'x') + tail;
    DrawingText checked;
    ASSERT_EQ(check_structure(text, checked), "");
    // The ignored text is cut to what the library reads; everything else stays as it was.
    EXPECT_EQ(text, head + std::string(longest_library_line, 'x') + tail);
    // One mark for each 0 code: SECTION, MTEXT, ENDSEC and EOF.
    ASSERT_EQ(checked.marks.size(), 4u);
    EXPECT_EQ(checked.marks[1].line, 5u);
    EXPECT_EQ(text.substr(checked.marks[1].begin, checked.marks[1].end - checked.marks[1].begin), "MTEXT\n");
    // ENDSEC comes after the line that was cut, so this holds only when the marks' offsets count
    // in the shortened text and not in the text as it was passed.
    EXPECT_EQ(text.substr(checked.marks[2].begin, checked.marks[2].end - checked.marks[2].begin), "ENDSEC\n");

    // One character over the limit. Names and numbers are refused where the MTEXT's text was cut.
    const std::string layer = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n" + std::string(1001, 'L') + "\n0\nENDSEC\n";
    EXPECT_EQ(structure_fault(layer), "line 8 holds a layer name longer than 1000 characters");
    const std::string block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n" + std::string(3000, 'B') + "\n0\nENDSEC\n";
    EXPECT_EQ(structure_fault(block), "line 8 holds a name longer than 1000 characters");
    const std::string number = "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n" + std::string(1200, '1') + "\n0\nENDSEC\n";
    EXPECT_EQ(structure_fault(number), "line 8 holds a number longer than 1000 characters");
    // Padding before a group code is accepted elsewhere, but not at this length.
    const std::string code = "0\nSECTION\n" + std::string(1200, ' ') + "2\nENTITIES\n";
    EXPECT_EQ(structure_fault(code), "not a DXF drawing: line 3 should hold a group code");
    // Exactly the longest line passes whole.
    std::string edge = head + std::string(longest_library_line, 'y') + tail;
    const std::string before = edge;
    ASSERT_EQ(check_structure(edge, checked), "");
    EXPECT_EQ(edge, before);
}

TEST(StructureCheck, TheDrawingEndsAtEof)
{
    std::string text = good + "999\nafter the end\n";
    DrawingText checked;
    ASSERT_EQ(check_structure(text, checked), "");
    EXPECT_EQ(text, good);
    ASSERT_EQ(checked.warnings.size(), 1u);
    EXPECT_EQ(checked.warnings[0], "the drawing goes on after its end (EOF at line 19): the rest is ignored");
    // Even what would be a fault after EOF is not read; blank lines after it are no warning.
    text = good + "garbage\n";
    // Starts from an empty DrawingText, so the one warning counted below can only come from this
    // call.
    checked = {};
    EXPECT_EQ(check_structure(text, checked), "");
    EXPECT_EQ(checked.warnings.size(), 1u);
    text = good + "\n\r\n  \n";
    checked = {};
    EXPECT_EQ(check_structure(text, checked), "");
    EXPECT_TRUE(checked.warnings.empty());
    // A last line without its line feed is read as well.
    text = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF";
    EXPECT_EQ(check_structure(text, checked), "");
}

TEST(StructureCheck, AnElevatedPolylineIsMarked)
{
    // Six 0 codes in order: SECTION, POLYLINE, VERTEX, POLYLINE, SEQEND, ENDSEC. The indexes into
    // the marks below follow this order.
    std::string text = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n10\n0\n20\n0\n30\n5.0\n0\nVERTEX\n10\n1\n20\n0\n30\n"
                       "0\n0\nPOLYLINE\n30\n0.0\n0\nSEQEND\n0\nENDSEC\n";
    DrawingText checked;
    ASSERT_EQ(check_structure(text, checked), "");
    ASSERT_EQ(checked.marks.size(), 6u);
    EXPECT_TRUE(checked.marks[1].elevated);
    EXPECT_FALSE(checked.marks[2].elevated); // the VERTEX's own z is not an elevation
    // This POLYLINE has a code 30 too, but its value is 0.0: the value decides, not the presence
    // of the code.
    EXPECT_FALSE(checked.marks[3].elevated);
}
