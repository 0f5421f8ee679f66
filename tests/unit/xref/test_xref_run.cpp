// Whole runs of vorlxrf on files in a scratch folder: files in order, failures, long and big files.
#include "xref_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorl::xref {
namespace {

namespace fs = std::filesystem;

TEST(XrefReadSourceLine, LinesOfAtMost79Characters)
{
    const std::string a79(79, 'A');
    struct ReadCase {
        std::string input;
        std::vector<std::string> lines;
    };
    // The limit of 79 leaves out the newline, so 79 letters and a newline are one line of 80
    // bytes. With one letter more, the first piece comes back without a newline and "B\n" follows
    // as a line of its own. A missing newline at the end of input is not added, and a zero byte
    // does not end a line.
    const std::vector<ReadCase> cases = {
        {"abc\ndef", {"abc\n", "def"}},
        {"", {}},
        {"\n\n", {"\n", "\n"}},
        {a79 + "\n", {a79 + "\n"}},
        {a79 + "B\n", {a79, "B\n"}},
        {a79 + a79 + "\nC\n", {a79, a79 + "\n", "C\n"}},
        {std::string("X\0Y\n", 4), {std::string("X\0Y\n", 4)}},
    };
    for (const ReadCase& c : cases) {
        std::stringbuf in(c.input);
        std::vector<std::string> lines;
        std::string line;
        // False means that nothing was left to read; a last line without a newline still returns
        // true, or "def" would be lost.
        while (read_source_line(in, line))
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.input;
    }
}

// A scratch folder with SOURCE_DATE_EPOCH fixed at 1000000000 (09-09-01 01:46:40 UTC).
class XrefRun : public ::testing::Test {
protected:
    fs::path dir;
    std::ostringstream out, err;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep tests that run at the same time in separate folders.
        dir = fs::temp_directory_path() / (std::string("vorlxrf-") + info->name() + "-" + std::to_string(::getpid()));
        // A run that was broken off may have left a folder with the same process id.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Listing headers carry a date and time; fixing it lets the tests compare whole listings
        // with the text built by header().
        setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Binary mode keeps bytes such as "\r\n" as given. The file is closed on return, so its text
    // is complete before a run opens it.
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream file(path(name), std::ios::binary);
        file << text;
    }

