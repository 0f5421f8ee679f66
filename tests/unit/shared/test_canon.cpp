// The canon store: placement, look-up, redefinition, spline fetches, overflow and the data record.
#include "canon.h"

#include "error_reporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace vorl {
namespace {

constexpr Token P1 = 0xD001; // ('P' + 128) * 256 + 1
constexpr Token P2 = 0xD002;
constexpr Token S1 = 0xD301; // ('S' + 128) * 256 + 1
constexpr Token S2 = 0xD302;
constexpr Token K1 = 0xCB01; // ('K' + 128) * 256 + 1

// Values are numbered from 1 and go in as REALs of two words each, behind the name and type words.
// The low byte of the type is the length of the entry. It is not worked out from the list, so the
// caller must make them agree: ten values need 2 + 10 * 2 = 22 = 0x16.
CanonEntry make_entry(Token name, Word type, std::initializer_list<Real> values)
{
    CanonEntry entry;
    entry.set_header(name, type);
    int n = 1;
    for (Real v : values)
        entry.set_value(n++, v);
    return entry;
}

CanonEntry point(Token name, Real x, Real y, Real z) { return make_entry(name, 0x0008, {x, y, z}); }

// A spline of two points: 0x0500 + 10 * 2 + 2.
CanonEntry spline(Token name) { return make_entry(name, 0x0516, {0, 0, 1, 0, 10, 10, 0, 1, 0, 0}); }

// Each test gets a new canon and a new reporter, so error numbers start again at 1. The stream is
// declared before the reporter that points to it and is therefore destroyed after it.
struct CanonFixture : ::testing::Test {
    Canon canon;
    std::ostringstream console;
    ErrorReporter errors;

    CanonFixture() { errors.out = &console; }

    // A value the canon does not give becomes -999, so a failed read shows up as a difference in
    // the compared vector instead of an access to an empty optional.
    std::vector<Real> values_at(int index, int count) const
    {
        std::vector<Real> result;
        for (int n = 1; n <= count; ++n)
            result.push_back(canon.value(index, n).value_or(-999.0f));
        return result;
    }
};

TEST(CanonWords, RealsKeepTheirLowHalfFirst)
{
    // 0.1 as a REAL is 0x3DCCCCCD; 1.5 is 0x3FC00000.
    Word low = 0, high = 0;
    real_to_words(0.1f, low, high);
    EXPECT_EQ(static_cast<std::uint16_t>(low), 0xCCCD);
    EXPECT_EQ(static_cast<std::uint16_t>(high), 0x3DCC);
    real_to_words(1.5f, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(static_cast<std::uint16_t>(high), 0x3FC0);
    EXPECT_EQ(real_from_words(static_cast<Word>(0xCCCD), static_cast<Word>(0x3DCC)), 0.1f);
}

TEST_F(CanonFixture, StartsEmptyAndFirstEntryLandsAtIndexOne)
{
    EXPECT_EQ(canon.next_free(), -1);
    EXPECT_FALSE(canon.has_entries());
    EXPECT_EQ(canon.lookup(P1), -1);

    ASSERT_TRUE(canon.store(point(P1, 1, 2, 3), 0, errors));
    EXPECT_EQ(canon.next_free(), 9); // 1 + L, L = 8
    EXPECT_EQ(canon.lookup(P1), 1);
    EXPECT_EQ(static_cast<Token>(canon.word(1)), P1);
    EXPECT_EQ(canon.word(2), 0x0008);
    EXPECT_EQ(values_at(1, 3), (std::vector<Real>{1, 2, 3}));
    EXPECT_TRUE(console.str().empty());
}

TEST_F(CanonFixture, LookUpStepsByEntryLength)
{
    // The spline takes words 1 to 22, the scalar 23 to 26 and the point 27 to 34, which leaves
    // word 35 free.
    canon.store(make_entry(S1, 0x0516, {0, 0, 1, 0, 10, 10, 0, 1, 0, 0}), 0, errors);
    canon.store(make_entry(K1, 0x2104, {4.5f}), 0, errors);
    canon.store(point(P2, 7, 8, 9), 0, errors);
    EXPECT_EQ(canon.lookup(S1), 1);
    EXPECT_EQ(canon.lookup(K1), 23);
    EXPECT_EQ(canon.lookup(P2), 27);
    EXPECT_EQ(canon.lookup(P1), -1);
    EXPECT_EQ(canon.next_free(), 35);
    EXPECT_EQ(canon.value(27, 3), std::optional<Real>(9.0f));
    // A fourth value would start at word 27 + 2 * 4 = 35, just past the eight words of the point.
    EXPECT_EQ(canon.value(27, 4), std::nullopt);
    // Taken as an entry start, word 28 would have word 29 as its type. That is the low half of 7.0
    // (0x40E00000), so the length would be 0.
    EXPECT_EQ(canon.value(28, 1), std::nullopt); // not an entry start that fits
}

TEST_F(CanonFixture, SecondDefinitionWithoutGuardIsDoublyDefined)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    // The third argument of store names the type that may be redefined, and 0 gives no such
    // permission. P1 is already taken, so the old values and the free word stay. The message shows
    // ISN 0 because nothing here sets one.
    EXPECT_FALSE(canon.store(point(P1, 4, 5, 6), 0, errors));
    EXPECT_EQ(console.str(), " **** ERROR #  1; ISN #    0 **** DOUBLY DEFINED\n");
    EXPECT_EQ(values_at(1, 3), (std::vector<Real>{1, 2, 3}));
    EXPECT_EQ(canon.next_free(), 9);
}

TEST_F(CanonFixture, RedefinitionReplacesValuesInPlace)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    canon.store(point(P2, 0, 0, 0), 0, errors);
    // The guard equals the type of the stored point, so its value words are overwritten where they
    // stand. No entry is added: word 0 stays at 1 + 8 + 8 = 17.
    EXPECT_TRUE(canon.store(point(P1, 4, 5, 6), 0x0008, errors));
    EXPECT_EQ(canon.lookup(P1), 1);
    EXPECT_EQ(values_at(1, 3), (std::vector<Real>{4, 5, 6}));
    EXPECT_EQ(canon.next_free(), 17);
    EXPECT_TRUE(console.str().empty());
}

