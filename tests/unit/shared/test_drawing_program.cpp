// The remark that tells a part program made from a drawing from one written by hand.
#include "drawing_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how a drawing's path becomes an upper-case title without directories, how the remark is
// built on that title, and how a program's first two lines show whether it was made from the
// drawing.
TEST(DrawingProgram, TitleAndRemark)
{
    EXPECT_EQ(vorl::drawing_title("parts/Plate.Rev2.dxf"), "PLATE.REV2.DXF");
    EXPECT_EQ(vorl::drawing_title("plate.dxf"), "PLATE.DXF");
    // The extension counts towards the limit: 70 letters and .dxf make 74 characters, of which the
    // first 60 remain.
    EXPECT_EQ(vorl::drawing_title(std::string(70, 'a') + ".dxf"), std::string(60, 'A'));
    EXPECT_EQ(vorl::geometry_remark("../parts/plate.dxf"), "REM/ GEOMETRY OF PLATE.DXF");
}

struct MarkCase {
    std::string first, second, drawing;
    bool made;
};

TEST(DrawingProgram, MadeFromThisDrawing)
{
    // The remark counts on the first line, or on the second after a PNO/ line, but not after an
    // empty one. It must match to its end.
    const MarkCase cases[] = {
        {"PNO/ PLATE.DXF", "REM/ GEOMETRY OF PLATE.DXF", "plate.dxf", true},     // a whole program
        {"REM/ GEOMETRY OF PLATE.DXF", "PNT/P1=0,0,0", "parts/plate.dxf", true}, // statements to GET
        {"PNO/ PLATE.DXF", "REM/ GEOMETRY OF PLATE.DXF", "plate.v2.dxf", false}, // another drawing
        {"PNO/ OLD", "REM/ a plate by hand", "plate.dxf", false},
        {"REM/ GEOMETRY OF PLATE.DXF", "", "Plate.DXF", true},
        {"PNO/ X", "PNO/ Y", "plate.dxf", false},
        {"", "REM/ GEOMETRY OF PLATE.DXF", "plate.dxf", false},
        {"REM/ GEOMETRY OF PLATE.DXF AND MORE", "", "plate.dxf", false},
    };
    for (const MarkCase& c : cases)
        EXPECT_EQ(vorl::made_from_drawing(c.first, c.second, c.drawing), c.made) << c.first << " / " << c.second;
}

} // namespace