    // A file that does not exist reads as empty text, so its absence has to be tested with
    // fs::exists.
    std::string read(const std::string& name) const
    {
        std::ifstream file(path(name), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Goes through parse_options as a real command line would. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value; -1 marks refused arguments and differs from
    // the 0 and 1 that the tests expect of a run.
    int run(std::vector<std::string> arguments, const RunLimits& limits = {})
    {
        auto options = parse_options(arguments);
        EXPECT_TRUE(options.has_value());
        return options ? run_xref(*options, out, err, limits) : -1;
    }

    // The form feed between pages is not part of the header: callers put "\f" before each page but
    // the first.
    static std::string header(const std::string& file, int page)
    {
        return "  VORL Cross Reference of: " + file +
               "\n  Date:  9-09-01   Time:  1:46:40\t\t\t\tPage: " + std::to_string(page) + "\n\n";
    }
};

TEST_F(XrefRun, FilesInArgumentOrderWithPagesNumberedThroughTheRun)
{
    write("a.src", "P1=1\n");
    write("b.src", "P2=P1\n");
    EXPECT_EQ(run({path("a.src"), path("b.src")}), 0);
    EXPECT_EQ(out.str(), "");
    const std::string a = path("a.src"), b = path("b.src");
    // Each file takes a source page and a symbol page, giving pages 1 to 4 in one listing named
    // after the first input. Line numbers and symbols start afresh for b.src: its P1 shows one
    // reference, where a table kept from a.src would show two. The 64 blanks close a run that
    // succeeds.
    const std::string expected = header(a, 1) + "   1:\tP1=1\n" + "\f" + header(a, 2) + "P1              1\n" + "\f" +
                                 header(b, 3) + "   1:\tP2=P1\n" + "\f" + header(b, 4) +
                                 "P1              1\n"
                                 "P2              1\n" +
                                 std::string(64, ' ');
    EXPECT_EQ(read("a.x"), expected);
}

TEST_F(XrefRun, AnInputThatCannotBeOpenedEndsTheRunAfterTheFilesBeforeIt)
{
    write("a.src", "GTO/P1\n");
    EXPECT_EQ(run({"-o", path("list"), path("a.src"), path("missing")}), 1);
    EXPECT_EQ(out.str(), "Cannot open " + path("missing.c") + "\n");
    const std::string a = path("a.src");
    // The symbol page of a.src is complete, but the 64 closing blanks are absent because the run
    // failed.
    EXPECT_EQ(read("list.x"), header(a, 1) + "   1:\tGTO/P1\n\f" + header(a, 2) + "P1              1\n");
}

TEST_F(XrefRun, AFirstInputThatCannotBeOpenedCreatesNoListing)
{
    EXPECT_EQ(run({path("none.src")}), 1);
    EXPECT_EQ(out.str(), "Cannot open " + path("none.src") + "\n");
    EXPECT_FALSE(fs::exists(path("none.x")));
    // A folder has a name that exists and may even open as a stream on some systems, yet it must
    // be reported like a missing file.
    fs::create_directory(path("folder.src"));
    // Empties the stream, which still holds the first message.
    out.str("");
    EXPECT_EQ(run({path("folder.src")}), 1);
    EXPECT_EQ(out.str(), "Cannot open " + path("folder.src") + "\n");
}

TEST_F(XrefRun, AListingFileThatCannotBeCreated)
{
    write("a.src", "GTO/P1\n");
    // The parent folders do not exist and are not created; the message shows the name with ".x"
    // already added.
    EXPECT_EQ(run({"-o", path("no/such/list"), path("a.src")}), 1);
    EXPECT_EQ(out.str(), "Cannot open listing file " + path("no/such/list.x") + "\n");
}

TEST_F(XrefRun, TheListingNeverReplacesAnInput)
{
    write("part.x", "GTO/P1\n");
    // Without -o the listing name comes from the input, and "part.x" maps to itself. The check has
    // to come before the listing is opened, as opening it for writing would empty the source.
    EXPECT_EQ(run({path("part.x")}), 1);
    EXPECT_EQ(out.str(), "Listing file " + path("part.x") + " would replace the input file " + path("part.x") + "\n");
    EXPECT_EQ(read("part.x"), "GTO/P1\n");
}

TEST_F(XrefRun, AListingNamedAnotherWayIsStillTheInput)
{
    write("a.src", "GTO/P1\n");
    write("part.x", "GTO/P2\n");
    // The listing names the second input by another path; the refusal comes before any listing.
    const std::string other = dir.string() + "/./part.x";
    // The two spellings differ as text, so comparing names would miss the match; the files
    // themselves must be compared. All inputs are checked before the first is listed, as the clash
    // is with the second one.
    EXPECT_EQ(run({"-o", other, path("a.src"), path("part.x")}), 1);
    EXPECT_EQ(out.str(), "Listing file " + other + " would replace the input file " + path("part.x") + "\n");
    EXPECT_EQ(read("part.x"), "GTO/P2\n");
}

TEST_F(XrefRun, NoInputFilePrintsTheUsageText)
{
    // "-n" alone parses as valid with no inputs, so it is run_xref that reports the error.
    EXPECT_EQ(run({"-n"}), 1);
    EXPECT_EQ(out.str(), "?VORLXRF-E-parameter error\n");
    // 41 is the length of the first usage line with its newline.
    EXPECT_EQ(err.str().substr(0, 41), "Usage: vorlxrf [-n] [-o outfile] infiles\n");
}

TEST_F(XrefRun, ExhaustedStorageClosesTheListingAndFails)
{
    // one block: names of 4 characters take 19 bytes each, so the 27th symbol finds no room
    std::string text;
    // 30 symbols, S100 to S129, one to a line: 26 of them fill 494 of the 510 bytes, and the 27th
    // has 16 left for its 19.
    for (int i = 100; i < 130; ++i)
        text += "S" + std::to_string(i) + "\n";
    write("many.src", text);
    RunLimits one_block;
    one_block.block_limit = 1;
    EXPECT_EQ(run({path("many.src")}, one_block), 1);
    EXPECT_EQ(out.str(), "XRF: Not enough memory for internal sort tree\n");
    std::string expected = header(path("many.src"), 1);
    for (int line = 1; line <= 26; ++line)
        expected += (line < 10 ? "   " : "  ") + std::to_string(line) + ":\tS" + std::to_string(99 + line) + "\n";
    EXPECT_EQ(read("many.x"), expected);
}

TEST_F(XrefRun, LongLinesBinaryBytesAndOpenQuotes)
{
    const std::string long_line = "P1=" + std::string(76, 'A') + "B2 C3\n"; // B2 starts at column 80
    // The literal is split before D4 because D and 4 are hex digits and would be read as part of
    // the \xFE escape.
    write("odd.src", long_line +
                         "\x01\xFE"
                         "D4\r\n" +
                         "'E5 \"F6\n" + "\fG7\n" + "LAST");
    EXPECT_EQ(run({path("odd.src")}), 0);
    const std::string odd = path("odd.src");
    const std::string expected = header(odd, 1) + "   1:\tP1=" + std::string(76, 'A') + "\n" + "   2:\tB2 C3\n" +
                                 "   3:\t\x01\xFE"
                                 "D4\r\n" +
                                 "   4:\t'E5 \"F6\n" + "\f" + header(odd, 2) + "   5:\t G7\n" + "   6:\tLAST\n" + "\f" +
                                 header(odd, 3) +
                                 "AAAAAAAA        1\n"
                                 "B2              2\n"
                                 "C3              2\n"
                                 "D4              3\n"
                                 "G7              5\n"
                                 "LAST            6\n"
                                 "P1              1\n" +
                                 std::string(64, ' ');
    EXPECT_EQ(read("odd.x"), expected);
}

TEST_F(XrefRun, AMillionLinesKeepTheirNumbers)
{
    constexpr int lines = 1000000;
    {
        // The inner block closes the file, so that all of it is written before the run.
        std::ofstream file(path("big.src"), std::ios::binary);
        // 65537 lies past the range of 16 bits, where it would wrap to 1; MID shows that the
        // number survives in both the source lines and the references.
        for (int line = 1; line <= lines; ++line)
            file << (line == 65537 ? "MID=1\n" : line == lines ? "LAST=2\n" : "GTO/P1\n");
    }
    EXPECT_EQ(run({path("big.src")}), 0);
    EXPECT_EQ(out.str(), "");
    const std::string listing = read("big.x");
    EXPECT_NE(listing.find("65537:\tMID=1\n"), std::string::npos);
    EXPECT_NE(listing.find("1000000:\tLAST=2\n"), std::string::npos);
    EXPECT_NE(listing.find("\nLAST         1000000\n"), std::string::npos);
    EXPECT_NE(listing.find("\nMID          65537\n"), std::string::npos);
    // 16667 pages of source lines, then 1 + 1 + 83334 symbol lines (999998 references of P1,
    // 12 to a line) on 1389 pages
    EXPECT_NE(listing.find("Page: 16668\n\nLAST "), std::string::npos);
    // At 60 lines a page, 1000000 source lines need 16667 pages and 83336 symbol lines need 1389,
    // so the last page is 18056.
    EXPECT_NE(listing.find("Page: 18056\n"), std::string::npos);
    EXPECT_EQ(listing.find("Page: 18057\n"), std::string::npos);
    // the last of them: lines 999998 and 999999, the 999997th and 999998th references
    const std::string tail = "\n" + std::string(12, ' ') + " 999998 999999\n" + std::string(64, ' ');
    EXPECT_EQ(listing.substr(listing.size() - tail.size()), tail);
}

} // namespace
} // namespace vorl::xref