TEST_F(CanonFixture, RedefinitionAsAnotherKindIsRefused)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    // The guard matches the new entry but not the stored one. Both are 8 words long, so the kind
    // in the high byte decides, not whether the values would fit.
    EXPECT_FALSE(canon.store(make_entry(P1, 0x0308, {0, 0, 1}), 0x0308, errors));
    EXPECT_EQ(console.str(), " **** ERROR #  1; ISN #    0 **** DOUBLY DEFINED\n");
    EXPECT_EQ(canon.word(2), 0x0008);
}

TEST_F(CanonFixture, ScalarsMayBeAssignedAgainAndAgain)
{
    // A scalar needs no guard. Each round writes over the same four words, so the free word is
    // still 1 + 4 = 5 after three stores.
    for (Real v : {1.0f, 2.0f, 3.5f})
        EXPECT_TRUE(canon.store(make_entry(K1, 0x2104, {v}), 0, errors));
    EXPECT_EQ(canon.scalar_value(K1), std::optional<Real>(3.5f));
    EXPECT_EQ(canon.next_free(), 5);
    EXPECT_TRUE(console.str().empty());
}

TEST_F(CanonFixture, ScalarOverAnotherKindTakesItsFirstValueOnly)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    canon.store(point(P2, 4, 5, 6), 0, errors);
    // Only the first REAL of the point, words 3 and 4, is replaced. The type word has to survive
    // because look-ups step by its length byte: with a length of 4 the walk would go on at word 5,
    // among the coordinates, and miss P2 at word 9.
    EXPECT_TRUE(canon.store(make_entry(P1, 0x2104, {9}), 0, errors));
    EXPECT_EQ(canon.word(2), 0x0008); // still a point
    EXPECT_EQ(values_at(1, 3), (std::vector<Real>{9, 2, 3}));
    EXPECT_EQ(values_at(9, 3), (std::vector<Real>{4, 5, 6}));
    EXPECT_EQ(canon.scalar_value(P1), std::nullopt); // not a scalar entry
}

TEST_F(CanonFixture, FetchingASplineGivesAReferenceToIt)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    canon.store(spline(S1), 0, errors);
    CanonEntry slot;
    // A spline is not copied into the slot. The slot gets a six-word reference: name, type 0x0506,
    // the name of the spline, its index and one REAL that starts at 0.
    ASSERT_TRUE(canon.fetch(S1, slot));
    EXPECT_EQ(slot.name(), S1);
    EXPECT_EQ(slot.type(), 0x0506);
    EXPECT_EQ(static_cast<Token>(slot.words[2]), S1);
    EXPECT_EQ(slot.words[3], 9); // the spline's own index
    EXPECT_EQ(slot.value(2), 0.0f);
}

TEST_F(CanonFixture, FetchingAStoredSplineReferenceGivesItUnchanged)
{
    canon.store(spline(S1), 0, errors);
    CanonEntry reference;
    // A stored reference shares the high byte 0x05 with a full spline; the length of 6 tells them
    // apart. The 0.25 shows that fetch copies the entry: a newly built reference would carry 0
    // there and give S2 as its spline.
    reference.set_header(S2, 0x0506);
    reference.words[2] = static_cast<Word>(S1);
    reference.words[3] = 1;
    reference.set_value(2, 0.25f);
    canon.store(reference, 0, errors);

    CanonEntry slot;
    ASSERT_TRUE(canon.fetch(S2, slot));
    for (std::size_t w = 0; w < 6; ++w)
        EXPECT_EQ(slot.words[w], reference.words[w]) << "word " << w;
}

