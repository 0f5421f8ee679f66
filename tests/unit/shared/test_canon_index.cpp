// The canon's name index: every look-up answers the entry that the scan from word 1 finds.
#include "canon.h"

#include "error_reporter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace vorl {
namespace {

// What the scan from word 1 answers for every key, worked out from the canon's words alone in one
// walk: compare the name, step by the length byte of the type word, the first entry of a name wins.
std::vector<int> scan_answers(const Canon& canon)
{
    std::vector<int> first(0x10000, -1);
    int index = 1;
    while (index < canon.next_free()) {
        auto key = static_cast<Token>(canon.word(index));
        if (first[key] < 0)
            first[key] = index;
        int length = static_cast<std::uint16_t>(canon.word(index + 1)) & 0xFF;
        if (length < 2)
            break;
        index += length;
    }
    return first;
}

// Every key of the 16-bit range: the names of both cases, the generated names and the rest.
void expect_index_matches_scan(const Canon& canon)
{
    std::vector<int> expected = scan_answers(canon);
    int mismatches = 0;
    for (std::size_t key = 0; key <= 0xFFFF; ++key) {
        auto name = static_cast<Token>(key);
        bool same = canon.lookup(name) == expected[key];
        // The store's own scan, where it finds something (a miss walks the whole canon).
        if (expected[key] >= 0)
            same = same && canon.scan_lookup(name) == expected[key];
        if (!same) {
            ADD_FAILURE() << "key " << key << ": index " << canon.lookup(name) << ", scan " << expected[key];
            if (++mismatches == 5)
                return;
        }
    }
}

CanonEntry entry_of(Token name, Word type, int values, Real first)
{
    CanonEntry entry;
    entry.set_header(name, type);
    for (int n = 1; n <= values; ++n)
        entry.set_value(n, first + static_cast<Real>(n));
    return entry;
}

struct CanonIndex : ::testing::Test {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;

    CanonIndex() { errors.out = &console; }
};

TEST_F(CanonIndex, EmptyCanonFindsNothing)
{
    expect_index_matches_scan(canon);
    EXPECT_EQ(canon.lookup(0xD001), -1);
}

TEST_F(CanonIndex, StoresRedefinitionsAndOverflowKeepTheScansAnswers)
{
    // Points under upper-case names and generated names, circles, scalars stored again and a
    // scalar stored over a point, a doubly defined point, then entries until the canon is full.
    std::vector<Token> names;
    for (int i = 0; i < 600; ++i)
        names.push_back(static_cast<Token>((('A' + i % 26) + 128) * 256 + i / 26));
    for (int i = 0; i < 300; ++i)
        names.push_back(static_cast<Token>(0xE100 + i));
    int n = 0;
    for (Token name : names) {
        bool circle = n % 7 == 0;
        canon.store(
            entry_of(name, circle ? canon_type::circle : canon_type::point, circle ? 7 : 3, static_cast<Real>(n)), 0,
            errors);
        ++n;
    }
    const Token scalar = ('S' + 128) * 256 + 200;
    for (int round = 0; round < 3; ++round)
        canon.store(entry_of(scalar, canon_type::scalar, 1, static_cast<Real>(round)), 0, errors);
    canon.store(entry_of(names[1], canon_type::scalar, 1, 9.0f), 0, errors);
    EXPECT_FALSE(canon.store(entry_of(names[2], canon_type::point, 3, 5.0f), 0, errors));
    EXPECT_TRUE(canon.store(entry_of(names[2], canon_type::point, 3, 5.0f), canon_type::point, errors));
    expect_index_matches_scan(canon);

    // Matrices (26 words) under new names until the store refuses one; the refused names stay
    // unknown to both.
    int refused = 0;
    for (int i = 0; refused < 3; ++i) {
        auto name = static_cast<Token>(0xE100 + 300 + i);
        if (!canon.store(entry_of(name, canon_type::matrix, 12, 1.0f), 0, errors))
            ++refused;
    }
    EXPECT_NE(console.str().find("CANON OVERFLOW"), std::string::npos);
    EXPECT_GT(canon.next_free(), Canon::limit - 26);
    expect_index_matches_scan(canon);
}

TEST_F(CanonIndex, RecordReadBackWithARepeatedNameFindsTheFirstEntry)
{
    // Two points named P1 (0xD001) in one record, a vector V1 between them: the scan meets the
    // first P1 at word 1, so that is the entry a look-up gives.
    std::vector<std::int16_t> record = {
        // clang-format off
        25,
        static_cast<std::int16_t>(0xD001), 0x0008, 0, 0, 0, 0, 0, 0,
        static_cast<std::int16_t>(0xD601), 0x0308, 0, 0, 0, 0, 0, 0,
        static_cast<std::int16_t>(0xD001), 0x0008, 0, 0, 0, 0, 0, 0,
        0,
        // clang-format on
    };
    std::string message;
    ASSERT_TRUE(canon.load_canon_record(record, message)) << message;
    EXPECT_EQ(canon.lookup(0xD001), 1);
    EXPECT_EQ(canon.lookup(0xD601), 9);
    expect_index_matches_scan(canon);

    // A refused record leaves the canon and its index as they were.
    std::vector<std::int16_t> truncated = {40, static_cast<std::int16_t>(0xD002), 0x0008};
    EXPECT_FALSE(canon.load_canon_record(truncated, message));
    EXPECT_EQ(canon.lookup(0xD002), -1);
    EXPECT_EQ(canon.lookup(0xD001), 1);

    // A second record replaces the first: names of the first that it lacks are gone.
    std::vector<std::int16_t> other = {9, static_cast<std::int16_t>(0xD002), 0x0008, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(canon.load_canon_record(other, message)) << message;
    EXPECT_EQ(canon.lookup(0xD001), -1);
    EXPECT_EQ(canon.lookup(0xD002), 1);
    expect_index_matches_scan(canon);
}

} // namespace
} // namespace vorl
