// Record files: framing bytes, round trips, the two-step read, positioning, damage and failures.
#include "record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using vorl::Byte;
using vorl::OpenMode;
using vorl::RecordFile;
using vorl::RecordStatus;
using vorl::Word;
using Bytes = std::vector<Byte>;

// Checks record files from both sides: bytes put on disk by hand are read through the record
// classes, and records written through them are compared byte for byte. A record is a 4-byte
// count, its data and the same count again, so one word of 2 bytes takes 10 bytes in the file. The
// fixture gives the running test a directory of its own, and its helpers build or fetch files
// there by name. The reading tests follow a position counted in records, which reads, writes,
// backspace and rewind move and damage leaves in place. The two tests at the end need no file and
// work on values inside a buffer.
class RecordFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep tests that run at the same time in
        // separate processes out of each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("vorl-records-" + std::to_string(::getpid()) + "-" + info->name());
        // A run that died before TearDown may have left a directory of the same name, and its
        // files would spoil the tests that expect a missing or new file.
        std::filesystem::remove_all(dir_);
        // The name of a parameterized test contains a slash, as in "name/0", so the path can be
        // two levels deep and the parent has to be made too.
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name = "file.PRO") const { return (dir_ / name).string(); }

    // Returns the raw bytes, counts included. A file that cannot be opened gives an empty vector,
    // so a comparison with expected bytes fails rather than the helper.
    Bytes file_bytes(const std::string& name = "file.PRO") const
    {
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Stores the bytes exactly as given, with no framing added, so a test can lay out broken
    // counts itself. The stream closes on return, which puts the bytes in the file before the test
    // opens it.
    void put_file(const Bytes& bytes, const std::string& name = "file.PRO") const
    {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Writes the records, one per entry, with a fresh writer.
    void write_records(const std::vector<std::vector<Word>>& records, const std::string& name = "file.PRO") const
    {
        vorl::RecordWriter writer;
        // ASSERT in a helper returns from the helper only: after a failure here the calling test
        // still goes on, with a file that lacks records.
        ASSERT_TRUE(writer.open(path(name))) << writer.problem();
        for (const auto& record : records)
            ASSERT_TRUE(writer.write_words(record)) << writer.problem();
        ASSERT_TRUE(writer.close());
    }

    std::filesystem::path dir_;
};

// Reads the next record as words, expecting success.
std::vector<Word> next_words(RecordFile& file)
{
    // Room for 64 words, far more than the records these tests read through it, so too_long cannot
    // come up by accident.
    std::vector<Word> area(64);
    std::size_t count = 0;
    RecordStatus status = file.read_words(area, count);
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(status, RecordStatus::ok) << file.problem();
    // A failed read gives an empty vector, so the caller's comparison with the expected words
    // fails as well.
    area.resize(status == RecordStatus::ok ? count : 0);
    return area;
}

// The mixed record holds 2 + 4 + 2 = 8 bytes with nothing padded between them: -2 is FE FF, 0.5 is
// 00 00 00 3F and the token is 01 D0. The four records take 12 + 16 + 8 + 9 = 45 bytes; the last
// shows that an odd length is stored as it is.
TEST_F(RecordFileTest, FramingIsCountBytesCountLittleEndian)
{
    vorl::RecordWriter writer;
    ASSERT_TRUE(writer.open(path()));
    ASSERT_TRUE(writer.write_words(std::vector<Word>{1, 2}));
    vorl::RecordBuilder mixed;
    mixed.put_word(-2);
    mixed.put_real(0.5f);   // 0x3F000000
    mixed.put_token(53249); // the name P1, 0xD001
    ASSERT_TRUE(writer.write(mixed));
    ASSERT_TRUE(writer.write(std::span<const Byte>())); // an empty record is only its two counts
    vorl::RecordBuilder raw;
    raw.put_bytes(Bytes{0xAB});
    ASSERT_TRUE(writer.write(raw));
    ASSERT_TRUE(writer.close());

    Bytes expected = {
        0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,
        0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x3F, 0x01, 0xD0, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xAB, 0x01, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(file_bytes(), expected);
}

TEST_F(RecordFileTest, RoundTripOfRecordsOfEveryLengthThenEndOfFile)
{
    // Lengths 0, 1, 2, 1000 and 3: empty, odd and even records, and one whose count needs more
    // than its lowest byte (1000 is E8 03 00 00).
    std::vector<Bytes> records = {{}, {7}, {1, 2}, Bytes(1000, 0x5A), {0xFF, 0xFE, 0xFD}};
    {
        // The inner block ends the writer's life before the reader opens the same file.
        vorl::RecordWriter writer;
        ASSERT_TRUE(writer.open(path()));
        for (const Bytes& record : records)
            ASSERT_TRUE(writer.write(record));
        EXPECT_EQ(writer.record_index(), records.size());
        ASSERT_TRUE(writer.close());
    }
    vorl::RecordReader reader;
    ASSERT_TRUE(reader.open(path()));
    Bytes area(2000);
    for (const Bytes& record : records) {
        // Starts at a wrong value so that the empty record passes only if read sets the length to
        // 0 itself.
        std::size_t length = 99;
        ASSERT_EQ(reader.read(area, length), RecordStatus::ok) << reader.problem();
        EXPECT_EQ(Bytes(area.begin(), area.begin() + static_cast<long>(length)), record);
        EXPECT_EQ(reader.last_record_length(), record.size());
    }
    std::size_t length = 0;
    EXPECT_EQ(reader.read(area, length), RecordStatus::end_of_file);
    EXPECT_EQ(reader.read(area, length), RecordStatus::end_of_file); // and stays there
    // The two reads that met the end of the file did not move the position, which still counts the
    // five records read.
    EXPECT_EQ(reader.record_index(), records.size());
}

TEST_F(RecordFileTest, WritingReplacesAnExistingFile)
{
    write_records({{1}, {2}, {3}});
    write_records({{9}});
    // One record of 10 bytes is left; anything remaining of the earlier 30 bytes would show here.
    EXPECT_EQ(file_bytes(), (Bytes{2, 0, 0, 0, 9, 0, 2, 0, 0, 0}));
}

// The first word is taken alone and the rest is fetched by a second call, in words or in bytes.
// The rest does not include the first word: {5, 1, 2, 3, 4} gives 5, then 1 2 3 4.
TEST_F(RecordFileTest, TwoStepReadTakesTheFirstWordThenTheRestOfTheSameRecord)
{
    write_records({{5, 1, 2, 3, 4}, {3, 9, 8}, {2, 7}});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::read));

    Word first = 0;
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 5);
    std::vector<Word> rest(8);
    std::size_t count = 0;
    ASSERT_EQ(file.read_rest_words(rest, count), RecordStatus::ok);
    rest.resize(count);
    EXPECT_EQ(rest, (std::vector<Word>{1, 2, 3, 4}));

    // A first word alone finishes its record: the next read starts at the record after it.
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 3);
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 2);
    Bytes bytes(4);
    std::size_t length = 0;
    // The rest of {2, 7} is the one word 7, so the byte form reports 2 bytes, 07 00.
    ASSERT_EQ(file.read_rest(bytes, length), RecordStatus::ok);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(file.read_rest(bytes, length), RecordStatus::io_error); // no record begun
    EXPECT_EQ(file.read_first_word(first), RecordStatus::end_of_file);
}

