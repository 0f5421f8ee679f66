// The symbol table of vorlxrf: byte order, references in order, and the block accounting.
#include "symbol_table.h"

#include <gtest/gtest.h>

namespace vorl::xref {
namespace {

using Lines = std::vector<LineNumber>;

std::vector<std::string> names_in_order(const SymbolTable& table)
{
    std::vector<std::string> names;
    table.for_each([&](const std::string& name, const Lines&) { names.push_back(name); });
    return names;
}

TEST(XrefSymbolTable, SymbolsComeOutInByteOrderOfTheirNames)
{
    SymbolTable table;
    for (const char* name : {"_X", "P2", "A", "2X", "AB", "P10", "Z", "A1"})
        ASSERT_TRUE(table.add(name, 1).ok());
    // digits before capitals before "_"; a name before its longer extensions
    EXPECT_EQ(names_in_order(table), (std::vector<std::string>{"2X", "A", "A1", "AB", "P10", "P2", "Z", "_X"}));
}

TEST(XrefSymbolTable, EveryOccurrenceAppendsItsLineInOrder)
{
    SymbolTable table;
    for (LineNumber line : {3, 7, 7, 7, 9, 70000, 1000000})
        ASSERT_TRUE(table.add("Q", line).ok());
    ASSERT_TRUE(table.add("P1", 5).ok());
    EXPECT_EQ(table.size(), 2u);
    ASSERT_NE(table.references("Q"), nullptr);
    EXPECT_EQ(*table.references("Q"), (Lines{3, 7, 7, 7, 9, 70000, 1000000}));
    EXPECT_EQ(*table.references("P1"), (Lines{5}));
    EXPECT_EQ(table.references("P2"), nullptr);
}

TEST(XrefBlockStore, RequestsFillBlocksOf510Bytes)
{
    BlockStore store;
    EXPECT_EQ(store.blocks(), 0u);
    EXPECT_TRUE(store.take(510).ok());
    EXPECT_EQ(store.blocks(), 1u);
    EXPECT_EQ(store.room_left(), 0);
    EXPECT_TRUE(store.take(1).ok());
    EXPECT_EQ(store.blocks(), 2u);
    EXPECT_EQ(store.room_left(), 509);
    // a request larger than the rest of the block starts a new one; the rest stays unused
    EXPECT_TRUE(store.take(500).ok());
    EXPECT_EQ(store.room_left(), 9);
    EXPECT_TRUE(store.take(10).ok());
    EXPECT_EQ(store.blocks(), 3u);
    EXPECT_EQ(store.room_left(), 500);

    StorageResult too_large = store.take(511);
    EXPECT_EQ(too_large.outcome, Storage::too_large);
    EXPECT_EQ(too_large.request, 511);
    EXPECT_EQ(store.blocks(), 3u);

    store.release_all();
    EXPECT_EQ(store.blocks(), 0u);
    EXPECT_EQ(store.room_left(), 0);
}

TEST(XrefBlockStore, TheBlockLimitExhaustsTheStore)
{
    BlockStore store(2);
    EXPECT_TRUE(store.take(300).ok());
    EXPECT_TRUE(store.take(300).ok());
    EXPECT_EQ(store.take(300).outcome, Storage::exhausted);
    EXPECT_TRUE(store.take(210).ok()); // still fits the rest of the second block
    store.release_all();
    EXPECT_TRUE(store.take(300).ok());
}

TEST(XrefSymbolTable, NodeNameAndReferenceRequests)
{
    SymbolTable table;
    // a new symbol: node 10, name "P1" with its end byte 3, first reference 4
    ASSERT_TRUE(table.add("P1", 1).ok());
    EXPECT_EQ(table.store().room_left(), 510 - 17);
    ASSERT_TRUE(table.add("P1", 2).ok());
    EXPECT_EQ(table.store().room_left(), 510 - 21);
    ASSERT_TRUE(table.add("ABCDEFGH", 2).ok()); // 10 + 9 + 4
    EXPECT_EQ(table.store().room_left(), 510 - 44);
}

TEST(XrefSymbolTable, ReferencesSpillIntoANewBlock)
{
    SymbolTable table;
    // "A" takes 10 + 2 + 4 = 16 bytes; 123 more references take 492, leaving 2
    for (LineNumber line = 1; line <= 124; ++line)
        ASSERT_TRUE(table.add("A", line).ok());
    EXPECT_EQ(table.store().blocks(), 1u);
    EXPECT_EQ(table.store().room_left(), 2);
    ASSERT_TRUE(table.add("A", 125).ok());
    EXPECT_EQ(table.store().blocks(), 2u);
    EXPECT_EQ(table.store().room_left(), 506);
    EXPECT_EQ(table.references("A")->size(), 125u);
}

TEST(XrefSymbolTable, ExhaustedStorageLeavesTheTableAsItWas)
{
    SymbolTable table(1);
    // names of 4 characters take 10 + 5 + 4 = 19 bytes: 26 of them fill 494 of the 510 bytes;
    // the 27th gets its node and name (509) but not its reference
    for (int i = 0; i < 26; ++i) {
        std::string name = "S" + std::to_string(100 + i);
        ASSERT_TRUE(table.add(name, i + 1).ok()) << name;
    }
    StorageResult result = table.add("S126", 27);
    EXPECT_EQ(result.outcome, Storage::exhausted);
    EXPECT_EQ(table.size(), 26u);
    EXPECT_EQ(table.references("S126"), nullptr);
    EXPECT_EQ(table.add("S100", 28).outcome, Storage::exhausted);
    EXPECT_EQ(*table.references("S100"), (Lines{1}));
}

TEST(XrefSymbolTable, ANameLargerThanABlockIsRefused)
{
    SymbolTable table;
    StorageResult result = table.add(std::string(600, 'N'), 1);
    EXPECT_EQ(result.outcome, Storage::too_large);
    EXPECT_EQ(result.request, 601);
    EXPECT_EQ(table.size(), 0u);
}

TEST(XrefSymbolTable, ClearingGivesEveryBlockBack)
{
    SymbolTable table;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(table.add("N" + std::to_string(i), i).ok());
    EXPECT_GT(table.store().blocks(), 1u);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.store().blocks(), 0u);
    EXPECT_TRUE(names_in_order(table).empty());
}

} // namespace
} // namespace vorl::xref
