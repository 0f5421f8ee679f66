// The record decoder of the end-to-end checks: its text for each file kind, damage, odd input.
#include "record_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using vorl::Byte;
using vorl::RecordBuilder;

// What one run of the decoder produced. The output holds standard output and standard error
// together, and the status also stays -1 when the process could not be started.
struct DumpResult {
    std::string output;
    int status = -1; // exit status; -1 when the decoder did not exit normally
};

class VorldumpTest : public ::testing::Test {
protected:
    // The process id and the test name give each test a directory of its own, so tests running
    // side by side in separate processes do not overwrite each other's files. Removing the
    // directory first clears what an earlier process with the same id may have left.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            std::filesystem::temp_directory_path() / ("vorl-dump-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // A fatal failure here makes the framework skip the test body, so a missing decoder is
        // reported once, by its path, instead of as a run of mismatched outputs.
        ASSERT_TRUE(std::filesystem::exists(decoder_)) << decoder_ << " is not built";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The name needs the right extension, because the expected text differs between PRO, CAN, CLF
    // and other files. A failed assertion returns from this helper only; the calling test carries
    // on with whatever was written.
    void write_records(const std::string& name, const std::vector<RecordBuilder>& records) const
    {
        vorl::RecordWriter writer;
        ASSERT_TRUE(writer.open(path(name)));
        for (const RecordBuilder& record : records)
            ASSERT_TRUE(writer.write(record));
        ASSERT_TRUE(writer.close());
    }