TEST_F(RecordFileTest, TwoStepReadOfShortAndLongRecords)
{
    put_file({0, 0, 0, 0, 0, 0, 0, 0,                         // empty record
              3, 0, 0, 0, 1, 0, 2, 3, 0, 0, 0,                // a word and an odd byte
              8, 0, 0, 0, 4, 0, 1, 0, 2, 0, 3, 0, 8, 0, 0, 0, // four words
              2, 0, 0, 0, 6, 0, 2, 0, 0, 0});                 // one word
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::read));
    Word first = 0;
    // A record too short for a word is still passed: the next call finds the 1 of the second
    // record.
    EXPECT_EQ(file.read_first_word(first), RecordStatus::too_short);
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 1);
    std::vector<Word> rest(4);
    // Starts at 9 to show that a failed read sets the count to 0 rather than leaving the old
    // value.
    std::size_t count = 9;
    EXPECT_EQ(file.read_rest_words(rest, count), RecordStatus::too_short); // ends inside a word
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 4);
    std::vector<Word> small(2);
    // Three words remain but the area holds two. The count tells how many words were delivered,
    // not how many the record had.
    EXPECT_EQ(file.read_rest_words(small, count), RecordStatus::too_long);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(small, (std::vector<Word>{1, 2}));
    // The long record is passed, not re-read.
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 6);
    // A record of exactly one word has an empty rest, which is ok with count 0 and not too_short.
    EXPECT_EQ(file.read_rest_words(rest, count), RecordStatus::ok);
    EXPECT_EQ(count, 0u);
}

