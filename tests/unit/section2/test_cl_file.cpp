// The CL writer and listing: word names, every record kind's lines, asterisks, write failures.
#include "cl_file.h"
#include "cl_listing.h"

#include "error_reporter.h"
#include "record_file.h"
#include "vocabulary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vorl::cl::ClRecord;
using vorl::sec2::cl_listing_lines;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The listing header takes 13 columns: two right-aligned numbers of six columns and five, each
// followed by what the next field needs, plus a blank. An 8-column name field and two blanks bring
// the first real to column 24, so continuation reals line up under it after 23 blanks.
const std::string b23(23, ' '); // continuation of real lines
// Parameters follow the name directly, so a four-column name such as "CLN/" ends at column 17 and
// the continuation starts under the first parameter.
const std::string b17(17, ' '); // continuation of parameter lines: 13 blanks, then area column 5
const std::string b13(13, ' '); // continuation of text lines

// A scratch directory tied to one running test. Pid, suite name, test name and purpose all go into
// its name, so test processes running side by side do not share files. It must be built while a
// test is running, because current_test_info() returns null at other times and the constructor
// dereferences it.
class TempDir {
public:
    explicit TempDir(const std::string& purpose)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("vorl-clfile-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name() + "-" + purpose);
        // Clears what an earlier aborted run with the same pid may have left, so every file found
        // in the directory belongs to this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~TempDir() { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
};

// A small vocabulary whose words stand at the indices the tests name; the others are fillers.
vorl::Vocabulary test_vocabulary()
{
    // Indices run from 0 to 70, which makes 71 the first one past the end; the lookup and listing
    // tests use it for that. The distinct fillers M0, M1 and so on make a lookup that is off by
    // one visible in its text.
    std::vector<std::string> major(71);
    for (std::size_t i = 0; i < major.size(); ++i)
        major[i] = "M" + std::to_string(i);
    major[9] = "TRA";
    major[10] = "CPY";
    major[11] = "IDX";
    major[17] = "CLN";
    major[18] = "RPD";
    major[29] = "CLAMP";
    major[35] = "FIN";
    major[36] = "PNO";
    major[37] = "PPR";
    major[39] = "FED";
    major[61] = "PLT";
    major[63] = "INS";
    major[68] = "BMILL";
    major[70] = "ABCDEFGH";
    // Indices run from 0 to 32, so PAST is the last minor word and 33 is out of range.
    std::vector<std::string> minor(33);
    for (std::size_t i = 0; i < minor.size(); ++i)
        minor[i] = "N" + std::to_string(i);
    minor[0] = "XL";
    minor[1] = "LONGWORD";
    minor[2] = ""; // an empty word still takes its index
    minor[29] = "OFF";
    minor[30] = "ON";
    minor[31] = "TO";
    minor[32] = "PAST";

    TempDir dir("vocabulary");
    std::string file = dir.path("VORL.TBL");
    {
        // The stream lives in its own block so that it is flushed and closed before
        // load_vocabulary_file opens the same file.
        std::ofstream out(file);
        // A line holding only "/" opens and closes the major words, "," the minor words and "("
        // the functions. The same characters come back as the terminators that vocab_word_name
        // puts after a word of each list.
        out << "/\n";
        for (const auto& w : major)
            out << w << "\n";
        out << "/\n,\n";
        // An empty word is written as a line with one blank. The lookup test then expects index 2
        // to be found with length 0, and the words after it to keep their places.
        for (const auto& w : minor)
            out << (w.empty() ? " " : w) << "\n";
        out << ",\n(\nABS\nSQRT\n(\n";
    }
    vorl::Vocabulary vocabulary;
    // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(vorl::load_vocabulary_file(vocabulary, file), vorl::VocabularyLoad::loaded);
    return vocabulary;
}

const vorl::Vocabulary& vocabulary()
{
    // Built at the first call and shared by the later ones. A namespace-scope constant would be
    // built before any test runs, when TempDir has no test to name itself after.
    static const vorl::Vocabulary loaded = test_vocabulary();
    return loaded;
}

// Gives a record its numbers by hand for tests that call the listing directly. On the writing path
// cl_write_record takes them from next_sequence and the error reporter's isn.
ClRecord record_of(int type, int subtype, int sequence, int isn)
{
    ClRecord record;
    record.start(type, subtype);
    record.sequence = sequence;
    record.isn = isn;
    return record;
}

// Takes the record by value and returns it, so a finished record can be built inside a case table
// without touching the one passed in.
ClRecord with_reals(ClRecord record, std::initializer_list<float> reals)
{
    for (float r : reals)
        record.add_real(r);
    return record;
}

// Text two characters to a word, the first in the low byte; an odd length leaves a zero byte.
ClRecord text_record(int subtype, const std::string& text, int sequence, int isn)
{
    ClRecord record = record_of(2, subtype, sequence, isn);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // Going through unsigned char keeps a character above 127 from being sign-extended into
        // the high byte. For example "PN" becomes 0x50 | 0x4E << 8 = 0x4E50.
        unsigned low = static_cast<unsigned char>(text[i]);
        unsigned high = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        record.add_word(static_cast<vorl::Word>(low | (high << 8)));
    }
    return record;
}

