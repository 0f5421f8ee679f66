// Statement reader: continuation lines, the 72-column cut, blank lines, ISN listing, squeezing.
#include "error_reporter.h"
#include "statement_reader.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vorl;
using namespace vorl::sec1;

namespace {

// Reads every statement of a source text, keeping the listing, the errors and the statements.
struct ReadAll {
    // The reader's listing and the error messages both go into this one stream, so a test sees
    // them in the order they were written.
    std::ostringstream listing;
    ErrorReporter errors;
    ReaderState state;
    std::vector<std::string> statements;
    // Runs parallel to statements: isns[i] is the counter just after statements[i] was read.
    std::vector<int> isns;

    // state keeps pointers to the errors and listing members, so a copied ReadAll would still
    // write into the first one.
    explicit ReadAll(const std::string& text)
    {
        // mkstemp writes the real name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char path[] = "/tmp/vorl-reader-XXXXXX";
        int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        errors.out = &listing;
        state.errors = &errors;
        state.out = &listing;
        SourceStream stream;
        EXPECT_TRUE(stream.open(path));
        StatementBuffer buffer;
        for (;;) {
            bool more = read_statement(stream, buffer, state);
            // A call can come back with nothing in the buffer, as at the end of the file. The
            // length is looked at before the result, so text that arrives with the last call is
            // still kept.
            if (buffer.length > 0) {
                statements.emplace_back(buffer.view());
                isns.push_back(state.statement_counter);
            }
            if (!more)
                break;
        }
        unlink(path);
    }
};

} // namespace

TEST(StatementReader, ContinuationLinesJoinAndListIndented)
{
    ReadAll r("GTO/P1,&\nP2\nFIN\n");
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.statements[0], "GTO/P1,P2\n");
    EXPECT_EQ(r.statements[1], "FIN\n");
    // A continuation line gets six blanks, the width of the number column and the blank after it,
    // and takes no number of its own.
    EXPECT_EQ(r.listing.str(), "    1 GTO/P1,&\n      P2\n    2 FIN\n");
    EXPECT_EQ(r.state.statement_counter, 3); // the end of the file takes a number
}

TEST(StatementReader, BlankLineUsesAStatementNumber)
{
    ReadAll r("A/1\n\n   \nB/2\n");
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.isns, (std::vector<int>{1, 4}));
    // The line of three blanks is listed just like the empty one: its number, the separating blank
    // and one blank of text.
    EXPECT_EQ(r.listing.str(), "    1 A/1\n    2  \n    3  \n    4 B/2\n");
}

TEST(StatementReader, OnlyTheFirst72ColumnsCount)
{
    std::string line = std::string(72, 'A') + "12345678";
    ReadAll r(line + "\n");
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0], std::string(72, 'A') + "\n");
}

TEST(StatementReader, ContinuationPendingAtEndOfFile)
{
    ReadAll r("GTO/P1,&\n");
    EXPECT_TRUE(r.statements.empty());
    EXPECT_NE(r.listing.str().find(" **** ERROR #  1; ISN #    1 **** CONTINUATION PENDING\n"), std::string::npos);
}

TEST(StatementReader, LongStatementIsCutAt256Characters)
{
    // Each line is 71 letters plus the ampersand, 72 columns in all, so the ampersand still counts
    // as a continuation mark.
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += std::string(71, static_cast<char>('A' + i)) + "&\n";
    text += "END\n";
    ReadAll r(text);
    ASSERT_FALSE(r.statements.empty());
    // 71 + 71 + 71 characters, then the fourth line contributes the 43 that still fit.
    std::string expected = std::string(71, 'A') + std::string(71, 'B') + std::string(71, 'C') + std::string(43, 'D');
    // One more than the 256 characters kept, which leaves room for a closing line feed.
    EXPECT_EQ(r.statements[0].size(), 257u);
    EXPECT_EQ(r.statements[0].substr(0, 256), expected);
}

TEST(StatementReader, LineOfOnlyAmpersandAddsNothing)
{
    ReadAll r("GTO/1,&\n&\n2\n");
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_EQ(r.statements[0], "GTO/1,2\n");
}

TEST(StatementReader, LeadingNulIsDroppedAndOddBytesSurvive)
{
    // The length 8 is given because a string built from the bare literal would end at its leading
    // NUL.
    ReadAll r(std::string("\0GTO/1\r\n", 8) + "A\tB\x0c\xff\rC\r\r\n");
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.statements[0], "GTO/1\n"); // CR LF ends a line like LF
    // Only the CR directly before the LF belongs to the line end; the one before it and the one in
    // mid-line stay.
    EXPECT_EQ(r.statements[1], "A\tB\x0c\xff\rC\r\n");
}

TEST(StatementReader, SqueezeRemovesBlanksAndAddsLineFeed)
{
    StatementBuffer buffer;
    std::string text = "GTO / 1, 2\n";
    // The buffer counts its characters from 1, the string from 0.
    for (std::size_t i = 0; i < text.size(); ++i)
        buffer.at(static_cast<int>(i) + 1) = text[i];
    buffer.length = static_cast<int>(text.size());
    // The line feed already in the text is no blank and stays, so the added one makes two.
    EXPECT_EQ(squeeze_blanks(buffer), "GTO/1,2\n\n");
}

TEST(StatementReader, FoldersAreNotSources)
{
    SourceStream stream;
    // Linux lets a folder be opened for reading and fails only at the read, so open itself has to
    // turn it down.
    EXPECT_FALSE(stream.open("/tmp"));
    EXPECT_FALSE(stream.open("/nonexistent/file.src"));
}