TEST_F(RecordFileTest, RewindStartsAgainAtTheFirstRecord)
{
    write_records({{1, 1}, {2, 2}});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::read));
    next_words(file);
    Word first = 0;
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok); // rewind from inside a record too
    ASSERT_EQ(file.rewind(), RecordStatus::ok);
    EXPECT_EQ(file.record_index(), 0u);
    EXPECT_EQ(next_words(file), (std::vector<Word>{1, 1}));
    EXPECT_EQ(next_words(file), (std::vector<Word>{2, 2}));
}

// The position is the number of records before the next read. Three reads bring it to 3, and each
// backspace takes one off until it stays at 0.
TEST_F(RecordFileTest, BackspaceStepsBackOneRecordAndStopsAtTheStart)
{
    write_records({{1}, {2, 2}, {3, 3, 3}});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::read));
    EXPECT_EQ(file.backspace(), RecordStatus::ok); // nothing before the first record
    EXPECT_EQ(file.record_index(), 0u);
    next_words(file);
    next_words(file);
    next_words(file);
    std::vector<Word> area(8);
    std::size_t count = 0;
    // Meeting the end of the file does not count as a record, so the single backspace below goes
    // from 3 to 2 and the third record is read again.
    ASSERT_EQ(file.read_words(area, count), RecordStatus::end_of_file);

    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    EXPECT_EQ(file.record_index(), 2u);
    EXPECT_EQ(next_words(file), (std::vector<Word>{3, 3, 3}));
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    EXPECT_EQ(next_words(file), (std::vector<Word>{2, 2}));

    // After a first word, backspace goes back to the start of that same record.
    Word first = 0;
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 3);
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    EXPECT_EQ(next_words(file), (std::vector<Word>{3, 3, 3}));

    // Four steps back from position 3: the fourth finds nothing before it and is still ok.
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    EXPECT_EQ(file.record_index(), 0u);
    EXPECT_EQ(next_words(file), (std::vector<Word>{1}));
}

// A write cuts off whatever followed the position. Two reads and one backspace leave the position
// after record 1, so writing there drops records 2, 3 and 4, not just the one it replaces.
TEST_F(RecordFileTest, WriteAfterBackspaceBecomesTheLastRecord)
{
    write_records({{1}, {2}, {3}, {4}});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::update));
    next_words(file);
    next_words(file);
    ASSERT_EQ(file.backspace(), RecordStatus::ok);
    ASSERT_TRUE(file.write_words(std::vector<Word>{7, 7}));
    std::vector<Word> area(8);
    std::size_t count = 0;
    EXPECT_EQ(file.read_words(area, count), RecordStatus::end_of_file);
    ASSERT_TRUE(file.close());

    // Record 1, then the new record: 10 + 12 bytes.
    EXPECT_EQ(file_bytes(), (Bytes{2, 0, 0, 0, 1, 0, 2, 0, 0, 0, 4, 0, 0, 0, 7, 0, 7, 0, 4, 0, 0, 0}));
}

