// Reading a stage's listing: summary lines, error lines, messages, and lines cut from a stream.
#include "stage_report.h"

#include "error_reporter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vorl::driver;

namespace {

// Feeds lines of stage output to a StageReport, whole through take_line or in chunks through a
// LineSplitter, and checks how they are sorted into errors, other problems, warnings and
// summaries. The functions that classify a single line are tried on their own as well. The flag
// given with a line, or to the splitter when it is made, says whether the text came from standard
// error. The report keeps a bounded number of lines but goes on counting past that bound, so sizes
// and counts are checked apart.
struct SummaryCase {
    std::string line;
    std::optional<int> count;
};

TEST(StageReport, SummaryLines)
{
    // The count sits right-aligned in a field three columns wide, which is why "  2" is read and a
    // 2 shifted one column to the left is not. A carriage return at the end is tolerated, a
    // trailing space is not.
    const SummaryCase cases[] = {
        {" ****   0 ERRORS ****", 0},
        {" ****   9 ERRORS ****", 9},
        {" ****  12 ERRORS ****", 12},
        {" **** 999 ERRORS ****", 999},
        {" **** *** ERRORS ****", 1000}, // too wide for its field: more than 999
        {" ****   2 ERRORS ****\r", 2},
        {" ****   2 ERRORS **** ", std::nullopt},
        {"****   2 ERRORS ****", std::nullopt},
        {" ****  2  ERRORS ****", std::nullopt},
        {" ****    ERRORS ****", std::nullopt},
        {" ****  -1 ERRORS ****", std::nullopt},
        {" **** ERROR #  1; ISN #    4 **** SYNTAX ERROR", std::nullopt},
        {" **** 1 2 ERRORS ****", std::nullopt},
    };
    for (const SummaryCase& c : cases)
        EXPECT_EQ(summary_count(c.line), c.count) << '"' << c.line << '"';
}

// The lines the stages' error reporter writes are the lines vorl reads back.
TEST(StageReport, ReadsWhatTheErrorReporterWrites)
{
    std::ostringstream listing;
    vorl::ErrorReporter errors;
    errors.out = &listing;
    errors.isn = 12;
    errors.report_error(vorl::Message("SYNTAX ERROR"));
    errors.print_summary();
    // These 998 errors bring the total to 999, the largest count that fits the field. The one
    // after the loop makes it 1000, which prints as stars and is read back as 1000.
    for (int k = 1; k < 999; ++k)
        errors.report_error(vorl::Message("SYNTAX ERROR"));
    errors.print_summary();
    errors.report_error(vorl::Message("SYNTAX ERROR"));
    errors.print_summary(); // 1000: too wide for its field

    StageReport report;
    std::istringstream lines(listing.str());
    std::vector<int> summaries;
    for (std::string line; std::getline(lines, line);) {
        report.take_line(line, false);
        if (auto count = summary_count(line))
            summaries.push_back(*count);
    }
    EXPECT_EQ(report.error_lines_seen(), 1000u);
    EXPECT_EQ(summaries, (std::vector<int>{1, 999, 1000}));
    // The error lines seen and the last summary agree here. For a larger total they would part,
    // since stars are read as 1000 whatever number they hide.
    EXPECT_EQ(report.error_count(), 1000);
}

TEST(StageReport, ErrorAndMessageLines)
{
    EXPECT_TRUE(is_error_line(" **** ERROR #  1; ISN #    4 **** UNKNOWN MAJOR WORD"));
    EXPECT_FALSE(is_error_line("    4 GOTO/P1"));
    // A summary opens with the same four asterisks as an error line, yet must not be counted as an
    // error itself.
    EXPECT_FALSE(is_error_line(" ****   1 ERRORS ****"));
    EXPECT_TRUE(is_message_line("                    ****** UNABLE TO OPEN SOURCE FILE ******"));
    EXPECT_TRUE(is_message_line("      -[ UNABLE TO ACCESS \"VORL.TBL\" VOCABULARY ]-"));
    // Asterisks inside a listed statement do not make it a message.
    EXPECT_FALSE(is_message_line("    1 PNO/ ***"));
    // The plotter's banner asks for a key; it reports no fault.
    EXPECT_FALSE(is_message_line("                    **** Press ENTER to begin plotting ****"));
    EXPECT_TRUE(is_message_line("                    ***** UNABLE TO OPEN CL  DATA FILE *****"));
}

TEST(StageReport, WarningLines)
{
    // A program's warning needs a name before ": warning: ", so an empty name or a bare "warning:
    // x" does not count. The plotter's line about the cutter band counts although the word warning
    // is not in it.
    const std::pair<std::string, bool> cases[] = {
        {"vorlpost: warning: ISN 9: CRC/LFT has no mapping in linuxcnc; written as a comment", true},
        {"vorldxf: warning: LINE 1E is off the XY plane: skipped", true},
        {"          **** WARNING: PLOT IS OFF WINDOW OR CANCELLED...", true},
        {" CUTTER BAND NOT DRAWN: part.PRO (NO CUTTER DEFINED)", true},
        {"vorlpost: ISN 10: a move before any feed is set", false},
        {"    4 PPR/ NOTE: warning: sharp edges", false}, // a listed statement, not a program's warning
        {"warning: x", false},
        {": warning: x", false},
        {" **** ERROR #  1; ISN #    4 **** SYNTAX ERROR", false},
    };
    for (const auto& [line, warning] : cases)
        EXPECT_EQ(is_warning_line(line), warning) << line;
}

TEST(StageReport, WarningsCountedApartFromProblems)
{
    StageReport report;
    report.take_line("          **** WARNING: PLOT IS OFF WINDOW OR CANCELLED...", false);
    // Warnings are gathered from both streams: the line before came from standard output, this one
    // from standard error.
    report.take_line("vorlpost: warning: ISN 9: CRC/LFT has no mapping in linuxcnc; written as a comment", true);
    report.take_line(" ****   0 ERRORS ****", false);
    EXPECT_EQ(report.warning_lines_seen(), 2u);
    ASSERT_EQ(report.warning_lines().size(), 2u);
    EXPECT_EQ(report.warning_lines()[1],
              "vorlpost: warning: ISN 9: CRC/LFT has no mapping in linuxcnc; written as a comment");
    // Warnings touch neither the problem lines nor the error count, so a stage that only warns
    // still reports 0 errors.
    EXPECT_TRUE(report.problem_lines().empty());
    EXPECT_EQ(report.error_count(), 0);
}

TEST(StageReport, ThePostsSummary)
{
    StageReport report;
    // The summary starts at the "Summary of" line and goes on while lines are indented. The first
    // line that is not indented ends it, so the indented line at the end is not taken up again.
    const char* lines[] = {
        "Summary of part.ngc (linuxcnc, mm)",
        "  cutting moves     103.246 mm, 0.34 min at the program's feeds",
        "  extents           no motion",
        "after the summary",
        "  indented, but no summary line before it",
    };
    for (const char* line : lines)
        report.take_line(line, false);
    // The same heading on standard error starts no summary, and the number of lines stays at 3.
    report.take_line("Summary of part.ngc on standard error", true);
    ASSERT_EQ(report.summary_lines().size(), 3u);
    EXPECT_EQ(report.summary_lines()[0], lines[0]);
    EXPECT_EQ(report.summary_lines()[2], lines[2]);
}

TEST(StageReport, CountsFromTheLastSummaryElseFromTheErrorLines)
{
    StageReport report;
    report.take_line(" **** ERROR #  1; ISN #    4 **** UNKNOWN MAJOR WORD", false);
    report.take_line(" **** ERROR #  2; ISN #    4 **** SYNTAX ERROR", false);
    EXPECT_FALSE(report.summary_seen());
    EXPECT_EQ(report.error_count(), 2);
    report.take_line(" ****   0 ERRORS ****", false); // the plotter prints one per plot
    // The summary's 3 overrides the tally of two error lines. The problem lines stay at two, as a
    // summary is not one of them.
    report.take_line(" ****   3 ERRORS ****", false);
    EXPECT_TRUE(report.summary_seen());
    EXPECT_EQ(report.error_count(), 3);
    EXPECT_EQ(report.problem_lines().size(), 2u);
    EXPECT_EQ(report.problem_lines()[1], " **** ERROR #  2; ISN #    4 **** SYNTAX ERROR");
    EXPECT_TRUE(report.stderr_lines().empty());
}

TEST(StageReport, ProblemLinesInTheirOrderWithTheFileNamed)
{
    StageReport report;
    // The line after an UNABLE TO OPEN message is taken as the name of the file and kept with the
    // problems, unless it is empty or a return code.
    const char* listing[] = {
        "    2 GET/nothere.inc",
        "                    ****** UNABLE TO OPEN \"GET\" FILE ******",
        "                    nothere.inc",
        "    3 GTO/P7",
        " **** ERROR #  1; ISN #    3 **** SYMBOL NOT IN CANON P7",
        "                    ****** UNABLE TO OPEN \"GET\" FILE ******",
        "",
        "    4 FIN",
        "                    *** UNABLE TO OPEN PROGRAM DATA FILE ***",
        "Return code 1",
    };
    for (const char* line : listing)
        report.take_line(line, false);
    ASSERT_EQ(report.problem_lines().size(), 5u);
    EXPECT_EQ(report.problem_lines()[0], listing[1]);
    EXPECT_EQ(report.problem_lines()[1], listing[2]); // the name after the message
    EXPECT_EQ(report.problem_lines()[2], listing[4]);
    EXPECT_EQ(report.problem_lines()[3], listing[5]); // an empty line names nothing
    EXPECT_EQ(report.problem_lines()[4], listing[8]); // nor the program's return code
    // Only the ERROR line counts as an error. The three messages and the file name raise the
    // problem lines seen to 5 but leave this count at 1.
    EXPECT_EQ(report.error_count(), 1);
    EXPECT_EQ(report.problem_lines_seen(), 5u);
}

TEST(StageReport, KeepsABoundedNumberOfLines)
{
    StageReport report;
    // The number of rounds must not be less than kept_lines, or the lists would not fill up to the
    // size expected below. Each round sends one error line and two lines on standard error, of
    // which only the second is a warning.
    for (int i = 0; i < 500; ++i) {
        report.take_line(" **** ERROR #  1; ISN #    4 **** SYNTAX ERROR", false);
        report.take_line("vorlpost: bad record", true);
        report.take_line("vorlpost: warning: ISN 4: a word written as a comment", true);
    }
    EXPECT_EQ(report.error_lines_seen(), 500u);
    EXPECT_EQ(report.error_count(), 500);
    EXPECT_EQ(report.problem_lines().size(), StageReport::kept_lines);
    EXPECT_EQ(report.problem_lines_seen(), 500u);
    EXPECT_EQ(report.stderr_lines().size(), StageReport::kept_lines);
    EXPECT_EQ(report.warning_lines().size(), StageReport::kept_lines);
    EXPECT_EQ(report.warning_lines_seen(), 500u);
}

TEST(LineSplitter, LinesAcrossChunksAndAnOverlongLine)
{
    StageReport report;
    LineSplitter lines(true);
    // "sec" has no newline yet, so the splitter has to hold it until the next chunk completes it
    // as "second".
    lines.take("first\nsec", report);
    lines.take("ond\n", report);
    lines.take(std::string(5000, 'x'), report);
    // The overlong line is still open when this chunk arrives. Its "y" lies beyond the limit and
    // is dropped, and the newline ends that line, so the text after it starts a new one.
    lines.take("y\nlast without newline", report);
    // The last line has no newline and reaches the report only through finish.
    lines.finish(report);
    ASSERT_EQ(report.stderr_lines().size(), 4u);
    EXPECT_EQ(report.stderr_lines()[0], "first");
    EXPECT_EQ(report.stderr_lines()[1], "second");
    EXPECT_EQ(report.stderr_lines()[2], std::string(LineSplitter::longest, 'x'));
    EXPECT_EQ(report.stderr_lines()[3], "last without newline");
}

TEST(LineSplitter, SummarySplitOverTwoReads)
{
    StageReport report;
    LineSplitter lines(false);
    // Neither chunk is a summary by itself. Joined they read " ****  17 ERRORS ****", with 17 in
    // its three-column field.
    lines.take(" ****  1", report);
    lines.take("7 ERRORS ****\n", report);
    lines.finish(report);
    EXPECT_EQ(report.error_count(), 17);
    EXPECT_TRUE(report.stderr_lines().empty());
}

} // namespace
