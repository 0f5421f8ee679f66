// The line scanner of vorlxrf: the keyword list and the symbols it finds on a line.
#include "scanner.h"

#include <gtest/gtest.h>

#include <set>

namespace vorl::xref {
namespace {

using Symbols = std::vector<std::string>;

TEST(XrefKeywords, ListHoldsExactlyTheLanguageWordsInByteOrder)
{
    const auto& list = keyword_list();
    // The count includes the repeated word, so adding or removing a keyword means changing this
    // number and the distinct count below together.
    ASSERT_EQ(list.size(), 148u);
    EXPECT_EQ(list.front(), "#");
    EXPECT_EQ(list.back(), "ZXR");
    // Less-or-equal, because the repeated PCH puts two equal neighbours in the list; a strict
    // comparison would fail there.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1], list[i]) << i;
    // The set compares the characters, not the addresses, so both copies of PCH fall together: 148
    // entries leave 147.
    const std::set<std::string_view> distinct(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), 147u); // PCH stands twice
    EXPECT_EQ(std::count(list.begin(), list.end(), "PCH"), 2);
    for (std::string_view word : list)
        EXPECT_TRUE(is_keyword(word)) << word;
}

TEST(XrefKeywords, OnlyExactUpperCaseWordsAreKeywords)
{
    for (std::string_view word : {"GTO", "BMILL", "CLAMP", "PL3", "ZXR", "#", "ABS", "PCH", "UNIT"})
        EXPECT_TRUE(is_keyword(word)) << word;
    // Near misses on all sides: another case (gto), a shorter word (GT), a longer one (GTOO). The
    // lookup does no upper-casing, so the scanner has to do it before asking.
    for (std::string_view word : {"GOTO", "PNOTE", "gto", "GT", "GTOO", "GET", "BMIL", "", "AAA", "ZZZ"})
        EXPECT_FALSE(is_keyword(word)) << word;
    // Text statements are keywords too, so the word itself is not reported as a symbol and the
    // line after it is skipped.
    for (std::string_view word : {"PNO", "PPR", "REM", "INS"}) {
        EXPECT_TRUE(is_text_statement(word)) << word;
        EXPECT_TRUE(is_keyword(word)) << word;
    }
    for (std::string_view word : {"PNT", "PPRX", "INT", "PN"})
        EXPECT_FALSE(is_text_statement(word)) << word;
}

struct LineCase {
    std::string text;
    Symbols symbols;
};

TEST(XrefScanner, SymbolsOfALine)
{
    // Symbols come in line order with repeats kept, so Q=Q+Q+Q gives four. A number ends where its
    // form ends: 1E5 is dropped, but the A in 1E5A makes the whole word a name. A quote is closed
    // by its own kind, a backslash shields the next character, and an open quote swallows the rest
    // of the line. The zero-byte row passes its length of 4, as the plain constructor would stop
    // at that byte.
    const std::vector<LineCase> cases = {
        {"GTO/P1\n", {"P1"}},
        {"GOTO/P1\n", {"GOTO", "P1"}},
        {"gto/p1\n", {"P1"}},
        {"P1=PNT/1,2,3\n", {"P1"}},
        // text statements: the rest of the line is text
        {"PPR/ ANY TEXT P1\n", {}},
        {"REM P1\n", {}},
        {"X=1 INS P1 P2\n", {"X"}},
        {"pno/ part 7\n", {}},
        {"PNOTE=1\n", {"PNOTE"}},
        // numbers
        {"X=2.5E3\n", {"X"}},
        {"Y=12e3+Z\n", {"Y", "Z"}},
        {"2X\n", {"2X"}},
        {"1E5A=3.5E\n", {"1E5A"}},
        {"2_a\n", {"2_A"}},
        {"7 8.25 1E10\n", {}},
        // comments and dollar signs
        {"$$ P1 P2\n", {}},
        {"P1=P2 $$ P3\n", {"P1", "P2"}},
        {"P1$P2\n", {"P1", "P2"}},
        {"P1 $\n", {"P1"}},
        // names cut to 8 characters, upper-cased
        {"ABCDEFGHIJ=1\n", {"ABCDEFGH"}},
        {"a_b=c9\n", {"A_B", "C9"}},
        {"GTOXXXXXX\n", {"GTOXXXXX"}},
        // quotes
        {"CALL 'P1 P2' P3\n", {"CALL", "P3"}},
        {"\"P1'P2\" P3\n", {"P3"}},
        {"'it''s' P1\n", {"P1"}},
        {"\"A\\\"B\" C\n", {"C"}},
        {"'P1 P2\n", {}},
        {"'P1\\", {}},
        {"P1 '", {"P1"}},
        // other characters, binary bytes and the end byte
        {"#P1,(P2)\n", {"P1", "P2"}},
        {"\xC4P1\xFF\x01P2\r\n", {"P1", "P2"}},
        {std::string("X\0Y\n", 4), {"X"}},
        {"", {}},
        {"\n", {}},
        {"Q=Q+Q+Q\n", {"Q", "Q", "Q", "Q"}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(line_symbols(c.text), c.symbols) << c.text;
}

TEST(XrefScanner, FormFeedsBecomeBlanksAndAreCounted)
{
    struct FeedCase {
        std::string text;
        std::string blanked;
        int feeds;
    };
    // One blank replaces one form feed, so the length and the columns after it hold: "A\f\fB"
    // stays 4 characters long and counts 2.
    const std::vector<FeedCase> cases = {
        {"\fP1\n", " P1\n", 1},
        {"A\f\fB", "A  B", 2},
        {"GTO/P1\n", "GTO/P1\n", 0},
    };
    // Taken by value, since take_form_feeds changes the text it is given and the table is const.
    for (FeedCase c : cases) {
        const std::string original = c.text;
        EXPECT_EQ(take_form_feeds(c.text), c.feeds) << original;
        EXPECT_EQ(c.text, c.blanked) << original;
    }
}

} // namespace
} // namespace vorl::xref
