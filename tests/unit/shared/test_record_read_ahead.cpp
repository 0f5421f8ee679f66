// Record files larger than the read-ahead window: records across its edges, long records, the
// two-step read, reading after writing, and a file cut inside its last record.
#include "record_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

using vorl::OpenMode;
using vorl::RecordFile;
using vorl::RecordStatus;
using vorl::Word;

// Record i holds (i * 37) % 600 + 1 words counting up from i, so every length from 1 to 600
// words occurs and every record differs from its neighbours.
std::vector<Word> record_words(int i)
{
    std::vector<Word> words(static_cast<std::size_t>((i * 37) % 600 + 1));
    for (std::size_t k = 0; k < words.size(); ++k)
        words[k] = static_cast<Word>(i + static_cast<int>(k));
    return words;
}

class RecordReadAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = (std::filesystem::temp_directory_path() / ("vorl-read-ahead-" + std::to_string(::getpid()) + ".CLF"))
                    .string();
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::string path_;
};

constexpr int records = 2000; // about 1.2 MB, many times the window

TEST_F(RecordReadAhead, EveryRecordOfALargeFileReadsBackWhole)
{
    {
        vorl::RecordWriter writer;
        ASSERT_TRUE(writer.open(path_));
        for (int i = 0; i < records; ++i)
            ASSERT_TRUE(writer.write_words(record_words(i)));
        // One record larger than the whole window.
        ASSERT_TRUE(writer.write_words(std::vector<Word>(40000, 7)));
        ASSERT_TRUE(writer.close());
    }
    vorl::RecordReader reader;
    ASSERT_TRUE(reader.open(path_));
    std::vector<Word> area(40000);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < records; ++i) {
            std::size_t count = 0;
            ASSERT_EQ(reader.read_words(area, count), RecordStatus::ok) << "record " << i << ": " << reader.problem();
            ASSERT_EQ(std::vector<Word>(area.begin(), area.begin() + static_cast<long>(count)), record_words(i))
                << "record " << i;
        }
        std::size_t count = 0;
        ASSERT_EQ(reader.read_words(area, count), RecordStatus::ok);
        EXPECT_EQ(count, 40000u);
        EXPECT_EQ(area[39999], 7);
        EXPECT_EQ(reader.read_words(area, count), RecordStatus::end_of_file);
        ASSERT_EQ(reader.rewind(), RecordStatus::ok);
    }

    // The two-step read of record 1500, reached by skipping the ones before it.
    std::vector<Word> skip(600);
    std::size_t count = 0;
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ(reader.read_words(skip, count), RecordStatus::ok);
    Word first = 0;
    ASSERT_EQ(reader.read_first_word(first), RecordStatus::ok);
    EXPECT_EQ(first, 1500);
    ASSERT_EQ(reader.read_rest_words(area, count), RecordStatus::ok);
    std::vector<Word> expected = record_words(1500);
    EXPECT_EQ(count, expected.size() - 1);
    EXPECT_EQ(area[0], expected[1]);
}

TEST_F(RecordReadAhead, RecordsWrittenAfterReadingAreReadBack)
{
    // The copy statement reads the CL file back and writes behind what it read: a record read,
    // records written after it, then those records read from where they were written.
    RecordFile file;
    ASSERT_TRUE(file.open(path_, OpenMode::create));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(file.write_words(record_words(i)));
    ASSERT_EQ(file.rewind(), RecordStatus::ok);
    std::vector<Word> area(600);
    std::size_t count = 0;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(file.read_words(area, count), RecordStatus::ok);
    // Writing after record 100 drops the 200 that followed it.
    for (int i = 1000; i < 1005; ++i)
        ASSERT_TRUE(file.write_words(record_words(i)));
    ASSERT_EQ(file.rewind(), RecordStatus::ok);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(file.read_words(area, count), RecordStatus::ok);
    for (int i = 1000; i < 1005; ++i) {
        ASSERT_EQ(file.read_words(area, count), RecordStatus::ok);
        EXPECT_EQ(std::vector<Word>(area.begin(), area.begin() + static_cast<long>(count)), record_words(i));
    }
    EXPECT_EQ(file.read_words(area, count), RecordStatus::end_of_file);
}

TEST_F(RecordReadAhead, AFileCutInsideItsLastRecordIsDamagedThere)
{
    {
        vorl::RecordWriter writer;
        ASSERT_TRUE(writer.open(path_));
        for (int i = 0; i < 500; ++i)
            ASSERT_TRUE(writer.write_words(record_words(i)));
        ASSERT_TRUE(writer.close());
    }
    auto size = std::filesystem::file_size(path_);
    std::filesystem::resize_file(path_, size - 3); // into the trailing count of record 500
    vorl::RecordReader reader;
    ASSERT_TRUE(reader.open(path_));
    std::vector<Word> area(600);
    std::size_t count = 0;
    for (int i = 0; i < 499; ++i)
        ASSERT_EQ(reader.read_words(area, count), RecordStatus::ok) << "record " << i;
    EXPECT_EQ(reader.read_words(area, count), RecordStatus::damaged);
    EXPECT_NE(reader.problem().find("record 500"), std::string::npos) << reader.problem();
}

} // namespace
