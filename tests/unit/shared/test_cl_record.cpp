// CL records: their words byte for byte, parameter slots, size bounds and the bounded reader.
#include "cl_record.h"

#include "error_reporter.h"
#include "record_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vorl::cl::ClReadStatus;
using vorl::cl::ClRecord;
using Bytes = std::vector<std::uint8_t>;

// Little-endian words of a record, for writing expected bytes as words.
Bytes words(std::initializer_list<std::uint16_t> values)
{
    // No length word is added: the first value given is L itself, which lets the tests build
    // records whose L is wrong. 0x0203 becomes the bytes 03 02.
    Bytes bytes;
    for (std::uint16_t v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return bytes;
}

// A record as it stands in the file: 4-byte byte count, the bytes, the count again.
Bytes framed(const Bytes& record)
{
    // The count is in bytes, not words: the five words of an end record give 0A 00 00 00 on both
    // sides.
    auto count = static_cast<std::uint32_t>(record.size());
    Bytes bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    bytes.insert(bytes.end(), record.begin(), record.end());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    return bytes;
}

TEST(ClRecordWords, EndRecordIsFiveHeaderWords)
{
    ClRecord record;
    // The header is L, sequence, type, subtype and ISN. L counts the whole record in words, itself
    // included, and encode_record works it out: 5 when there is no data.
    record.start(2, 35);
    record.sequence = 1;
    record.isn = 7;
    EXPECT_EQ(vorl::cl::encode_record(record), (Bytes{0x05, 0x00, 0x01, 0x00, 0x02, 0x00, 0x23, 0x00, 0x07, 0x00}));
}

TEST(ClRecordWords, PointsAreRealsLowHalfFirst)
{
    // GTO to (1, 2, 3): 1.0 = 0x3F800000, 2.0 = 0x40000000, 3.0 = 0x40400000.
    ClRecord record;
    record.start(5, 5);
    record.sequence = 2;
    record.isn = 3;
    // Each coordinate takes two data words, so n becomes 6 and L is 5 + 6 = 11 = 0x0B.
    ASSERT_TRUE(record.add_point(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(record.n, 6);
    EXPECT_EQ(vorl::cl::encode_record(record),
              (Bytes{0x0B, 0x00, 0x02, 0x00, 0x05, 0x00, 0x05, 0x00, 0x03, 0x00, //
                     0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40}));
}

TEST(ClRecordWords, ParameterSlotsHoldRealsAndMinorWords)
{
    // 1.5, ON, 2 in a post-processor record of ISN 300 (0x012C), sequence 258 (0x0102):
    // 1.5 = 0x3FC00000, ON = (30, 0), 2.0 = 0x40000000.
    ClRecord record;
    record.start(2, 27);
    record.sequence = 258;
    record.isn = 300;
    ASSERT_TRUE(record.add_real(1.5f));
    // A minor word fills a whole slot of two words, the code and then 0, so slot k stays at data
    // words 2k - 1 and 2k whatever the slots before it hold.
    ASSERT_TRUE(record.add_minor(30));
    ASSERT_TRUE(record.add_real(2.0f));
    EXPECT_EQ(vorl::cl::encode_record(record),
              (Bytes{0x0B, 0x00, 0x02, 0x01, 0x02, 0x00, 0x1B, 0x00, 0x2C, 0x01, //
                     0x00, 0x00, 0xC0, 0x3F, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}));
    EXPECT_FALSE(record.slot_is_minor(1));
    EXPECT_TRUE(record.slot_is_minor(2));
    EXPECT_EQ(record.slot_minor(2), 30);
    EXPECT_FALSE(record.slot_is_minor(3));
    EXPECT_EQ(record.real(3), 2.0f);
}

TEST(ClRecordWords, SlotKindFollowsItsTwoWords)
{
    // A slot has no mark for its kind; its two words decide. It is a minor word when the first is
    // not 0 and the second is 0. OFF would read as 0x0000001D, a pattern no REAL of ordinary size
    // has, since the exponent bits stand in the high half. 0.0 has both words 0, which is why the
    // first word has to be tested too.
    struct Case {
        const char* what;
        std::uint16_t first, second;
        bool minor;
    };
    const Case cases[] = {
        {"the real 0.0 is a real, not a minor word", 0x0000, 0x0000, false},
        {"OFF", 29, 0, true},
        {"a real whose low half is 0 (1.5)", 0x0000, 0x3FC0, false},
        {"a real with both halves set (0.1 = 0x3DCCCCCD)", 0xCCCD, 0x3DCC, false},
        {"-1.0 = 0xBF800000", 0x0000, 0xBF80, false},
    };
    for (const Case& c : cases) {
        ClRecord record;
        record.start(2, 27);
        // The words go in raw, without add_real or add_minor, so the answer can only come from
        // their values.
        record.add_word(static_cast<vorl::Word>(c.first));
        record.add_word(static_cast<vorl::Word>(c.second));
        EXPECT_EQ(record.slot_is_minor(1), c.minor) << c.what;
    }
    ClRecord record;
    record.set_real(1, 0.1f);
    EXPECT_EQ(static_cast<std::uint16_t>(record.word(1)), 0xCCCD);
    EXPECT_EQ(static_cast<std::uint16_t>(record.word(2)), 0x3DCC);
}

TEST(ClRecordWords, RecordStopsAt515DataWords)
{
    // 85 points fill 510 words (L = 515); an 86th point belongs in a continuation record.
    ClRecord record;
    record.start(5, 5);
    for (int i = 0; i < 85; ++i)
        ASSERT_TRUE(record.add_point(static_cast<float>(i), 0.0f, 0.0f)) << i;
    // A point needs six words, and 510 + 6 = 516 is over the limit of 515. It is refused as a
    // whole: n stays at 510, with no single coordinate added.
    EXPECT_FALSE(record.add_point(85.0f, 0.0f, 0.0f));
    EXPECT_EQ(record.n, 510);
    Bytes bytes = vorl::cl::encode_record(record);
    EXPECT_EQ(bytes.size(), 1030u);
    EXPECT_EQ(bytes[0], 0x03); // 515 = 0x0203
    EXPECT_EQ(bytes[1], 0x02);

    // Five more words fit (a record of 520 words in all), a sixth does not.
    ASSERT_TRUE(record.add_real(1.0f));
    ASSERT_TRUE(record.add_real(2.0f));
    ASSERT_TRUE(record.add_word(7));
    EXPECT_EQ(record.n, 515);
    EXPECT_FALSE(record.add_word(8));
    EXPECT_FALSE(record.add_real(3.0f));
    EXPECT_FALSE(record.add_minor(30));
    EXPECT_EQ(record.n, 515);
    // Out-of-range positions read as 0 and ignore writes.
    record.set_word(0, 5);
    record.set_word(517, 5);
    EXPECT_EQ(record.word(0), 0);
    EXPECT_EQ(record.word(517), 0);
}

TEST(ClRecordDecode, TakesBackWhatWasEncoded)
{
    ClRecord record;
    record.start(1, 11);
    record.sequence = 32767;
    record.isn = 9999;
    record.add_minor(29);
    record.add_real(-2.25f);
    ClRecord area;
    ASSERT_TRUE(vorl::cl::decode_record(vorl::cl::encode_record(record), area));
    EXPECT_EQ(area.n, 4);
    EXPECT_EQ(area.sequence, 32767);
    EXPECT_EQ(area.type, 1);
    EXPECT_EQ(area.subtype, 11);
    EXPECT_EQ(area.isn, 9999);
    EXPECT_TRUE(area.slot_is_minor(1));
    EXPECT_EQ(area.slot_minor(1), 29);
    EXPECT_EQ(area.real(2), -2.25f);
}

TEST(ClRecordDecode, RefusesDamagedRecordsAndKeepsTheArea)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // L must equal the number of words present and lie between 5 and 520. An L of 7 with six words
    // asks for one too many, and an L of 5 with six words leaves one over. The eleven-byte record
    // has a fitting L of 5 and fails on its odd last byte.
    const Case cases[] = {
        {"no length word", {}},
        {"half a word", {0x05}},
        {"an odd number of bytes", {0x05, 0x00, 0x01, 0x00, 0x02, 0x00, 0x23, 0x00, 0x07, 0x00, 0x00}},
        {"L shorter than the header", words({4, 1, 2, 35, 7})},
        {"L of 1, the length word alone", words({1})},
        {"L negative", words({0xFFFF, 1, 2, 35, 7})},
        {"L larger than a record may be", words({521, 1, 2, 35, 7})},
        {"L larger than the record", words({7, 1, 2, 35, 7, 0})},
        {"L smaller than the record", words({5, 1, 2, 35, 7, 0})},
    };
    for (const Case& c : cases) {
        ClRecord area;
        // The area starts out with a complete GTO record. A refused decode must change nothing, so
        // the checks below read both header and data. A decoder that stored the sequence before
        // checking L would leave 1 in place of 41.
        area.start(5, 5);
        area.sequence = 41;
        area.isn = 42;
        area.add_point(1.0f, 2.0f, 3.0f);
        EXPECT_FALSE(vorl::cl::decode_record(c.bytes, area)) << c.what;
        EXPECT_EQ(area.n, 6) << c.what;
        EXPECT_EQ(area.sequence, 41) << c.what;
        EXPECT_EQ(area.type, 5) << c.what;
        EXPECT_EQ(area.isn, 42) << c.what;
        EXPECT_EQ(area.real(3), 3.0f) << c.what;
    }
}

class ClReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            std::filesystem::temp_directory_path() / ("vorl-clread-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids come round again, so a directory left by an interrupted run may have this
        // name and is removed first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path() const { return (dir_ / "part.CLF").string(); }

    // The pieces go out as they are, without framing, so a test can also write a record that is
    // cut short. The stream closes on return, before a reader opens the file.
    void put_file(const std::vector<Bytes>& pieces) const
    {
        std::ofstream out(path(), std::ios::binary | std::ios::trunc);
        for (const Bytes& piece : pieces)
            out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }

    std::filesystem::path dir_;
};

TEST_F(ClReaderTest, ReadsGoodRecordsAndRefusesThoseWhoseLengthDoesNotFit)
{
    // Here L and the real size agree at 600 words, so only the upper bound of 520 can refuse the
    // record. Comparing L with the size alone would let it through.
    Bytes too_long(2 * 600, 0);
    too_long[0] = 0x58; // L = 600 = 0x0258, and the record really is 600 words long
    too_long[1] = 0x02;
    put_file({
        framed(words({11, 1, 5, 5, 12, 0, 0x3F80, 0, 0x4000, 0, 0x4040})), // GTO (1, 2, 3), ISN 12
        framed(words({520, 2, 2, 35, 13})),                                // L past the record
        framed(too_long),                                                  // L past the area
        framed(words({7, 3, 2, 35, 14, 0})),                               // L one word too many
        framed(words({5, 4, 2, 35, 15, 0})),                               // L one word too few
        framed(words({3, 5, 2})),                                          // L shorter than the header
        framed({0x05}),                                                    // no whole first word
        framed(words({5, 6, 2, 35, 16})),                                  // the end record
    });
    vorl::RecordReader file;
    ASSERT_TRUE(file.open(path())) << file.problem();
    ClRecord area;
    ASSERT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::ok);
    EXPECT_EQ(area.n, 6);
    EXPECT_EQ(area.sequence, 1);
    EXPECT_EQ(area.type, 5);
    EXPECT_EQ(area.subtype, 5);
    EXPECT_EQ(area.isn, 12);
    EXPECT_EQ(area.real(1), 1.0f);
    EXPECT_EQ(area.real(2), 2.0f);
    EXPECT_EQ(area.real(3), 3.0f);
    // The framing of these six records is intact, so each refusal still moves the reader on to the
    // next record, and the good one after them is found. The caller must look at the status,
    // because the area goes on showing the GTO record.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::refused) << "damaged record " << i + 1;
        EXPECT_EQ(area.sequence, 1) << "the area keeps the last good record";
        EXPECT_EQ(area.isn, 12);
        EXPECT_EQ(area.real(3), 3.0f);
    }
    ASSERT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::ok);
    EXPECT_EQ(area.n, 0);
    EXPECT_EQ(area.sequence, 6);
    EXPECT_EQ(area.subtype, 35);
    EXPECT_EQ(area.isn, 16);
    EXPECT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::end_of_file);
}