    // Adds raw bytes after the last record, bypassing RecordWriter and its framing. It has to
    // follow write_records, whose writer has closed the file by then.
    void append_bytes(const std::string& name, const std::vector<Byte>& bytes) const
    {
        std::ofstream out(path(name), std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    DumpResult dump(const std::string& name) const
    {
        DumpResult result;
        // The quotes keep blanks in either path from splitting the command. Joining standard error
        // to the pipe lets the tests check error messages as well as decoded text.
        std::string command = "'" + decoder_ + "' '" + path(name) + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return result;
        char buffer[4096];
        std::size_t n;
        // Reads to the end of the pipe before closing it, since a decoder with much to say could
        // otherwise block or be stopped while writing. Appending by count keeps zero bytes in the
        // output.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, n);
        int status = ::pclose(pipe);
        // A signal that ends the shell's process gives -1; if the shell itself reports the signal,
        // the status is 128 plus its number. Either way a crash differs from the statuses 0 and 1
        // that the tests expect.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    std::filesystem::path dir_;
    std::string decoder_ = std::string(VORL_BIN_DIR) + "/vorldump";
};

// Each value becomes one two-byte word, with no length computed or checked. A record's leading L
// is therefore just the first value given, which lets the tests write false ones.
RecordBuilder words(std::initializer_list<int> values)
{
    RecordBuilder record;
    for (int value : values)
        record.put_token(static_cast<vorl::Token>(value));
    return record;
}

// Takes the record by value and returns the extended copy, so calls can be nested inside
// initializer lists. Each real adds four bytes, that is two words.
RecordBuilder with_reals(RecordBuilder record, std::initializer_list<float> values)
{
    for (float value : values)
        record.put_real(value);
    return record;
}

TEST_F(VorldumpTest, ProgramDataRecordsShowFieldsTokensAndValues)
{
    // In these files L leaves itself out of the count: GTO/P1 has 3 + 2*0 + 4 = 7 in a record of
    // eight words. Record 4 has a correct L, 3 + 2*1 + 4 = 9, but lacks the real, so its eight
    // words make 16 bytes where ten words would make 20. It thus reaches a different check from
    // record 3.
    write_records("part.PRO", {
                                  words({7, 1, 3, 3, 0, 524, 53249, 10}),                   // GTO/P1
                                  with_reals(words({9, 2, 4, 3, 1, 558, 257, 10}), {0.1f}), // CUTR/0.1
                                  words({8, 3, 5, 2, 0, 547, 10}),                          // L wrong
                                  words({9, 4, 6, 3, 1, 558, 257, 10}),                     // REAL missing
                                  words({6, 5}),                                            // no header
                              });
    DumpResult result = dump("part.PRO");
    // Bad contents in soundly framed records are reported in the text and leave the status at 0.
    EXPECT_EQ(result.status, 0);
    // 0.1f appears as 0.100000001 because nine significant digits are enough to tell any two
    // floats apart.
    EXPECT_EQ(result.output, "record 1: L=7 SEQ=1 ISN=3 NX=3 NR=0\n"
                             "  tokens: 524 53249 10\n"
                             "record 2: L=9 SEQ=2 ISN=4 NX=3 NR=1\n"
                             "  tokens: 558 257 10\n"
                             "  values: 0.100000001\n"
                             "record 3: L=8 SEQ=3 ISN=5 NX=2 NR=0\n"
                             "  tokens: 547 10\n"
                             "  BAD RECORD: L=8 but NX + 2*NR + 4 = 6\n"
                             "record 4: L=9 SEQ=4 ISN=6 NX=3 NR=1\n"
                             "  tokens: 558 257 10\n"
                             "  values:\n"
                             "  BAD RECORD: 16 bytes but NX and NR make 20\n"
                             "record 5: 4 bytes\n"
                             "  BAD RECORD: 4 bytes, fewer than the five header words\n");
}

TEST_F(VorldumpTest, CanonEntriesAreWalkedUpToTheFreeWord)
{
    // P1 = (1, 2, 3) at 1, A1 = 0.25 at 9, S2 a reference to S1 (index 1) at 13; free word 19.
    RecordBuilder canon = with_reals(words({19, 0xD001, 0x0008}), {1.0f, 2.0f, 3.0f});
    // An entry here is a name word, a type word and its values. P1 takes 2 + 3*2 = 8 words from 1,
    // so this one starts at 9, and its 2 + 2 = 4 words put the next at 13.
    RecordBuilder scalar = with_reals(words({0xC101, 0x2104}), {0.25f});
    // The base name and its index stand between the type and the offset, making 4 + 2 = 6 words
    // and moving the end from 13 to 19.
    RecordBuilder reference = with_reals(words({0xD302, 0x0506, 0xD301, 1}), {-1.5f});
    // The entries are joined into one record, and the order of these calls fixes the positions
    // printed before each name.
    canon.put_bytes(scalar.bytes());
    canon.put_bytes(reference.bytes());
    // This zero lies at word 19, the free word itself. The walk must stop before it, so it adds no
    // line to the expected text.
    canon.put_word(0);
    write_records("part.CAN", {canon});
    DumpResult result = dump("part.CAN");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "canon count 19\n"
                             "1: name P1 type 0x0008 values: 1 2 3\n"
                             "9: name A1 type 0x2104 values: 0.25\n"
                             "13: name S2 type 0x0506 base S1 index 1 offset -1.5\n");
}

TEST_F(VorldumpTest, CanonWalkThatRunsOffTheEndIsBad)
{
    // P1 at 1 to 8, then P2 claims 8 words from 9 although the entries end at word 11.
    RecordBuilder canon = with_reals(words({12, 0xD001, 0x0008}), {1.0f, 2.0f, 3.0f});
    // The four words fill 9 to 12, but the type is that of P1, whose entries take eight words, so
    // this one would reach word 16. With the free word at 12, the last usable word is 11.
    canon.put_bytes(words({0xD002, 0x0008, 0, 0}).bytes());
    // The second record is an error of its own: both complaints are expected, so the failed walk
    // must not end the checks.
    write_records("cut.CAN", {canon, words({1})});
    DumpResult result = dump("cut.CAN");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "canon count 12\n"
                             "1: name P1 type 0x0008 values: 1 2 3\n"
                             "  BAD CANON: the entry at 9 of 8 words runs past word 11\n"
                             "  BAD CANON: record 2 follows the canon record\n");
}

TEST_F(VorldumpTest, ClRecordsAreDecodedByTypeAndSubtype)
{
    write_records("part.CLF", {
                                  with_reals(words({11, 1, 5, 5, 7}), {1.0f, 2.0f, 3.0f}), // GTO
                                  [] {                                                     // slots
                                      // The middle slot is a pair of integers, and with_reals can
                                      // only append reals at the end, so this record is put
                                      // together step by step. The pair is as wide as a real: 10
                                      // header bytes and three slots of 4 make 22.
                                      RecordBuilder r = with_reals(words({11, 2, 2, 40, 8}), {1.5f});
                                      r.put_bytes(words({30, 0}).bytes());
                                      r.put_real(2.0f);
                                      return r;
                                  }(),
                                  words({7, 3, 2, 36, 9, 0x4241, 0x000A}),                    // text "AB\n"
                                  with_reals(words({19, 4, 3, 0, 9}), {1, 2, 0, 0, 0, 1, 5}), // circle
                                  words({5, 5, 2, 35, 10}),                                   // end
                                  words({6, 6, 2, 35, 10}),                                   // L wrong
                              });
    DumpResult result = dump("part.CLF");
    EXPECT_EQ(result.status, 0);
    // Here L counts itself, unlike in the PRO records: five header words and three reals make 11.
    // The text word 0x4241 prints as AB, so the low byte comes first, and 0x000A gives a newline
    // and then a zero byte, both shown escaped.
    EXPECT_EQ(result.output, "record 1: 22 bytes\n"
                             "  L=11 SEQ=1 TYPE=5 SUBTYPE=5 ISN=7\n"
                             "  point: 1 2 3\n"
                             "record 2: 22 bytes\n"
                             "  L=11 SEQ=2 TYPE=2 SUBTYPE=40 ISN=8\n"
                             "  slots: 1.5 (30,0) 2\n"
                             "record 3: 14 bytes\n"
                             "  L=7 SEQ=3 TYPE=2 SUBTYPE=36 ISN=9\n"
                             "  text: \"AB\\n\\x00\"\n"
                             "record 4: 38 bytes\n"
                             "  L=19 SEQ=4 TYPE=3 SUBTYPE=0 ISN=9\n"
                             "  circle: 1 2 0 0 0 1 5\n"
                             "record 5: 10 bytes\n"
                             "  L=5 SEQ=5 TYPE=2 SUBTYPE=35 ISN=10\n"
                             "record 6: 10 bytes\n"
                             "  L=6 SEQ=6 TYPE=2 SUBTYPE=35 ISN=10\n"
                             "  BAD RECORD: L=6 but the record holds 5 words\n");
}

TEST_F(VorldumpTest, OtherFilesShowTheirWordsAndDamageEndsTheDump)
{
    write_records("work.DAT", {words({1, 0xFFFF})});
    // The first four bytes announce a record of four bytes, but only two follow.
    append_bytes("work.DAT", {4, 0, 0, 0, 1, 0}); // a record cut short
    DumpResult result = dump("work.DAT");
    EXPECT_EQ(result.status, 1);
    // The word 0xFFFF is shown as -1, so this form prints words as signed, whereas the PRO form
    // prints 53249 unsigned. Only the start of the damage line is compared, leaving its wording
    // open.
    const std::string head = "record 1: 4 bytes\n"
                             "  words: 1 -1\n"
                             "DAMAGED FILE: ";
    EXPECT_EQ(result.output.substr(0, head.size()), head);
    // The first newline after the prefix must be the last character of the output, which rules out
    // both further lines and a missing line end.
    EXPECT_EQ(result.output.find('\n', head.size()), result.output.size() - 1); // one line of damage
}

TEST_F(VorldumpTest, MissingFileIsAnError)
{
    DumpResult result = dump("absent.PRO");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("absent.PRO"), std::string::npos);
}