TEST(VocabWordName, FindsWordsByIndexInEachList)
{
    // The length counts the word without its terminator: "TRA/" has length 3. A word of 8
    // characters fills the field and gets no terminator, and the empty minor word is found as ","
    // with length 0.
    struct Case {
        int word_class, index;
        bool found;
        const char* text;
        int length;
    };
    const Case cases[] = {
        {2, 0, true, "M0/", 2},       {2, 9, true, "TRA/", 3},     {2, 68, true, "BMILL/", 5},
        {2, 70, true, "ABCDEFGH", 8}, // 8 characters: no terminator
        {3, 30, true, "ON,", 2},      {3, 1, true, "LONGWORD", 8}, {3, 2, true, ",", 0},
        {3, 32, true, "PAST,", 4},    {7, 0, true, "ABS(", 3},     {7, 1, true, "SQRT(", 4},
        {2, 71, false, "", 0},        {3, 33, false, "", 0}, // past the end of the list
        {7, 2, false, "", 0},         {3, -1, false, "", 0},       {1, 0, false, "", 0},
        {4, 0, false, "", 0}, // no such class
    };
    for (const Case& c : cases) {
        // Starting values that no lookup yields. After a miss the text must still be "untouched",
        // so a caller may keep its old value; the length is not checked then.
        std::string text = "untouched";
        int length = -7;
        bool found = vocabulary().vocab_word_name(c.word_class, c.index, text, length);
        EXPECT_EQ(found, c.found) << c.word_class << "/" << c.index;
        if (c.found) {
            EXPECT_EQ(text, c.text) << c.word_class << "/" << c.index;
            EXPECT_EQ(length, c.length) << c.word_class << "/" << c.index;
        } else {
            EXPECT_EQ(text, "untouched") << c.word_class << "/" << c.index;
        }
    }
}

TEST(ClListing, MotionRecordsShowThreeRealsToALine)
{
    // The arguments are type, subtype, sequence and isn, so 2 and 3 are the two numbers that open
    // the line. Each real takes 11 columns with 5 decimals.
    ClRecord gto = record_of(5, 5, 2, 3);
    gto.add_point(1.0f, 2.0f, 3.0f);
    // clang-format off
    EXPECT_EQ(cl_listing_lines(gto, vocabulary()),
              (Lines{"     2     3 " "GTO/    " "  " "    1.00000" "    2.00000" "    3.00000"}));
    // clang-format on

    ClRecord from = record_of(5, 3, 3, 4);
    // Yields the reals 1 to 12 as four points, one to a line. Steps of 1.0 are exact in a float,
    // so the loop runs exactly four times.
    for (float p = 0.0f; p < 4.0f; p += 1.0f)
        from.add_point(3.0f * p + 1, 3.0f * p + 2, 3.0f * p + 3);
    // clang-format off
    EXPECT_EQ(cl_listing_lines(from, vocabulary()),
              (Lines{"     3     4 " "FROM/   " "  " "    1.00000" "    2.00000" "    3.00000",
                     b23 + "    4.00000" "    5.00000" "    6.00000",
                     b23 + "    7.00000" "    8.00000" "    9.00000",
                     b23 + "   10.00000" "   11.00000" "   12.00000"}));
    // clang-format on

    ClRecord more = record_of(5, 6, 40, 9);
    // 99999.50000 is exactly 11 characters wide and still fits, leaving no blank before it.
    more.add_point(-1.5f, 0.25f, 99999.5f);
    // clang-format off
    EXPECT_EQ(cl_listing_lines(more, vocabulary()),
              (Lines{"    40     9 " "CONTINU/" "  " "   -1.50000" "    0.25000" "99999.50000"}));
    // clang-format on

    // Any other subtype has a blank name field; values wider than 11 columns are asterisks.
    ClRecord other = record_of(5, 4, 12345, 32767);
    // The sign counts towards the width: -99999.50000 has 12 characters and turns into asterisks,
    // while -9999.50000 has 11 and is shown.
    other.add_point(123456.5f, -99999.5f, -9999.5f);
    other.add_point(0.0f, 0.0f, -123456.0f);
    // clang-format off
    EXPECT_EQ(cl_listing_lines(other, vocabulary()),
              (Lines{" 12345 32767 " "        " "  " "***********" "***********" "-9999.50000",
                     b23 + "    0.00000" "    0.00000" "***********"}));
    // clang-format on
}