TEST_F(ClReaderTest, BrokenFramingIsDamageThatDoesNotMoveOn)
{
    Bytes cut = framed(words({11, 2, 5, 5, 12, 0, 0x3F80, 0, 0x4000, 0, 0x4040}));
    cut.resize(10); // the count promises 22 bytes; the file ends after 6 of them
    put_file({framed(words({5, 1, 2, 36, 3})), cut});
    vorl::RecordReader file;
    ASSERT_TRUE(file.open(path()));
    ClRecord area;
    ASSERT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::ok);
    // With broken framing there is no known start for a next record, so the second call gives
    // damaged again. A loop that skips refused records must stop on this status, or it would not
    // end.
    EXPECT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::damaged);
    EXPECT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::damaged);
    EXPECT_EQ(area.sequence, 1);
    EXPECT_EQ(area.subtype, 36);
}

TEST_F(ClReaderTest, PlotterReaderReportsFailuresWithThePreviousIsnAndPauses)
{
    put_file({
        framed(words({5, 1, 2, 36, 12})), framed(words({9, 2, 5, 5, 13})), // L = 9 but five words
    });
    vorl::RecordReader file;
    ASSERT_TRUE(file.open(path()));
    std::ostringstream console;
    vorl::ErrorReporter errors;
    errors.out = &console;
    std::vector<std::string> pauses;
    // The callback notes the text and returns at once, so the test does not wait for an answer.
    // The text is copied because a string_view does not own its characters.
    auto pause = [&](std::string_view text) { pauses.emplace_back(text); };
    ClRecord area;

    EXPECT_EQ(vorl::cl::cl_read_record(file, area, errors, pause), ClReadStatus::ok);
    EXPECT_EQ(errors.isn, 12);
    EXPECT_EQ(console.str(), "");
    EXPECT_TRUE(pauses.empty());

    // The good read before set errors.isn to 12. The refused record carries ISN 13, but its words
    // are not accepted, so the message still shows 12. Unlike read_cl_record, this function also
    // reports the end of the file as a failed read and pauses there.
    EXPECT_EQ(vorl::cl::cl_read_record(file, area, errors, pause), ClReadStatus::refused);
    EXPECT_EQ(vorl::cl::cl_read_record(file, area, errors, pause), ClReadStatus::end_of_file);
    EXPECT_EQ(console.str(), " **** ERROR #  1; ISN #   12 **** CL FILE READ FAILED \n"
                             " **** ERROR #  2; ISN #   12 **** CL FILE READ FAILED \n");
    EXPECT_EQ(pauses, (std::vector<std::string>{"CONTINUE?", "CONTINUE?"}));
    EXPECT_EQ(errors.isn, 12);
    EXPECT_EQ(area.subtype, 36);
}