TEST_F(VorldumpTest, ArbitraryBytesNeverCrashTheDecoder)
{
    // Sound framing around arbitrary contents, and arbitrary bytes as the whole file.
    std::uint32_t seed = 12345;
    // A fixed seed makes every run produce the same files, so a failure can be repeated. The
    // result is taken from bit 16 upwards because the lowest bits of such a generator repeat after
    // very few steps.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<Byte>(seed >> 16);
    };
    for (const char* extension : {"PRO", "CAN", "CLF", "BIN"}) {
        for (int trial = 0; trial < 8; ++trial) {
            std::string name = "junk" + std::to_string(trial) + "." + extension;
            std::vector<RecordBuilder> records(3);
            // Each record gets 0 to 39 bytes, so odd lengths and records too short for a header
            // are possible. The count is drawn once, before the loop over the bytes.
            for (RecordBuilder& record : records)
                for (int i = 0, n = next() % 40; i < n; ++i)
                    record.put_bytes(std::vector<Byte>{next()});
            write_records(name, records);
            // Odd trials get five stray bytes after the last sound record, which should turn the
            // status to 1.
            if (trial % 2 != 0)
                append_bytes(name, {next(), next(), next(), next(), next()});
            DumpResult result = dump(name);
            // This check is needed beside the next one: a crash with status 139 in an even trial
            // would satisfy the next, as both of its sides would be false.
            EXPECT_TRUE(result.status == 0 || result.status == 1) << name << ":\n" << result.output;
            EXPECT_EQ(result.status == 1, trial % 2 != 0) << name << ":\n" << result.output;
        }
    }
}

} // namespace
