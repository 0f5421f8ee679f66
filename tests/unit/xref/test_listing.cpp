// The listing file of vorlxrf: header clock, pages, source lines with and without -n, symbol lines.
#include "listing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace vorl::xref {
namespace {

// The tm structure counts years from 1900 and months from 0, so 2001 and 9 become 101 and 8. The
// weekday, day of the year and daylight saving flag stay zero.
std::tm make_tm(int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

TEST(XrefHeader, DateAndTimeWithBlankLeadingZeros)
{
    struct ClockCase {
        std::tm when;
        std::string date;
        std::string time;
    };
    // Month and hour are padded with a blank, but day, minute and second with a zero. The year
    // keeps its last two digits, so 2000 gives 00 and 2099 gives 99.
    const std::vector<ClockCase> cases = {
        {make_tm(2001, 9, 9, 1, 46, 40), " 9-09-01", " 1:46:40"},
        {make_tm(2099, 12, 25, 23, 5, 9), "12-25-99", "23:05:09"},
        {make_tm(2000, 1, 1, 0, 0, 0), " 1-01-00", " 0:00:00"},
        {make_tm(1987, 10, 31, 10, 59, 7), "10-31-87", "10:59:07"},
    };
    for (const ClockCase& c : cases) {
        EXPECT_EQ(header_date(c.when), c.date);
        EXPECT_EQ(header_time(c.when), c.time);
    }
}

TEST(XrefHeader, ClockFollowsSourceDateEpoch)
{
    const char* saved = std::getenv("SOURCE_DATE_EPOCH");
    // The value is copied because the setenv calls below may invalidate the pointer from getenv.
    // Afterwards the pointer serves only to tell whether the variable was set.
    const std::string kept = saved ? saved : "";
    // 1000000000 seconds: 2001-09-09 01:46:40 UTC
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    std::tm when = header_clock();
    // 101 is 2001 less 1900, and month 8 is September. The hour checked below is the UTC one, so
    // the result must not depend on the time zone of the machine.
    EXPECT_EQ(when.tm_year, 101);
    EXPECT_EQ(when.tm_mon, 8);
    EXPECT_EQ(when.tm_mday, 9);
    EXPECT_EQ(when.tm_hour, 1);
    EXPECT_EQ(when.tm_min, 46);
    EXPECT_EQ(when.tm_sec, 40);
    // The line ends with a blank after the colon, ready for the page number to be appended.
    EXPECT_EQ(second_header_line(when), "  Date:  9-09-01   Time:  1:46:40\t\t\t\tPage: ");
    // 86399: the last second of 1970-01-01
    setenv("SOURCE_DATE_EPOCH", "86399", 1);
    when = header_clock();
    EXPECT_EQ(header_date(when) + " " + header_time(when), " 1-01-70 23:59:59");
    // Puts the environment back for later tests in the same process; a variable that was unset is
    // removed, not left empty. The checks above are non-fatal, so this step is reached even when
    // one of them fails.
    if (saved)
        setenv("SOURCE_DATE_EPOCH", kept.c_str(), 1);
    else
        unsetenv("SOURCE_DATE_EPOCH");
}

TEST(XrefHeader, FirstHeaderNamesTheFile)
{
    EXPECT_EQ(first_header_line("part.src"), "  VORL Cross Reference of: part.src");
}

// The listing writes into the shared stream, so a test reads its result from there and empties the
// stream when it wants to look at one part alone.
class XrefListing : public ::testing::Test {
protected:
    std::ostringstream out;
    std::string header = "H1\nH2 ";

    // Sets short headers but starts no page, so a test that wants headers in its output must call
    // start_page itself. The blank ending the second header separates it from the page number.
    Listing make(bool narrow)
    {
        Listing listing(out, narrow);
        listing.set_headers("H1", "H2 ");
        return listing;
    }
};

TEST_F(XrefListing, PagesBeginWithHeadersAndAllButTheFirstWithAFormFeed)
{
    Listing listing = make(false);
    listing.start_page();
    listing.list_source_line(1, "GTO/P1\n");
    listing.start_page();
    EXPECT_EQ(listing.page_number(), 2);
    // The two header lines and the blank line after them do not count towards the page, and a new
    // page starts the count again.
    EXPECT_EQ(listing.lines_on_page(), 0);
    EXPECT_EQ(out.str(), "H1\nH2 1\n\n"
                         "   1:\tGTO/P1\n"
                         "\fH1\nH2 2\n\n");
}

TEST_F(XrefListing, APageHoldsSixtyLines)
{
    Listing listing = make(false);
    listing.start_page();
    std::string expected = "H1\nH2 1\n\n";
    for (int line = 1; line <= 121; ++line) {
        listing.list_source_line(line, "X\n");
        if (line == 61)
            expected += "\fH1\nH2 2\n\n";
        if (line == 121)
            expected += "\fH1\nH2 3\n\n";
        // Builds the padding to four columns by hand: three blanks before 9, two before 10 and one
        // before 100.
        expected += (line < 10 ? "   " : line < 100 ? "  " : " ") + std::to_string(line) + ":\tX\n";
    }
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(listing.page_number(), 3);
    EXPECT_EQ(listing.lines_on_page(), 1);
}

TEST_F(XrefListing, SourceLinesAsRead)
{
    struct SourceCase {
        LineNumber number;
        std::string text;
        std::string listed;
    };
    // The number is right-aligned in four columns and pushes the text along when it is longer, as
    // 12345 does. Without the narrow option, tabs and long lines pass through unchanged.
    const std::vector<SourceCase> cases = {
        {7, "GTO/P1\n", "   7:\tGTO/P1\n"},
        {1234, "\tA\tB\n", "1234:\t\tA\tB\n"},
        {12345, "X\n", "12345:\tX\n"},
        // a piece of a long line, or a last line without its newline, still ends the line
        {3, "NO NEWLINE", "   3:\tNO NEWLINE\n"},
        {4, "\n", "   4:\t\n"},
        {5, std::string(100, 'A') + "\n", "   5:\t" + std::string(100, 'A') + "\n"},
    };
    for (const SourceCase& c : cases) {
        // Emptying the stream and making a new listing keep text and line counts from passing from
        // one case to the next.
        out.str("");
        Listing listing = make(false);
        listing.list_source_line(c.number, c.text);
        // no page was started: the first line of a fresh listing only counts
        EXPECT_EQ(out.str(), c.listed) << c.text;
    }
}

TEST(XrefTabs, ExpandToTheNextMultipleOfEight)
{
    // After seven characters a tab gives one blank, but after eight it gives eight, since it must
    // move on at least one column. Columns count from the start of the text alone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A\tB", "A       B"},          {"\tX", "        X"},
        {"1234567\tX", "1234567 X"},    {"12345678\tX", "12345678        X"},
        {"\t\t", std::string(16, ' ')}, {"NO TABS", "NO TABS"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(expand_tabs(text), expanded) << text;
}

TEST_F(XrefListing, NarrowLinesWrapAfterSeventyCharacters)
{
    struct NarrowCase {
        std::string text;
        std::string listed;
        int lines;
    };
    const std::string a69(69, 'A'), a70(70, 'A'), a75 = std::string(70, 'B') + "CDEFG";
    // Tabs are expanded before the line is cut: 64 + 8 + 3 = 75 characters leave six of the blanks
    // on the first line and two on the second. A text of exactly 70 characters still gets a
    // continuation line, holding only a tab, and that line counts too.
    const std::vector<NarrowCase> cases = {
        {"G\tX\n", "  12:\tG       X\n", 1},
        {a69 + "\n", "  12:\t" + a69 + "\n", 1},
        {a70 + "\n", "  12:\t" + a70 + "\n\t\n", 2},
        {a75 + "\n", "  12:\t" + std::string(70, 'B') + "\n\tCDEFG\n", 2},
        // a tab at column 64 expands to 8 blanks: 67 characters grow to 75
        {std::string(64, 'C') + "\tXYZ\n", "  12:\t" + std::string(64, 'C') + "      \n\t  XYZ\n", 2},
    };
    for (const NarrowCase& c : cases) {
        out.str("");
        Listing listing = make(true);
        listing.list_source_line(12, c.text);
        EXPECT_EQ(out.str(), c.listed) << c.text;
        EXPECT_EQ(listing.lines_on_page(), c.lines) << c.text;
    }
}

TEST_F(XrefListing, NarrowContinuationMayStartAPage)
{
    Listing listing = make(true);
    listing.start_page();
    // Leaves room for one more line, so the first piece of the next source line is the 60th and
    // its continuation the 61st.
    for (int line = 1; line <= 59; ++line)
        listing.list_source_line(line, "X\n");
    // Drops the first 59 lines from the text only; the listing keeps its own count, which is what
    // forces the page break below.
    out.str("");
    listing.list_source_line(60, std::string(75, 'W') + "\n");
    EXPECT_EQ(out.str(), "  60:\t" + std::string(70, 'W') + "\n\fH1\nH2 2\n\n\tWWWWW\n");
    EXPECT_EQ(listing.lines_on_page(), 1);
}

TEST_F(XrefListing, SymbolLinesHoldTwelveNumbersInFiveColumns)
{
    struct SymbolCase {
        std::string name;
        std::vector<LineNumber> lines;
        std::string listed;
    };
    // The name fills twelve columns and each number is right-aligned in five, so a lone 1 ends at
    // column 17. A thirteenth number moves to a new line with the name columns blank. Numbers are
    // listed as given: repeated ones stay, and 5 may follow 1000000.
    const std::vector<SymbolCase> cases = {
        {"P1", {1, 2, 7}, "P1              1    2    7\n"},
        {"Q", {7, 7, 7}, "Q               7    7    7\n"},
        {"ABCDEFGH", {9999}, "ABCDEFGH     9999\n"},
        {"S",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         "S               1    2    3    4    5    6    7    8    9   10   11   12\n"},
        {"T",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
         "T               1    2    3    4    5    6    7    8    9   10   11   12\n"
         "               13\n"},
        // numbers of five digits and more keep a blank before them
        {"W", {10000, 70000, 1000000, 5}, "W            10000 70000 1000000    5\n"},
    };
    for (const SymbolCase& c : cases) {
        out.str("");
        Listing listing = make(false);
        listing.list_symbol(c.name, c.lines);
        EXPECT_EQ(out.str(), c.listed) << c.name;
    }
}

TEST_F(XrefListing, CrossReferenceInOrderWithContinuationLinesCounted)
{
    SymbolTable table;
    for (LineNumber line = 1; line <= 25; ++line)
        ASSERT_TRUE(table.add("B", line).ok());
    // A is added after B but must be listed first, which shows that the order is by name and not
    // by insertion.
    ASSERT_TRUE(table.add("A", 4).ok());
    Listing listing = make(false);
    listing.list_cross_reference(table);
    const std::string expected = "A               4\n"
                                 "B               1    2    3    4    5    6    7    8    9   10   11   12\n"
                                 "               13   14   15   16   17   18   19   20   21   22   23   24\n"
                                 "               25\n";
    EXPECT_EQ(out.str(), expected);
    // One line for A and three for B, whose 25 numbers split into 12, 12 and 1. Continuation lines
    // have to count, or a page could grow beyond its limit.
    EXPECT_EQ(listing.lines_on_page(), 4);
}

} // namespace
} // namespace vorl::xref