TEST_F(ClReaderTest, SectionTwoReadsItsOwnFileBack)
{
    vorl::RecordFile file;
    ASSERT_TRUE(file.open(path(), vorl::OpenMode::create));
    ClRecord record;
    record.start(1, 11);
    record.sequence = 1;
    record.isn = 4;
    record.add_minor(30);
    record.add_real(5.0f);
    ASSERT_TRUE(file.write(vorl::cl::encode_record(record)));
    // start empties the data of the reused record: the expected bytes below give L = 5 for it,
    // with no trace of the ON and the 5.0 before.
    record.start(2, 35);
    record.sequence = 2;
    record.isn = 5;
    ASSERT_TRUE(file.write(vorl::cl::encode_record(record)));
    // After the writes the file stands behind its last record; without the rewind the first read
    // would not meet record 1.
    ASSERT_EQ(file.rewind(), vorl::RecordStatus::ok);

    ClRecord area;
    ASSERT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::ok);
    EXPECT_EQ(area.n, 4);
    EXPECT_EQ(area.subtype, 11);
    EXPECT_EQ(area.slot_minor(1), 30);
    EXPECT_EQ(area.real(2), 5.0f);
    ASSERT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::ok);
    EXPECT_EQ(area.sequence, 2);
    EXPECT_EQ(vorl::cl::read_cl_record(file, area), ClReadStatus::end_of_file);
    file.close();

    std::ifstream in(path(), std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // ON is the pair 30, 0, and 5.0 is 0x40A00000, stored as 0, 0x40A0. Four data words and five
    // header words give L = 9.
    Bytes expected = framed(words({9, 1, 1, 11, 4, 30, 0, 0, 0x40A0}));
    Bytes end = framed(words({5, 2, 2, 35, 5}));
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(bytes, expected);
}

} // namespace