TEST_F(CanonFixture, FetchCopiesOtherEntriesWholeAndMissesSilently)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    CanonEntry slot;
    ASSERT_TRUE(canon.fetch(P1, slot));
    EXPECT_EQ(slot.length(), 8);
    EXPECT_EQ(slot.checked_value(3), std::optional<Real>(3.0f));
    EXPECT_EQ(slot.checked_value(4), std::nullopt);
    EXPECT_FALSE(canon.fetch(P2, slot));
    EXPECT_TRUE(console.str().empty());
}

TEST_F(CanonFixture, OverflowRefusesWhatDoesNotFitBelowTheLimit)
{
    // 128 patterns of 42 points (254 words) leave word 0 at 1 + 128 * 254 = 32513; a spline of
    // 18 points (182 words) brings it to 32695. A scalar (4 words) then ends at word 32698,
    // leaving word 0 at 32699; nothing more fits, since word 0 may not reach 32700.
    for (int k = 0; k < 128; ++k) {
        // Each pattern has a different number in its name, so each store appends an entry. The
        // values are not set, because only the length counts for filling the canon; 254 still fits
        // in the length byte.
        CanonEntry pattern;
        pattern.set_header(token::name_token('Q', k), static_cast<Word>(0x3C00 + 254));
        ASSERT_TRUE(canon.store(pattern, 0, errors)) << "pattern " << k;
    }
    ASSERT_EQ(canon.next_free(), 32513);
    CanonEntry long_spline;
    long_spline.set_header(S1, static_cast<Word>(0x0500 + 182));
    ASSERT_TRUE(canon.store(long_spline, 0, errors));
    ASSERT_EQ(canon.next_free(), 32695);

    // The point would move word 0 to 32695 + 8 = 32703, so it is refused and word 0 stays. That
    // leaves room for the shorter scalar that follows: 32695 + 4 = 32699.
    EXPECT_FALSE(canon.store(point(P1, 1, 2, 3), 0, errors));
    EXPECT_EQ(canon.next_free(), 32695);
    EXPECT_TRUE(canon.store(make_entry(K1, 0x2104, {1}), 0, errors));
    EXPECT_EQ(canon.next_free(), 32699);
    EXPECT_FALSE(canon.store(make_entry(token::name_token('K', 2), 0x2104, {2}), 0, errors));
    EXPECT_FALSE(canon.store(point(P2, 1, 2, 3), 0, errors));
    EXPECT_EQ(console.str(), " **** ERROR #  1; ISN #    0 **** CANON OVERFLOW\n"
                             " **** ERROR #  2; ISN #    0 **** CANON OVERFLOW\n"
                             " **** ERROR #  3; ISN #    0 **** CANON OVERFLOW\n");
    EXPECT_EQ(canon.next_free(), 32699);
    EXPECT_EQ(canon.lookup(P1), -1);
    EXPECT_EQ(canon.scalar_value(K1), std::optional<Real>(1.0f));
    // Redefinition in place still works in a full canon.
    EXPECT_TRUE(canon.store(make_entry(K1, 0x2104, {2}), 0, errors));
    EXPECT_EQ(canon.scalar_value(K1), std::optional<Real>(2.0f));
}

// ---- The canon data record ----

TEST_F(CanonFixture, RecordHoldsWordZeroThenWordsOneToN)
{
    // 8 + 8 + 4 = 20 words of entries: n = 21, the last word being the free word.
    canon.store(point(P1, 1, 2, 3), 0, errors);
    canon.store(point(P2, 4, 5, 6), 0, errors);
    canon.store(make_entry(K1, 0x2104, {0.5f}), 0, errors);
    std::vector<std::int16_t> record = canon.canon_record();
    // Word 0 counts the words behind it, so the record has n + 1 elements and record[i] is canon
    // word i. The entries start at 1, 9 and 17.
    ASSERT_EQ(record.size(), 22u);
    EXPECT_EQ(record[0], 21);
    EXPECT_EQ(static_cast<Token>(record[1]), P1);
    EXPECT_EQ(record[2], 0x0008);
    EXPECT_EQ(static_cast<Token>(record[9]), P2);
    EXPECT_EQ(static_cast<Token>(record[17]), K1);
    EXPECT_EQ(record[18], 0x2104);
    EXPECT_EQ(static_cast<std::uint16_t>(record[20]), 0x3F00); // 0.5 is 0x3F000000
    EXPECT_EQ(record[21], 0);
}