TEST(ClListing, CircleRecordIsListedAsArc)
{
    // Seven reals at three to a line leave the last one alone on a third line, which shows that a
    // line need not be full to be listed.
    ClRecord circle = with_reals(record_of(3, 0, 5, 8), {1.0f, 2.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f});
    // clang-format off
    EXPECT_EQ(cl_listing_lines(circle, vocabulary()),
              (Lines{"     5     8 " "ARC/    " "  " "    1.00000" "    2.00000" "    0.00000",
                     b23 + "    0.00000" "    0.00000" "    1.00000",
                     b23 + "    0.50000"}));
    // clang-format on
}

TEST(ClListing, ControlRecordsShowMatricesAndParameters)
{
    // Twelve reals make a matrix of three rows, listed four to a line rather than the three of
    // motion records. The name is padded to 8 columns and two blanks follow.
    ClRecord tra = with_reals(record_of(1, 9, 6, 9), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // clang-format off
    EXPECT_EQ(cl_listing_lines(tra, vocabulary()),
              (Lines{"     6     9 " "TRA/    " "  " "    1.00000" "    2.00000" "    3.00000" "    4.00000",
                     b23 + "    5.00000" "    6.00000" "    7.00000" "    8.00000",
                     b23 + "    9.00000" "   10.00000" "   11.00000" "   12.00000"}));
    // clang-format on

    // TRA with a minor word is the name and the word, not a matrix.
    ClRecord on = record_of(1, 9, 7, 10);
    // With a word instead of reals the name is no longer padded, and "ON," is filled to four
    // columns. "OFF," below already has four and gets no blank.
    on.add_minor(30);
    EXPECT_EQ(cl_listing_lines(on, vocabulary()), (Lines{"     7    10 "
                                                         "TRA/"
                                                         "ON, "}));
    ClRecord off = record_of(1, 9, 8, 11);
    off.add_minor(29);
    EXPECT_EQ(cl_listing_lines(off, vocabulary()), (Lines{"     8    11 "
                                                          "TRA/"
                                                          "OFF,"}));

    // Two reals alone use the parameter form: each takes 10 columns and two blanks, directly after
    // "CPY/".
    ClRecord copy = with_reals(record_of(1, 10, 9, 12), {1.0f, 3.0f});
    EXPECT_EQ(cl_listing_lines(copy, vocabulary()), (Lines{"     9    12 "
                                                           "CPY/"
                                                           "   1.00000  "
                                                           "   3.00000  "}));

    // Fourteen reals are the same two values followed by a matrix of twelve. The pair gets the
    // first line in the 11-column form and the matrix rows start on the next one.
    ClRecord placed = with_reals(record_of(1, 10, 10, 13), {1, 3, 1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, -0.5f});
    // clang-format off
    EXPECT_EQ(cl_listing_lines(placed, vocabulary()),
              (Lines{"    10    13 " "CPY/    " "  " "    1.00000" "    3.00000",
                     b23 + "    1.00000" "    0.00000" "    0.00000" "   10.00000",
                     b23 + "    0.00000" "    1.00000" "    0.00000" "    0.00000",
                     b23 + "    0.00000" "    0.00000" "    1.00000" "   -0.50000"}));
    // clang-format on

    ClRecord idx = record_of(1, 11, 11, 14);
    // A word and a real can be mixed in one record; they are listed in the order they were added.
    idx.add_minor(30);
    idx.add_real(5.0f);
    EXPECT_EQ(cl_listing_lines(idx, vocabulary()), (Lines{"    11    14 "
                                                          "IDX/"
                                                          "ON, "
                                                          "   5.00000  "}));
}

TEST(ClListing, RecordsWithoutAListingShowNothing)
{
    struct Case {
        const char* what;
        ClRecord record;
    };
    // A vocabulary with nothing loaded, so that lookups of subtypes the listing otherwise knows
    // fail. The expected result is no line at all: without a name not even the sequence number and
    // isn are shown.
    vorl::Vocabulary empty;
    ClRecord unnamed_idx = record_of(1, 11, 1, 1);
    unnamed_idx.add_minor(30);
    // Subtypes 71 and 200 both lie beyond the last major word, index 70; one record has a
    // parameter and the other has none, and neither is listed.
    const Case cases[] = {
        {"a type-1 subtype other than TRA, copy and IDX", with_reals(record_of(1, 12, 1, 1), {1.0f})},
        {"a post-processor subtype past the major words", with_reals(record_of(2, 71, 1, 1), {1.0f})},
        {"an end record of a subtype past the major words", record_of(2, 200, 1, 1)},
        {"record type 4", with_reals(record_of(4, 5, 1, 1), {1.0f, 2.0f, 3.0f})},
        {"record type 0", record_of(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cl_listing_lines(c.record, vocabulary()), Lines{}) << c.what;
    EXPECT_EQ(cl_listing_lines(unnamed_idx, empty), Lines{}) << "IDX with a vocabulary that lacks it";
    EXPECT_EQ(cl_listing_lines(record_of(2, 35, 1, 1), empty), Lines{}) << "FIN with a vocabulary that lacks it";
}

TEST(ClListing, TextRecordsShowTheirTextWithLineFeedsAsBlanks)
{
    // "PNO/PART 1" and its line feed: 11 characters in 6 words, the last high byte unused.
    ClRecord title = text_record(36, "PNO/PART 1\n", 12, 15);
    // Eleven characters round up to six words. The line feed and the unused zero byte are both
    // shown as blanks, which is why the expected line ends in two.
    ASSERT_EQ(title.n, 6);
    EXPECT_EQ(cl_listing_lines(title, vocabulary()), (Lines{"    12    15 "
                                                            "PNO/PART 1  "}));

    // A joined continuation keeps its line feed in the file; the listing shows a blank.
    ClRecord joined = text_record(63, "INS/AB\nCD\n", 13, 16);
    EXPECT_EQ(cl_listing_lines(joined, vocabulary()), (Lines{"    13    16 "
                                                             "INS/AB CD "}));
    // The encoded record has five header words, 10 bytes, before its text. Ten characters follow,
    // making 20 bytes without the byte counts the file layer adds. The line feeds are characters 6
    // and 9 of the text, hence bytes 16 and 19.
    Bytes bytes = vorl::cl::encode_record(joined);
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes[16], 10);
    EXPECT_EQ(bytes[19], 10);

    // The character at position i is the digit i mod 10, so the first digit of a continuation line
    // tells where the text was cut: 4 for position 64, 8 for position 128.
    std::string digits;
    for (int i = 0; i < 14; ++i)
        digits += "0123456789";
    // 64 characters fit one line; 66 need a second; 80 show 64 and then 16.
    ClRecord n32 = text_record(37, digits.substr(0, 64), 1, 2);
    EXPECT_EQ(cl_listing_lines(n32, vocabulary()), (Lines{"     1     2 " + digits.substr(0, 64)}));
    ClRecord n33 = text_record(37, digits.substr(0, 66), 1, 2);
    EXPECT_EQ(cl_listing_lines(n33, vocabulary()), (Lines{"     1     2 " + digits.substr(0, 64), b13 + "45"}));
    ClRecord n40 = text_record(37, digits.substr(0, 80), 1, 2);
    EXPECT_EQ(cl_listing_lines(n40, vocabulary()),
              (Lines{"     1     2 " + digits.substr(0, 64), b13 + "4567890123456789"}));
    // Beyond the 68 characters of the area, further lines of 64.
    ClRecord n70 = text_record(37, digits.substr(0, 140), 1, 2);
    EXPECT_EQ(cl_listing_lines(n70, vocabulary()),
              (Lines{"     1     2 " + digits.substr(0, 64), b13 + digits.substr(64, 64), b13 + "890123456789"}));
}

TEST(ClListing, PostProcessorRecordsListTheirParameterSlots)
{
    struct Case {
        const char* what;
        ClRecord record;
        Lines lines;
    };
    auto post = [](int subtype) { return record_of(2, subtype, 13, 16); };
    // Each item is a flag and a value; with the flag set, the value is the index of a minor word.
    // A slot takes two words: a real its two halves, low half first, and a minor word its index
    // and then zero. A real 0.0 is therefore two zero words and has to be listed as a real, which
    // one case below checks.
    auto slots = [](ClRecord record, std::initializer_list<std::pair<bool, float>> items) {
        for (auto [minor, value] : items) {
            if (minor)
                record.add_minor(static_cast<int>(value));
            else
                record.add_real(value);
        }
        return record;
    };
    const bool M = true, R = false;
    // A record without slots pads its name to 8 columns, but a record whose only slot is an
    // unknown word shows the bare "CLN/". A minor word with its comma fills an even number of
    // columns: "PAST," takes 6 and the empty word 2. A line ends once the next slot would start at
    // column 57 or beyond, counted after the header. Thirteen ON words reach 4 + 13 * 4 = 56 and
    // break there; a fifth real may still start at column 53 and run to 64.
    const Case cases[] = {
        {"the end record: header and name field", record_of(2, 35, 7, 40), {"     7    40 FIN/    "}},
        {"no parameters", post(18), {"    13    16 RPD/    "}},
        {"1.5, ON, 2",
         slots(post(17), {{R, 1.5f}, {M, 30}, {R, 2.0f}}),
         // clang-format off
         {"    13    16 " "CLN/" "   1.50000  " "ON, " "   2.00000  "}},
        {"the real 0.0 is a real", slots(post(39), {{R, 0.0f}}), {"    13    16 " "FED/" "   0.00000  "}},
        {"a minor word not in the vocabulary places nothing",
         slots(post(17), {{M, 200}, {M, 31}}),
         {"    13    16 " "CLN/" "TO, "}},
        {"only an unknown minor word", slots(post(17), {{M, 200}}), {"    13    16 " "CLN/"}},
        {"minor words of 8 characters and of none",
         slots(post(17), {{M, 1}, {M, 2}, {M, 32}}),
         {"    13    16 " "CLN/" "LONGWORD" ", " "PAST, "}},
        {"a long major word keeps its terminator", slots(post(29), {{M, 30}}), {"    13    16 " "CLAMP/" "ON, "}},
        {"a major word of 8 characters", slots(post(70), {{R, 1.0f}}), {"    13    16 " "ABCDEFGH" "   1.00000  "}},
        {"values too wide for 10 columns",
         slots(post(39), {{R, 123456.0f}, {R, 99999.0f}, {R, -9999.5f}, {R, 9999.5f}}),
         {"    13    16 " "FED/" "**********  " "**********  " "**********  " "9999.50000  "}},
        {"thirteen words fill a line up to column 57",
         slots(post(17), {{M, 30}, {M, 30}, {M, 30}, {M, 30}, {M, 30}, {M, 30}, {M, 30},
                          {M, 30}, {M, 30}, {M, 30}, {M, 30}, {M, 30}, {M, 30}, {M, 30}}),
         {"    13    16 " "CLN/" "ON, ON, ON, ON, ON, ON, ON, ON, ON, ON, ON, ON, ON, ", b17 + "ON, "}},
        {"four reals and a word reach column 57",
         slots(post(17), {{R, 1}, {R, 2}, {R, 3}, {R, 4}, {M, 29}, {R, 6}}),
         {"    13    16 " "CLN/" "   1.00000  " "   2.00000  " "   3.00000  " "   4.00000  " "OFF,",
          // clang-format on
          b17 + "   6.00000  "}},
        {"a plot matrix: five reals to a line",
         with_reals(record_of(2, 61, 14, 17), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         // clang-format off
         {"    14    17 " "PLT/" "   1.00000  " "   2.00000  " "   3.00000  " "   4.00000  " "   5.00000  ",
          b17 + "   6.00000  " "   7.00000  " "   8.00000  " "   9.00000  " "  10.00000  ",
          b17 + "  11.00000  " "  12.00000  "}},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(cl_listing_lines(c.record, vocabulary()), c.lines) << c.what;
}

TEST(ClListing, BallMillRecordsShowKindAndCountAsIntegers)
{
    struct Case {
        const char* what;
        ClRecord record;
        Lines lines;
    };
    // Kind and count go in as plain words, not as slots, and are listed as 4-column integers. In
    // the cases for real records the count is one more than the two-word slots after it: three
    // reals give 4 and twelve give 13.
    auto bmill = [](int kind, int count, std::initializer_list<float> reals) {
        ClRecord record = record_of(2, 68, 20, 30);
        record.add_word(static_cast<vorl::Word>(kind));
        record.add_word(static_cast<vorl::Word>(count));
        return with_reals(record, reals);
    };
    // The words 799 and 0 together fill one slot, so four reals and this pair give the count 6.
    ClRecord surface = bmill(51, 6, {0.0f, 0.0f, 1.0f, 2.0f});
    surface.add_word(799); // the part surface modifier's code
    surface.add_word(0);
    // The name, the two integers and two blanks use 16 columns, so the fifth value would start at
    // 17 + 4 * 12 = 65 and moves to the next line, where five fit. With nothing after the count
    // the two blanks are left out as well. The value -1000 needs five characters and turns into
    // asterisks.
    const Case cases[] = {
        {"a value pair",
         bmill(98, 4, {2.5f, 3.0f, 1.0f}),
         // clang-format off
         {"    20    30 " "BMILL/" "  98" "   4" "  " "   2.50000  " "   3.00000  " "   1.00000  "}},
        {"the part surface, its last two words integers",
         surface,
         {"    20    30 " "BMILL/" "  51" "   6" "  " "   0.00000  " "   0.00000  " "   1.00000  " "   2.00000  ",
          b17 + "       799  " "         0  "}},
        {"the transformation, twelve reals",
         bmill(50, 13, {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30}),
         {"    20    30 " "BMILL/" "  50" "  13" "  " "   1.00000  " "   0.00000  " "   0.00000  " "   0.00000  ",
          b17 + "   1.00000  " "   0.00000  " "   0.00000  " "   0.00000  " "   1.00000  ",
          b17 + "  10.00000  " "  20.00000  " "  30.00000  "}},
        {"the closing record", bmill(96, 1, {}), {"    20    30 " "BMILL/" "  96" "   1"}},
        {"integers too wide for 4 columns", bmill(12345, -1000, {}), {"    20    30 " "BMILL/" "****" "****"}},
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(cl_listing_lines(c.record, vocabulary()), c.lines) << c.what;
}

// A writer on a file of the test's own, its console and pauses captured.
struct WriterRig {
    TempDir dir{"writer"};
    vorl::RecordFile file;
    std::ostringstream console;
    vorl::ErrorReporter errors;
    std::vector<std::string> pauses;
    vorl::sec2::ClWriter writer;

    WriterRig()
    {
        EXPECT_TRUE(file.open(dir.path("part.CLF"), vorl::OpenMode::create)) << file.problem();
        // Errors and listing share one stream, so the tests can also check the order in which the
        // two appear.
        errors.out = &console;
        writer.file = &file;
        writer.vocabulary = &vocabulary();
        writer.errors = &errors;
        writer.out = &console;
        writer.pause = [this](std::string_view text) { pauses.emplace_back(text); };
    }

    // Reads the file through a second stream while the rig's RecordFile is still open. The tests
    // therefore also require that a record has left the program's buffers by the time
    // cl_write_record returns.
    Bytes file_bytes() const
    {
        std::ifstream in(dir.path("part.CLF"), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

// Words as the record layer frames them: a 4-byte byte count before and after.
Bytes framed_words(std::initializer_list<std::uint16_t> values)
{
    Bytes bytes;
    // The count is in bytes, two to a word, and is stored low byte first: five words give 0A 00 00
    // 00 at both ends.
    auto count = static_cast<std::uint32_t>(2 * values.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    for (std::uint16_t v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    return bytes;
}

TEST(ClWrite, WritesNumbersAndListsEachRecord)
{
    WriterRig rig;
    rig.errors.isn = 3;
    // Callers fill the writer's own buffer and then write it. The next start() must drop the
    // earlier contents: the FIN record below comes out with five words although a point was in the
    // buffer before it.
    rig.writer.buffer.start(5, 5);
    rig.writer.buffer.add_point(1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(vorl::sec2::cl_write_record(rig.writer));
    rig.errors.isn = 4;
    rig.writer.buffer.start(2, 35);
    ASSERT_TRUE(vorl::sec2::cl_write_record(rig.writer));

    // The number moves on by one for each record written, from 1 to 3 after two records.
    EXPECT_EQ(rig.writer.next_sequence, 3);
    // clang-format off
    EXPECT_EQ(rig.console.str(), "     1     3 " "GTO/    " "  " "    1.00000" "    2.00000" "    3.00000" "\n"
                                 "     2     4 " "FIN/    " "\n");
    // clang-format on
    Bytes expected = framed_words({11, 1, 5, 5, 3, 0, 0x3F80, 0, 0x4000, 0, 0x4040});
    Bytes end = framed_words({5, 2, 2, 35, 4});
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(rig.file_bytes(), expected);
    EXPECT_TRUE(rig.pauses.empty());
}

TEST(ClWrite, AfterAFailedWriteNothingMoreIsWritten)
{
    // /dev/full is a Linux device on which writes fail for lack of space; where it does not exist
    // the failure cannot be provoked this way.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    WriterRig rig;
    // The CL data file is a link to a device that is always full, opened as any program would.
    fs::create_symlink("/dev/full", rig.dir.path("full.CLF"));
    vorl::RecordFile full;
    ASSERT_TRUE(full.open(rig.dir.path("full.CLF"), vorl::OpenMode::create)) << full.problem();
    rig.writer.file = &full;
    rig.errors.isn = 5;
    rig.writer.buffer.start(5, 5);
    rig.writer.buffer.add_point(1.0f, 2.0f, 3.0f);
    // The failed record is reported and the operator is asked to continue, but it gets no listing
    // line and uses up no sequence number. The failed flag set here is what stops the later write.
    EXPECT_FALSE(vorl::sec2::cl_write_record(rig.writer));
    EXPECT_EQ(rig.console.str(), " **** ERROR #  1; ISN #    5 **** CL FILE WRITE FAILED\n");
    EXPECT_EQ(rig.pauses, (std::vector<std::string>{"CONTINUE?"}));
    EXPECT_EQ(rig.writer.next_sequence, 1);
    EXPECT_TRUE(rig.writer.failed);

    // Even a file that would take it gets no later record: a record after the gap would make
    // the rest look whole.
    rig.writer.file = &rig.file;
    rig.console.str("");
    rig.errors.isn = 6;
    rig.writer.buffer.start(2, 35);
    // The second refusal is silent: no error line and no new pause, so the count of pauses stays
    // at the one from the first failure.
    EXPECT_FALSE(vorl::sec2::cl_write_record(rig.writer));
    EXPECT_EQ(rig.console.str(), "");
    EXPECT_EQ(rig.pauses.size(), 1u);
    EXPECT_EQ(rig.writer.next_sequence, 1);
    EXPECT_TRUE(rig.file_bytes().empty());

    // The closing report is an error of its own. It takes the next error number, 2, and the isn
    // current at that moment, 6, rather than the isn of the record that failed.
    EXPECT_TRUE(vorl::sec2::cl_report_incomplete(rig.writer));
    EXPECT_EQ(rig.console.str(), " **** ERROR #  2; ISN #    6 **** CL FILE WRITE FAILED\n"
                                 "                    ****** CL DATA FILE IS INCOMPLETE ******\n");
}

TEST(ClWrite, AWholeFileIsNotReportedIncomplete)
{
    WriterRig rig;
    rig.writer.buffer.start(2, 35);
    ASSERT_TRUE(vorl::sec2::cl_write_record(rig.writer));
    rig.console.str("");
    // The false result is the normal case, and it leaves neither console output nor a counted
    // error behind.
    EXPECT_FALSE(vorl::sec2::cl_report_incomplete(rig.writer));
    EXPECT_EQ(rig.console.str(), "");
    EXPECT_EQ(rig.errors.error_count, 0);
}

TEST(ClWrite, RecordsNoReaderCouldTakeAreRefused)
{
    // 516 data words and the five header words make 521, one more than the 520-word buffer of the
    // Fortran reader below. A negative count would give a length shorter than the header.
    for (int n : {-1, 516}) {
        // Each count gets a fresh rig because the failed flag set by the first would silence the
        // report for the second.
        WriterRig rig;
        rig.errors.isn = 7;
        rig.writer.buffer.start(2, 17);
        // Set directly after start(), which has just emptied the record, to reach counts without
        // adding that many words.
        rig.writer.buffer.n = n;
        EXPECT_FALSE(vorl::sec2::cl_write_record(rig.writer)) << n;
        EXPECT_EQ(rig.console.str(), " **** ERROR #  1; ISN #    7 **** CL FILE WRITE FAILED\n") << n;
        EXPECT_EQ(rig.pauses.size(), 1u) << n;
        EXPECT_EQ(rig.writer.next_sequence, 1) << n;
        EXPECT_TRUE(rig.file_bytes().empty()) << n;
        EXPECT_TRUE(rig.writer.failed) << n;
    }
}

TEST(ClWrite, SequenceNumberStopsAt32767)
{
    WriterRig rig;
    // Starts at the largest value a signed 16-bit word can hold, so the first record still gets a
    // number and the next has none left.
    rig.writer.next_sequence = 32767;
    rig.errors.isn = 50;
    rig.writer.buffer.start(2, 18);
    ASSERT_TRUE(vorl::sec2::cl_write_record(rig.writer));
    // Unlike a write failure, the overflow is reported for each refused record, with a new error
    // number each time and without a pause. The buffer still holds the first record and need not
    // be refilled.
    EXPECT_FALSE(vorl::sec2::cl_write_record(rig.writer));
    EXPECT_FALSE(vorl::sec2::cl_write_record(rig.writer));
    EXPECT_EQ(rig.console.str(), " 32767    50 RPD/    \n"
                                 " **** ERROR #  1; ISN #   50 **** CL SEQUENCE OVERFLOW\n"
                                 " **** ERROR #  2; ISN #   50 **** CL SEQUENCE OVERFLOW\n");
    EXPECT_EQ(rig.file_bytes(), framed_words({5, 32767, 2, 18, 50}));
    EXPECT_TRUE(rig.pauses.empty());
}

// A Fortran program reading the file with plain unformatted reads of 16-bit integers, the length
// word first and the rest of the record in the same read, sees the records that were written.
TEST(ClWrite, FortranReadsTheRecordsWordForWord)
{
    if (std::system("command -v gfortran >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gfortran is not installed";
    WriterRig rig;
    rig.errors.isn = 3;
    rig.writer.buffer.start(5, 5);
    rig.writer.buffer.add_point(1.0f, -1.0f, 3.0f);
    ASSERT_TRUE(vorl::sec2::cl_write_record(rig.writer));
    rig.errors.isn = 4;
    rig.writer.buffer.start(1, 9);
    rig.writer.buffer.add_minor(30);
    ASSERT_TRUE(vorl::sec2::cl_write_record(rig.writer));
    rig.writer.buffer.start(2, 35);
    ASSERT_TRUE(vorl::sec2::cl_write_record(rig.writer));
    // Another process reads the file next, so it has to be complete on disk before the compiled
    // program starts.
    ASSERT_TRUE(rig.file.close());

    {
        std::ofstream program(rig.dir.path("readclf.f90"));
        // The length is read first and bounds the implied loop in the same read statement. This
        // works only if the length word counts itself, since the loop runs from 2 to l. The
        // program leaves its loop at the end of the file and exits normally.
        program << "program readclf\n"
                   "  integer(2) :: l, buf(520)\n"
                   "  integer :: i, ios\n"
                   "  open(10, file='part.CLF', form='unformatted', access='sequential', status='old')\n"
                   "  do\n"
                   "    read(10, iostat=ios) l, (buf(i), i = 2, l)\n"
                   "    if (ios /= 0) exit\n"
                   "    write(*, '(520I7)') l, (buf(i), i = 2, l)\n"
                   "  end do\n"
                   "end program readclf\n";
    }
    std::string dir = rig.dir.path("");
    // Running inside the scratch directory lets the program open part.CLF by its bare name. The &&
    // chain makes a failed compilation or run show up in the one status checked below.
    std::string command = "cd '" + dir + "' && gfortran -o readclf readclf.f90 && ./readclf > words.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(rig.dir.path("words.txt"));
    std::vector<std::vector<int>> records;
    // One output line is one record, so the nested loops rebuild the record boundaries and a
    // record that was split or joined would not compare equal.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<int> record;
        for (int value; fields >> value;)
            record.push_back(value);
        records.push_back(record);
    }
    // 1.0 = 0x3F800000, -1.0 = 0xBF800000, 3.0 = 0x40400000: high halves 16256, -16512, 16448.
    EXPECT_EQ(records, (std::vector<std::vector<int>>{
                           {11, 1, 5, 5, 3, 0, 16256, 0, -16512, 0, 16448},
                           {7, 2, 1, 9, 4, 30, 0},
                           {5, 3, 2, 35, 4},
                       }));
}

} // namespace