TEST_F(RecordFileTest, ReadBackAndContinueWritingInACreatedFile)
{
    // The CL data file's life: written, read back from the start, stepped back, written on.
    RecordFile file;
    ASSERT_TRUE(file.open(path("part.CLF"), OpenMode::create));
    for (Word seq = 1; seq <= 3; ++seq)
        ASSERT_TRUE(file.write_words(std::vector<Word>{5, seq}));
    // There is no close between writing and reading: the same open file must give back what was
    // just written to it.
    ASSERT_EQ(file.rewind(), RecordStatus::ok);
    EXPECT_EQ(next_words(file), (std::vector<Word>{5, 1}));
    EXPECT_EQ(next_words(file), (std::vector<Word>{5, 2}));
    Word first = 0;
    ASSERT_EQ(file.read_first_word(first), RecordStatus::ok); // the last record, first word only
    ASSERT_TRUE(file.write_words(std::vector<Word>{5, 4}));   // goes after it, not over it
    ASSERT_EQ(file.rewind(), RecordStatus::ok);
    for (Word seq = 1; seq <= 4; ++seq)
        EXPECT_EQ(next_words(file), (std::vector<Word>{5, seq}));
    std::vector<Word> area(8);
    std::size_t count = 0;
    EXPECT_EQ(file.read_words(area, count), RecordStatus::end_of_file);
}

// The cut falls behind the last record read: after one read, the first 10 of the 30 bytes stay.
TEST_F(RecordFileTest, TruncateAfterCurrentDropsTheRest)
{
    write_records({{1}, {2}, {3}});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::update));
    next_words(file);
    ASSERT_TRUE(file.truncate_after_current());
    ASSERT_TRUE(file.close());
    EXPECT_EQ(file_bytes(), (Bytes{2, 0, 0, 0, 1, 0, 2, 0, 0, 0}));

    RecordFile reader;
    ASSERT_TRUE(reader.open(path(), OpenMode::read));
    EXPECT_FALSE(reader.truncate_after_current()); // a reader never changes its file
    EXPECT_FALSE(reader.write_words(std::vector<Word>{1}));
    EXPECT_FALSE(reader.problem().empty());
    EXPECT_EQ(file_bytes(), (Bytes{2, 0, 0, 0, 1, 0, 2, 0, 0, 0}));
}

struct DamageCase {
    const char* what;
    Bytes bytes;
    int good_records; // sound records before the damage
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. It makes a failing case print its description instead of a dump of its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class RecordDamageTest : public RecordFileTest, public ::testing::WithParamInterface<DamageCase> {};

// Runs each damaged file through three ways of reading: 0 reads bytes, 1 reads words, 2 takes only
// the first word. The last must report damage too, even where the first word itself is intact, so
// the framing has to be checked before a word is handed out.
TEST_P(RecordDamageTest, DamageIsToldApartFromTheEndOfFileByEveryRead)
{
    const DamageCase& c = GetParam();
    put_file(c.bytes);
    for (int way = 0; way < 3; ++way) {
        RecordFile file;
        ASSERT_TRUE(file.open(path(), OpenMode::read));
        auto read_one = [&] {
            // The areas hold 64 bytes either way, more than the sound records need. A count beyond
            // that, as in the absurd case, must come back as damaged and not as too_long.
            Bytes bytes(64);
            std::vector<Word> words(32);
            std::size_t length = 0;
            Word first = 0;
            if (way == 0)
                return file.read(bytes, length);
            if (way == 1)
                return file.read_words(words, length);
            return file.read_first_word(first);
        };
        for (int i = 0; i < c.good_records; ++i)
            ASSERT_EQ(read_one(), RecordStatus::ok) << c.what;
        EXPECT_EQ(read_one(), RecordStatus::damaged) << c.what << ", read way " << way;
        EXPECT_FALSE(file.problem().empty());
        // The position stays before the damage: reading again tells the same.
        EXPECT_EQ(read_one(), RecordStatus::damaged) << c.what;
        EXPECT_EQ(file.record_index(), static_cast<std::size_t>(c.good_records));
    }
}

// Each entry breaks one rule of the framing: in the first, 4 stands before the data and 5 after
// it. FF FF FF FF is -1 as a signed count, and FF FF FF 7F is 2147483647, with only two data bytes
// behind it. A file of two bytes is damaged, whereas one of no bytes is simply at its end.
INSTANTIATE_TEST_SUITE_P(
    Framing, RecordDamageTest,
    ::testing::Values(
        DamageCase{"leading and trailing counts disagree", {4, 0, 0, 0, 1, 0, 2, 0, 5, 0, 0, 0}, 0},
        DamageCase{"short file: the record runs past the end", {8, 0, 0, 0, 1, 0, 2, 0}, 0},
        DamageCase{"short file: the trailing count is cut", {4, 0, 0, 0, 1, 0, 2, 0, 4, 0}, 0},
        DamageCase{"truncated leading count", {4, 0}, 0},
        DamageCase{"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
        DamageCase{"absurd count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 0},
        DamageCase{"sound record then a cut count", {2, 0, 0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 0}, 1},
        DamageCase{"sound record then a mismatch", {2, 0, 0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 3, 0, 0, 0}, 1}));

// Three lengths must be kept apart: the area takes 4 bytes, length reports the 4 delivered, and
// last_record_length gives the record's full 8. The part that fits is delivered from the start of
// the record.
TEST_F(RecordFileTest, RecordLongerThanTheAreaIsTooLongAndPassed)
{
    write_records({{1, 2, 3, 4}, {5}});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::read));
    Bytes area(4);
    std::size_t length = 0;
    ASSERT_EQ(file.read(area, length), RecordStatus::too_long);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(file.last_record_length(), 8u);
    EXPECT_EQ(area, (Bytes{1, 0, 2, 0}));
    ASSERT_EQ(file.read(area, length), RecordStatus::ok);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(area[0], 5);

    ASSERT_EQ(file.rewind(), RecordStatus::ok);
    std::vector<Word> words(3);
    std::size_t count = 0;
    ASSERT_EQ(file.read_words(words, count), RecordStatus::too_long);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(words, (std::vector<Word>{1, 2, 3}));
    EXPECT_EQ(next_words(file), (std::vector<Word>{5}));
}

// With no records, backspace and rewind still succeed, and reading afterwards meets the end of the
// file again.
TEST_F(RecordFileTest, EmptyFileIsAtItsEndAtOnce)
{
    put_file({});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::read));
    Bytes area(8);
    std::size_t length = 0;
    Word first = 0;
    EXPECT_EQ(file.read(area, length), RecordStatus::end_of_file);
    EXPECT_EQ(file.read_first_word(first), RecordStatus::end_of_file);
    EXPECT_EQ(file.backspace(), RecordStatus::ok);
    EXPECT_EQ(file.rewind(), RecordStatus::ok);
    EXPECT_EQ(file.read(area, length), RecordStatus::end_of_file);
}

