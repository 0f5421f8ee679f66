/*
 * Checks how a statement becomes source lines of at most 72 columns, continued or cut, and how a
 * list of statements becomes one text or an error message.
 */
#include "statement_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace vorl::dxf;

TEST(SourceLines, AShortStatementIsOneLine)
{
    EXPECT_EQ(source_lines({"LIN/L1=P1,P2"}), std::vector<std::string>{"LIN/L1=P1,P2"});
}

TEST(SourceLines, ALongStatementBreaksAfterACommaWithinColumn72)
{
    // 18 characters and 24 points of 5 each make 138, too long for one line.
    std::string text = "SPL/S1=TGT,1,0,0,0";
    for (int i = 2; i <= 25; ++i)
        text += ",P" + std::to_string(i + 100);
    const std::vector<std::string> lines = source_lines({text});
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 72u) << lines[i];
        std::string part = lines[i];
        // A continued line ends in a comma and then the "&", so no name or number is split.
        if (i + 1 < lines.size()) {
            ASSERT_EQ(part.back(), '&');
            part.pop_back();
            EXPECT_EQ(part.back(), ',');
        }
        if (i > 0) {
            ASSERT_EQ(part.substr(0, 3), "   ");
            part.erase(0, 3);
        }
        joined += part;
    }
    EXPECT_EQ(joined, text);
}

TEST(SourceLines, OverTheStatementLimitIsRefused)
{
    std::string text = "SPL/S1=0,0";
    // From 10 characters in steps of 10 this stops at exactly 260, just over the limit.
    while (text.size() < 260)
        text += ",12345.678";
    EXPECT_TRUE(source_lines({text}).empty());
    std::string written;
    EXPECT_EQ(statements_text({{"PNT/P1=1,2"}, {text}}, written), "a statement longer than 256 characters: " + text);
    written.clear();
    EXPECT_EQ(statements_text({{"PNT/P1=1,2"}, {"FIN"}}, written), "");
    EXPECT_EQ(written, "PNT/P1=1,2\nFIN\n");
}

TEST(SourceLines, ATextStatementIsCutAtColumn72)
{
    // Of these 105 characters the 33 past column 72 are dropped, not continued.
    const std::string rem = "REM/ " + std::string(100, 'X');
    EXPECT_EQ(source_lines({rem, true}), std::vector<std::string>{rem.substr(0, 72)});
}