TEST_F(CanonFixture, RecordLoadsBackIntoAnotherCanon)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    canon.store(spline(S1), 0, errors);
    Canon loaded;
    std::string message;
    ASSERT_TRUE(loaded.load_canon_record(canon.canon_record(), message)) << message;
    EXPECT_EQ(loaded.next_free(), canon.next_free());
    EXPECT_EQ(loaded.lookup(S1), 9);
    EXPECT_EQ(loaded.value(1, 2), std::optional<Real>(2.0f));
    EXPECT_EQ(loaded.value(9, 5), std::optional<Real>(10.0f));
}

TEST(CanonRecord, EmptyCanonRecordLoadsAsEmpty)
{
    Canon canon;
    std::vector<std::int16_t> record = canon.canon_record();
    // With no entries there is no free word to save either. The record is the single word -1, and
    // the loader has to accept that negative count as valid.
    EXPECT_EQ(record, (std::vector<std::int16_t>{-1}));
    Canon loaded;
    std::string message;
    EXPECT_TRUE(loaded.load_canon_record(record, message));
    EXPECT_FALSE(loaded.has_entries());
    EXPECT_EQ(loaded.lookup(P1), -1);
}

struct BadRecord {
    const char* what;
    std::vector<std::int16_t> record;
};

TEST(CanonRecord, LoaderRefusesRecordsItCannotTrust)
{
    // The count and the entry lengths must agree. In the second-entry case P2 starts at word 9
    // and, with length 8, would end at word 16 although the count is 13. A length of 0 would keep
    // a walk on the same entry for good. With a count of 2, word 2 is the free word, so the name
    // in word 1 has no type word.
    const BadRecord cases[] = {
        {"empty", {}},
        {"count above the capacity", {32701, 0}},
        {"truncated", {9, static_cast<std::int16_t>(P1), 0x0008, 0, 0}},
        {"entry running past the end", {9, static_cast<std::int16_t>(P1), 0x000A, 0, 0, 0, 0, 0, 0, 0}},
        {"second entry running past the end",
         {13, static_cast<std::int16_t>(P1), 0x0008, 0, 0, 0, 0, 0, 0, static_cast<std::int16_t>(P2), 0x0008, 0, 0, 0}},
        {"zero-length entry", {5, static_cast<std::int16_t>(P1), 0x0000, 0, 0, 0}},
        {"header cut by the end", {2, static_cast<std::int16_t>(P1), 0}},
    };
    for (const BadRecord& bad : cases) {
        // Each case starts with a canon that already holds P2, so a loader that changed the canon
        // before it finished checking would be noticed below.
        Canon canon;
        ErrorReporter errors;
        std::ostringstream console;
        errors.out = &console;
        CanonEntry p;
        p.set_header(P2, 0x0008);
        canon.store(p, 0, errors);
        std::string message;
        EXPECT_FALSE(canon.load_canon_record(bad.record, message)) << bad.what;
        EXPECT_FALSE(message.empty()) << bad.what;
        // The canon is left as it was.
        EXPECT_EQ(canon.next_free(), 9) << bad.what;
        EXPECT_EQ(canon.lookup(P2), 1) << bad.what;
    }
}

TEST_F(CanonFixture, DataFileRoundTripAndUnusableFiles)
{
    canon.store(point(P1, 1, 2, 3), 0, errors);
    canon.store(make_entry(K1, 0x2104, {7}), 0, errors);
    // The process id keeps test runs that go on at the same time out of each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("canon_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "PART.CAN").string();
    ASSERT_EQ(canon.write_canon_file(path), Canon::FileWrite::written);

    Canon loaded;
    std::string message;
    ASSERT_TRUE(loaded.load_canon_file(path, message)) << message;
    EXPECT_EQ(loaded.canon_record(), canon.canon_record());
    EXPECT_EQ(loaded.scalar_value(K1), std::optional<Real>(7.0f));

    // A record of a count and one word, in the file framing: the count says 9 words follow.
    std::string short_path = (dir / "SHORT.CAN").string();
    {
        std::ofstream file(short_path, std::ios::binary);
        // The framing itself is sound: 4 bytes announced, 4 present, 4 repeated. Inside, 9 is the
        // canon count and 1, 0xD0 is the single word 0xD001, so the refusal has to come from the
        // count.
        const unsigned char bytes[] = {4, 0, 0, 0, 9, 0, 1, 0xD0, 4, 0, 0, 0};
        file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    Canon refused;
    EXPECT_FALSE(refused.load_canon_file(short_path, message));
    EXPECT_FALSE(message.empty());
    EXPECT_FALSE(refused.has_entries());

    EXPECT_FALSE(refused.load_canon_file((dir / "MISSING.CAN").string(), message));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(canon.write_canon_file((dir / "no_such_dir" / "X.CAN").string()), Canon::FileWrite::not_opened);
    // A device that takes no data: opened, not written, and left in place.
    EXPECT_EQ(canon.write_canon_file("/dev/full"), Canon::FileWrite::not_written);
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace vorl