TEST_F(RecordFileTest, BackspaceOverADamagedRecordIsDamaged)
{
    write_records({{1}, {2}});
    RecordFile file;
    ASSERT_TRUE(file.open(path(), OpenMode::read));
    next_words(file);
    next_words(file);
    // Spoil the second record's leading count behind the reader's back.
    {
        // Opening for both input and output keeps the file's contents; output alone would empty
        // it. The block closes the stream, so the changed byte is in the file before backspace
        // looks.
        std::fstream spoil(path(), std::ios::binary | std::ios::in | std::ios::out);
        // The first record takes 4 + 2 + 4 = 10 bytes, so offset 10 is the low byte of the second
        // count. It goes from 2 to 3 while the trailing count stays 2.
        spoil.seekp(10);
        spoil.put(3);
    }
    EXPECT_EQ(file.backspace(), RecordStatus::damaged);
    // A backspace that fails leaves the position where it was, after both records.
    EXPECT_EQ(file.record_index(), 2u);
}

TEST_F(RecordFileTest, OpenFailuresAndWriteFailuresAreReported)
{
    RecordFile file;
    EXPECT_FALSE(file.open(path("missing.CAN"), OpenMode::read));
    EXPECT_NE(file.problem().find("missing.CAN"), std::string::npos);
    EXPECT_FALSE(file.open(dir_.string(), OpenMode::read)); // a directory is no record file
    EXPECT_FALSE(file.is_open());
    Bytes area(4);
    std::size_t length = 0;
    // After the failed opens no file is open, and reading then is io_error, not end_of_file.
    EXPECT_EQ(file.read(area, length), RecordStatus::io_error);
    EXPECT_FALSE(file.write_words(std::vector<Word>{1}));

    // /dev/full is a Linux device on which every write fails for lack of space; where it does not
    // exist this part is skipped.
    if (std::filesystem::exists("/dev/full")) {
        vorl::RecordWriter full;
        ASSERT_TRUE(full.open("/dev/full"));
        // The failure has to show in the write itself and not only at close, so the data may not
        // just wait in a buffer.
        EXPECT_FALSE(full.write_words(std::vector<Word>{1, 2}));
        EXPECT_FALSE(full.problem().empty());
        EXPECT_EQ(full.record_index(), 0u); // the lost record does not count
    }
}