namespace {

// The subtypes derive from the vocabulary codes; the record catalogue gives them as numbers.
TEST(ClRecordKinds, SubtypesAreTheCatalogueNumbers)
{
    using namespace vorl::cl;
    // The two lists are matched by position and the loop runs over the length of the second, so a
    // new subtype has to go into both at the same place.
    const int subtypes[] = {subtype_tra,   subtype_copy,      subtype_idx,           subtype_dashed, subtype_fin,
                            subtype_title, subtype_post_text, subtype_display_mode,  subtype_feed,   subtype_cycle_off,
                            subtype_cycle, subtype_plt,       subtype_inserted_text, subtype_bmill};
    const int catalogue[] = {9, 10, 11, 18, 35, 36, 37, 38, 39, 55, 56, 61, 63, 68};
    for (std::size_t k = 0; k < std::size(catalogue); ++k)
        EXPECT_EQ(subtypes[k], catalogue[k]) << k;
    // These are the codes a minor word carries in its first word, the same 29 and 30 that the
    // tests above write as plain numbers.
    EXPECT_EQ(minor_off, 29);
    EXPECT_EQ(minor_on, 30);
    // Text records are those of PNO, PPR and INS; REM (62) makes none.
    for (int subtype = 0; subtype < 256; ++subtype)
        EXPECT_EQ(is_text_subtype(subtype), subtype == 36 || subtype == 37 || subtype == 63) << subtype;
}

} // namespace
