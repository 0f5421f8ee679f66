/*
 * Checks how NameBook hands out names made of a letter and a number from 1 to 255. A family that
 * has used up its letter moves on to the next one that is neither taken nor the own letter of
 * another family, and gets an empty name when none is left. choose() changes the starting letters
 * before names are taken and answers with an empty string when it accepts the text.
 */
#include "names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vorl::dxf;

TEST(NameBook, EachFamilyCountsFromOneInItsLetter)
{
    NameBook book;
    EXPECT_EQ(book.take(Family::point), "P1");
    EXPECT_EQ(book.take(Family::point), "P2");
    EXPECT_EQ(book.take(Family::line), "L1");
    EXPECT_EQ(book.take(Family::circle), "C1");
    EXPECT_EQ(book.take(Family::spline), "S1");
}

TEST(NameBook, AFamilyThatRunsOutTakesTheNextFreeLetter)
{
    NameBook book;
    for (int i = 1; i <= 255; ++i)
        ASSERT_EQ(book.take(Family::point), "P" + std::to_string(i));
    EXPECT_EQ(book.take(Family::point), "Q1");
    // R is free; S belongs to the splines, so after R comes T.
    for (int i = 2; i <= 255; ++i)
        book.take(Family::point);
    EXPECT_EQ(book.take(Family::point), "R1");
    for (int i = 2; i <= 255; ++i)
        book.take(Family::point);
    EXPECT_EQ(book.take(Family::point), "T1");
}

TEST(NameBook, EveryLetterUsedUpEndsTheNames)
{
    NameBook book;
    std::set<std::string> names;
    std::string name;
    // The empty name ends the loop, and the set fails the test as soon as a name comes twice.
    while (!(name = book.take(Family::line)).empty())
        ASSERT_TRUE(names.insert(name).second) << name;
    // The line family's own letter and the 22 letters no family starts with.
    EXPECT_EQ(names.size(), 23u * 255u);
    EXPECT_EQ(book.take(Family::line), "");
    // The other families keep their own letters.
    EXPECT_EQ(book.take(Family::point), "P1");
    EXPECT_EQ(book.take(Family::spline), "S1");
}

TEST(NameBook, ChosenLetters)
{
    NameBook book;
    EXPECT_EQ(book.choose("P=A,L=K"), "");
    EXPECT_EQ(book.take(Family::point), "A1");
    EXPECT_EQ(book.take(Family::line), "K1");
    EXPECT_EQ(book.take(Family::circle), "C1");
    // In turn: an unknown family, a small letter, two letters, no letter, a letter that belongs to
    // the lines, and one letter for two families. The last text starts with a valid "P=A", yet
    // points still begin at P1, so a refused text changes nothing.
    const char* wrong[] = {"X=A", "P=a", "P=AB", "P", "P=L", "P=A,S=A"};
    for (const char* spec : wrong) {
        NameBook other;
        EXPECT_NE(other.choose(spec), "") << spec;
        EXPECT_EQ(other.take(Family::point), "P1") << spec;
    }
}