// A scratch file is opened without a path and is written and read through the same object, with
// rewind between the two.
TEST_F(RecordFileTest, ScratchFileHasNoNameAndHoldsRecords)
{
    RecordFile work;
    ASSERT_TRUE(work.open_scratch()) << work.problem();
    ASSERT_TRUE(work.write_words(std::vector<Word>{11, 12}));
    ASSERT_TRUE(work.write_words(std::vector<Word>{13}));
    ASSERT_EQ(work.rewind(), RecordStatus::ok);
    EXPECT_EQ(next_words(work), (std::vector<Word>{11, 12}));
    // Rewritten from its start, it holds only the new records.
    ASSERT_EQ(work.rewind(), RecordStatus::ok);
    ASSERT_TRUE(work.write_words(std::vector<Word>{14}));
    ASSERT_EQ(work.rewind(), RecordStatus::ok);
    EXPECT_EQ(next_words(work), (std::vector<Word>{14}));
    std::vector<Word> area(4);
    std::size_t count = 0;
    EXPECT_EQ(work.read_words(area, count), RecordStatus::end_of_file);
}

// Positions count words, for reals as well: the real at 1 takes bytes 2 to 5. At 2 it would need
// bytes 4 to 7, but the record ends with byte 6, so there is no value. The same two bytes FE FF
// read as -2 for a word and 0xFFFE for a token.
TEST(RecordValues, WordsAndRealsComeOutOfABufferWithinItsBounds)
{
    // -2, then the REAL 1.5 (0x3FC00000, low half first), then one odd byte.
    Bytes record = {0xFE, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x77};
    EXPECT_EQ(vorl::word_count(record), 3u);
    EXPECT_EQ(vorl::word_at(record, 0), Word{-2});
    EXPECT_EQ(vorl::token_at(record, 0), vorl::Token{0xFFFE});
    EXPECT_EQ(vorl::word_at(record, 2), Word{0x3FC0});
    EXPECT_FALSE(vorl::word_at(record, 3).has_value());
    EXPECT_EQ(vorl::real_at(record, 1), 1.5f);
    EXPECT_FALSE(vorl::real_at(record, 2).has_value());
    EXPECT_FALSE(vorl::real_at(Bytes{1, 2}, 0).has_value());

    // The cursor takes values in order: 2 bytes for the word and 4 for the real leave 1 of the 7.
    // A get or skip that does not fit returns false and moves nothing, so the index stays at 3.
    vorl::RecordCursor cursor(record);
    Word value = 0;
    vorl::Real real = 0;
    ASSERT_TRUE(cursor.get_word(value));
    EXPECT_EQ(value, -2);
    ASSERT_TRUE(cursor.get_real(real));
    EXPECT_EQ(real, 1.5f);
    EXPECT_FALSE(cursor.get_word(value)); // one byte left is no word
    EXPECT_EQ(value, -2);
    EXPECT_EQ(cursor.remaining_bytes(), 1u);
    EXPECT_FALSE(cursor.skip_words(1));
    EXPECT_EQ(cursor.word_index(), 3u);
}

// Values stand low byte first: 258 becomes 02 01 and -2.0 becomes 00 00 00 C0, with the raw bytes
// directly after them. The builder holds only the data; the counts around it appear when a writer
// writes the record.
TEST(RecordValues, BuilderPutsWordsRealsAndBytesInFileOrder)
{
    vorl::RecordBuilder builder;
    builder.put_word(258);   // 0x0102
    builder.put_real(-2.0f); // 0xC0000000
    builder.put_bytes(Bytes{9, 8});
    EXPECT_EQ(Bytes(builder.bytes().begin(), builder.bytes().end()), (Bytes{2, 1, 0, 0, 0, 0xC0, 9, 8}));
    builder.clear();
    EXPECT_EQ(builder.size(), 0u);
}

} // namespace
