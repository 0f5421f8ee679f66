// The record loop on program data files written here: text, end, post-processor, TRA, IDX and
// PLT records, the end of the data before FIN, damaged records and a CL file that cannot be written.
#include "section2_fixture.h"

#include "program_data.h"
#include "record_file.h"
#include "vocab_codes.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace vorl;
using sec2test::entry;
namespace fs = std::filesystem;
using sec2test::reals_of;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token P1 = token::name_token('P', 1);
const Token M1 = token::name_token('M', 1);
const Token Z9 = token::name_token('Z', 9); // never defined
// Major words that have no handling of their own in these tests. Their records carry the token
// minus 512 as subtype: 518 gives 6 and 533 gives 21.
const Token spn = 518;
const Token stp = 533;

// One record of the program data file, as words: L, SEQ (set when written), ISN, NX, NR, tokens,
// values.
std::vector<Word> statement_words(int isn, const Statement& statement)
{
    int nx = statement.tokens.count;
    int nr = statement.numbers.count();
    // L counts the words that follow it: SEQ, ISN, NX and NR, then one word for a token and two
    // for a value. With three tokens and one value L is 3 + 2 + 4 = 9, and the record has ten
    // words in all.
    std::vector<Word> words{static_cast<Word>(nx + 2 * nr + 4), 0, static_cast<Word>(isn), static_cast<Word>(nx),
                            static_cast<Word>(nr)};
    for (int i = 1; i <= nx; ++i)
        words.push_back(static_cast<Word>(statement.tokens[i]));
    // Tokens and values are both numbered from 1, so slot 0 of the tables is not written. The low
    // word of a real goes before the high word.
    for (int k = 1; k <= nr; ++k) {
        Word low = 0, high = 0;
        real_to_words(statement.numbers.values[static_cast<std::size_t>(k)], low, high);
        words.push_back(low);
        words.push_back(high);
    }
    return words;
}

// A text statement: the major word, the line feed, then the text two characters to a word.
std::vector<Word> text_words(int isn, Token major, const std::string& text)
{
    // The text passed in must end with its own line feed, since the one added by done() is dropped
    // below.
    StatementBuilder builder(major);
    builder.token(token::line_feed);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // The casts to unsigned char keep a character above 127 from being sign-extended into the
        // other half of the word. Text of odd length gets a zero as its last high byte.
        unsigned low = static_cast<unsigned char>(text[i]);
        unsigned high = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        builder.token(static_cast<Token>(low | (high << 8)));
    }
    Statement statement = builder.done();
    --statement.tokens.count; // done() closes with a line feed of its own; the text has one
    return statement_words(isn, statement);
}

Statement fin() { return StatementBuilder(code::fin).done(); }

// The data array is longer than its used part, so the copy stops after n words. This is the
// comparison for records that mix minor words and reals.
std::vector<Word> slot_words(const cl::ClRecord& record)
{
    return std::vector<Word>(record.data.begin(), record.data.begin() + record.n);
}

// A real fills two words of a record; these two helpers give the halves separately, so that an
// expected word list can be written in line.
Word low_word(Real value)
{
    Word low = 0, high = 0;
    real_to_words(value, low, high);
    return low;
}

Word high_word(Real value)
{
    Word low = 0, high = 0;
    real_to_words(value, low, high);
    return high;
}

// Tests collect records in memory with add(), may damage them there, and then run the whole list.
// Errors in the file itself need write_program() and the opening to be called separately.
class ProcessRecords : public Section2Test {
protected:
    void add(std::vector<Word> words) { program.push_back(std::move(words)); }
    void add(int isn, const Statement& statement) { add(statement_words(isn, statement)); }

    // ASSERT macros return from the function they stand in, so these helpers have to return void.
    void write_program()
    {
        RecordWriter writer;
        ASSERT_TRUE(writer.open(dir.path("part.PRO")));
        int sequence = 1;
        for (std::vector<Word>& words : program) {
            // SEQ is filled in here, from 1 in the order of the file, so tests need not number
            // their records. The size check keeps a record without a SEQ word from being written
            // past its end.
            if (words.size() > 1)
                words[1] = static_cast<Word>(sequence++);
            ASSERT_TRUE(writer.write_words(words));
        }
        ASSERT_TRUE(writer.close());
    }

    // The file is closed by write_program() before the run opens it for reading; otherwise
    // buffered records could still be missing.
    void run_program()
    {
        write_program();
        ASSERT_TRUE(run->program_data.open(dir.path("part.PRO")));
        sec2::process_records(*run);
    }

    // Three entries of a row are the rotation and the fourth is the shift. P1 = (1, 2, 3) comes
    // out as (8, 21, 33), the value the transformation tests look for.
    void define_matrix()
    {
        // A quarter turn about Z and a shift by (10, 20, 30), rows of four.
        define(entry(M1, canon_type::matrix, {0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30}));
        define(entry(P1, canon_type::point, {1, 2, 3}));
    }

    std::vector<std::vector<Word>> program;
};

// Of six statements four leave a record: REM writes nothing and is not listed, and the PNO after
// FIN is not reached.
TEST_F(ProcessRecords, TextStatementsCarryTheirTextAndFinEndsTheRun)
{
    add(text_words(1, code::pno, "PNO/ PART ONE\n"));
    add(text_words(2, code::rem, "REM/ X\n"));
    add(text_words(3, code::ppr, "PPR/ NOTE\n"));
    add(text_words(4, code::ins, "INS/ G90\n"));
    add(5, fin());
    add(text_words(6, code::pno, "PNO/ AFTER FIN\n"));
    run_program();

    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 4u);
    struct Expected {
        int subtype, isn, n;
    };
    // For text n is the number of characters halved and rounded up: "PNO/ PART ONE" with its line
    // feed has 14 characters, so 7 words, and "INS/ G90" has 9, so 5 words. FIN carries no data.
    const Expected expected[] = {{36, 1, 7}, {37, 3, 5}, {63, 4, 5}, {35, 5, 0}};
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(written[i].type, 2);
        EXPECT_EQ(written[i].subtype, expected[i].subtype);
        EXPECT_EQ(written[i].isn, expected[i].isn);
        EXPECT_EQ(written[i].n, expected[i].n);
        // The sequence counts records written, so after the skipped REM it falls behind the ISN:
        // PPR is statement 3 but record 2.
        EXPECT_EQ(written[i].sequence, static_cast<int>(i) + 1);
    }
    // The text two to a word, first character low, the line feed kept in the file.
    EXPECT_EQ(written[0].word(1), 'P' | ('N' << 8));
    EXPECT_EQ(written[0].word(7), 'E' | ('\n' << 8));
    // The ninth character stands alone in the last word, so the high byte is zero.
    EXPECT_EQ(written[2].word(5), '\n');

    // The first column is the record's sequence and the second the ISN. The line feed and the zero
    // byte are shown as blanks, which is why the INS line ends in two.
    EXPECT_EQ(take_console(), "     1     1 PNO/ PART ONE \n"
                              "     2     3 PPR/ NOTE \n"
                              "     3     4 INS/ G90  \n"
                              "     4     5 FIN/    \n"
                              " \n"
                              " ****   0 ERRORS ****\n");
    EXPECT_TRUE(pauses.empty());
}

// Statements 4, 5 and 6 are refused and leave no record, so the four records come from 2, 3, 7 and
// 8.
TEST_F(ProcessRecords, OtherStatementsBecomePostProcessorRecords)
{
    add(2, StatementBuilder(spn).value(1.5f).comma().token(code::on).comma().value(2).done());
    add(3, StatementBuilder(stp).done());
    add(4, StatementBuilder(code::feed).token(Z9).done());
    add(5, StatementBuilder(code::point_def).token(P1).equals().values({1, 2}).done()); // a failed definition
    add(6, StatementBuilder(spn).token(code::fn_sqrt).done());
    add(7, StatementBuilder(code::feed).value(0).done());
    add(8, fin());
    run_program();

    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].type, 2);
    EXPECT_EQ(written[0].subtype, 6);
    EXPECT_EQ(written[0].n, 6);
    // Commas take no room. A minor word fills a slot of two words, its code and then 0, so real,
    // word, real make n = 6; 30 is the code of ON.
    EXPECT_EQ(slot_words(written[0]),
              (std::vector<Word>{low_word(1.5f), high_word(1.5f), 30, 0, low_word(2.0f), high_word(2.0f)}));
    EXPECT_EQ(written[1].subtype, 21);
    EXPECT_EQ(written[1].n, 0);
    EXPECT_EQ(written[2].subtype, 39);
    EXPECT_EQ(written[2].n, 2);
    // A minor word has zero in its second word, so a real zero must not be taken for one by its
    // value alone.
    EXPECT_FALSE(written[2].slot_is_minor(1)) << "the real 0.0 is a real";
    EXPECT_EQ(written[3].subtype, 35);

    const std::string unrecognizable = "MINOR WORD UNRECOGNIZABLE ";
    std::string console_text = take_console();
    // The three lines are searched for as one string, which also proves that no record was listed
    // between them. The rest of the console text is the listing of the good records.
    EXPECT_NE(console_text.find(error_line(1, 4, unrecognizable) + error_line(2, 5, unrecognizable) +
                                error_line(3, 6, unrecognizable)),
              std::string::npos)
        << console_text;
    EXPECT_EQ(run->errors.error_count, 3);
}

// The error carries ISN 2, from the REM read last, although that statement wrote no record. The
// operator gets the pause "FINI?" in place of an end record.
TEST_F(ProcessRecords, EndOfDataBeforeFinPausesAndWritesNoEndRecord)
{
    define(entry(P1, canon_type::point, {1, 2, 3}));
    add(1, StatementBuilder(code::gto).token(P1).done());
    add(text_words(2, code::rem, "REM/ LAST\n"));
    run_program();

    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].type, 5);
    EXPECT_EQ(take_console(),
              "     1     1 GTO/          1.00000    2.00000    3.00000\n" + error_line(1, 2, "EOF FOUND BEFORE FIN"));
    EXPECT_EQ(pauses, std::vector<std::string>{"FINI?"});
}

// The same GTO follows each switch, so its coordinates tell whether the matrix is applied: (8, 21,
// 33), then (1, 2, 3), then (8, 21, 33) again. TRA/ON names no matrix and has to use the stored
// one.
TEST_F(ProcessRecords, TransformationSwitchesOffAndOnWithoutLosingItsMatrix)
{
    define_matrix();
    add(1, StatementBuilder(code::tra).token(M1).done());
    add(2, StatementBuilder(code::gto).token(P1).done());
    add(3, StatementBuilder(code::tra).token(code::off).done());
    add(4, StatementBuilder(code::gto).token(P1).done());
    add(5, StatementBuilder(code::tra).token(code::on).done());
    add(6, StatementBuilder(code::gto).token(P1).done());
    add(7, StatementBuilder(code::tra).token(Z9).done());
    add(8, StatementBuilder(code::tra).token(P1).done());
    add(9, StatementBuilder(code::tra).value(1).done());
    add(10, fin());
    run_program();

    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 7u);
    EXPECT_EQ(written[0].type, 1);
    EXPECT_EQ(written[0].subtype, 9);
    // The matrix goes out as twelve reals, 24 words, in the order in which it was defined.
    EXPECT_EQ(written[0].n, 24);
    EXPECT_EQ(reals_of(written[0]), (std::vector<Real>{0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30}));
    EXPECT_EQ(reals_of(written[1]), (std::vector<Real>{8, 21, 33}));
    EXPECT_EQ(written[2].n, 2);
    // Switching off or on writes a single minor word, 29 for OFF and 30 for ON, and not the matrix
    // again.
    EXPECT_EQ(slot_words(written[2]), (std::vector<Word>{29, 0}));
    EXPECT_EQ(reals_of(written[3]), (std::vector<Real>{1, 2, 3}));
    EXPECT_EQ(slot_words(written[4]), (std::vector<Word>{30, 0}));
    EXPECT_EQ(reals_of(written[5]), (std::vector<Real>{8, 21, 33}));
    EXPECT_EQ(written[6].subtype, 35);

    std::string console_text = take_console();
    const std::string error = "TRA/ SYNTAX ERROR ";
    // An unknown name, a point and a plain number are refused with the same message. None of them
    // writes a record, so the lines follow each other directly.
    EXPECT_NE(console_text.find(error_line(1, 7, error) + error_line(2, 8, error) + error_line(3, 9, error)),
              std::string::npos)
        << console_text;
    EXPECT_TRUE(run->motion.transform_active) << "failed TRA statements change nothing";
    EXPECT_EQ(run->motion.transform.translation, (Vec3{10, 20, 30}));
}

// The accepted form is ON or OFF, a comma and a number. Statements 3 to 5 each break one part of
// it: no word, no comma, and a word in place of the number.
TEST_F(ProcessRecords, IndexStatementsMarkBlocks)
{
    add(1, StatementBuilder(code::idx).token(code::on).comma().value(3).done());
    add(2, StatementBuilder(code::idx).token(code::off).comma().value(3.7f).done());
    add(3, StatementBuilder(code::idx).value(3).done());
    add(4, StatementBuilder(code::idx).token(code::on).value(3).done());
    add(5, StatementBuilder(code::idx).token(code::on).comma().token(code::off).done());
    add(6, fin());
    run_program();

    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(written[static_cast<std::size_t>(i)].type, 1);
        EXPECT_EQ(written[static_cast<std::size_t>(i)].subtype, 11);
        EXPECT_EQ(written[static_cast<std::size_t>(i)].n, 4);
    }
    EXPECT_EQ(slot_words(written[0]), (std::vector<Word>{30, 0, low_word(3), high_word(3)}));
    // The block number stays a real in the record: 3.7 is not cut to 3.
    EXPECT_EQ(slot_words(written[1]), (std::vector<Word>{29, 0, low_word(3.7f), high_word(3.7f)}));

    const std::string error = "IDX/ SYNTAX ERROR ";
    std::string console_text = take_console();
    // The missing comma gives two lines, its own message and the general one, so four errors come
    // from three statements.
    EXPECT_NE(console_text.find(error_line(1, 3, error) + error_line(2, 4, "COMMA EXPECTED; NOT FOUND ") +
                                error_line(3, 4, error) + error_line(4, 5, error)),
              std::string::npos)
        << console_text;
}

// Statements 1, 4, 5 and 6 leave the four records. ON and the number 2 are not names, so they go
// straight to a post-processor record without a matrix message.
TEST_F(ProcessRecords, PlotMatrixOrElseAPostProcessorRecord)
{
    define_matrix();
    add(1, StatementBuilder(code::plt).token(M1).done());
    add(2, StatementBuilder(code::plt).token(Z9).done());
    add(3, StatementBuilder(code::plt).token(P1).done());
    add(4, StatementBuilder(code::plt).token(code::on).done());
    add(5, StatementBuilder(code::plt).value(2).done());
    add(6, fin());
    run_program();

    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].type, 2);
    EXPECT_EQ(written[0].subtype, 61);
    EXPECT_EQ(written[0].n, 24);
    EXPECT_EQ(reals_of(written[0]), (std::vector<Real>{0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 30}));
    EXPECT_EQ(written[1].subtype, 61);
    EXPECT_EQ(slot_words(written[1]), (std::vector<Word>{30, 0}));
    EXPECT_EQ(reals_of(written[2]), (std::vector<Real>{2}));

    // A name that is no matrix: the plot statement's message, then the post-processor record's.
    std::string console_text = take_console();
    const std::string matrix = "PLT/ MATRIX ERROR ";
    const std::string unrecognizable = "MINOR WORD UNRECOGNIZABLE ";
    // Statements 2 and 3 print two lines each and write no record. P1 is defined, but a point is
    // as unusable here as an unknown name.
    EXPECT_NE(console_text.find(error_line(1, 2, matrix) + error_line(2, 2, unrecognizable) + error_line(3, 3, matrix) +
                                error_line(4, 3, unrecognizable)),
              std::string::npos)
        << console_text;
    EXPECT_FALSE(run->motion.transform_active) << "a plot matrix is no output transformation";
}

// Good statements stand before and after the damaged ones, so the test also shows that the loop
// keeps its place in the file after each refusal.
TEST_F(ProcessRecords, RecordsThatDoNotFitTheStatementArraysAreSkipped)
{
    define(entry(P1, canon_type::point, {1, 2, 3}));
    add(1, StatementBuilder(code::gto).token(P1).done());

    StatementBuilder many(spn);
    // The major word and the closing line feed add two tokens to the 299 words.
    for (int i = 0; i < 299; ++i)
        many.token(code::on);
    add(2, many.done()); // 301 tokens

    StatementBuilder numbers(spn);
    for (int i = 0; i < 100; ++i)
        numbers.value(static_cast<Real>(i));
    std::vector<Word> too_many_numbers = statement_words(3, numbers.done());
    // L is raised by two and two zero words are added, so the record stays consistent and NR is
    // the only thing to refuse.
    too_many_numbers[4] = 101; // NR past the number table, with L and the words to match
    too_many_numbers[0] = static_cast<Word>(too_many_numbers[0] + 2);
    too_many_numbers.push_back(0);
    too_many_numbers.push_back(0);
    add(too_many_numbers);

    std::vector<Word> past_nr = statement_words(4, StatementBuilder(spn).values({1, 2}).done());
    // Five header words come before the tokens, so this index is the fourth token. Number token 3
    // asks for a third value where NR is 2.
    past_nr[5 + 3] = static_cast<Word>(token::number_token(3)); // only two values
    add(past_nr);

    std::vector<Word> wrong_length = statement_words(5, StatementBuilder(spn).values({1}).done());
    // L no longer equals NX + 2 * NR + 4, while the words themselves are unchanged.
    wrong_length[0] = static_cast<Word>(wrong_length[0] + 1);
    add(wrong_length);

    add(6, StatementBuilder(0x0105).done());                        // a number where the major word goes
    add(7, StatementBuilder(static_cast<Token>(512 + 200)).done()); // past the vocabulary's major words
    add(std::vector<Word>{4, 0, 8});                                // shorter than its header
    // Text words may look like number tokens: they are text.
    add(text_words(9, code::ppr, std::string("PPR/") + '\x01' + '\x01' + "\n"));
    add(10, fin());
    run_program();

    std::vector<cl::ClRecord> written = records();
    // What is left is the GTO, the PPR and FIN.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].type, 5);
    EXPECT_EQ(written[1].subtype, 37);
    EXPECT_EQ(written[1].isn, 9);
    EXPECT_EQ(written[2].subtype, 35);

    // The last line shows ISN 7 although the short record holds 8: its header is not complete, so
    // the number of the statement before it still stands.
    std::string expected = error_line(1, 2, "STATEMENT RECORD HAS TOO MANY TOKENS") +
                           error_line(2, 3, "STATEMENT RECORD HAS TOO MANY NUMBERS ") +
                           error_line(3, 4, "NUMBER TOKEN PAST THE NUMBER TABLE") +
                           error_line(4, 5, "STATEMENT RECORD DAMAGED") + error_line(5, 6, "UNKNOWN MAJOR WORD") +
                           error_line(6, 7, "UNKNOWN MAJOR WORD") + error_line(7, 7, "STATEMENT RECORD DAMAGED");
    std::string console_text = take_console();
    EXPECT_NE(console_text.find(expected), std::string::npos) << console_text;
    EXPECT_EQ(run->errors.error_count, 7);
}

// run_program() cannot be used here, because the cut has to come between writing the file and
// opening it.
TEST_F(ProcessRecords, TruncatedProgramDataEndsTheLoop)
{
    add(1, StatementBuilder(stp).done());
    add(2, StatementBuilder(spn).values({1200}).done());
    add(3, fin());
    write_program();
    std::string path = dir.path("part.PRO");
    // Five bytes off the end fall inside the last record, FIN, and leave the two before it whole.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(fs::file_size(path) - 5)), 0);
    ASSERT_TRUE(run->program_data.open(path));
    sec2::process_records(*run);

    std::vector<cl::ClRecord> written = records();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].subtype, 6);
    std::string console_text = take_console();
    // Two messages follow from one cut: the damaged record, then the missing FIN. Both carry ISN
    // 2, the last statement read whole.
    EXPECT_NE(
        console_text.find(error_line(1, 2, "PROGRAM DATA FILE DAMAGED ") + error_line(2, 2, "EOF FOUND BEFORE FIN")),
        std::string::npos)
        << console_text;
    EXPECT_EQ(pauses, std::vector<std::string>{"FINI?"});
}

// /dev/full is a Linux device on which writes fail as if the disk were full. The link gives it a
// name in the test directory, and systems without the device skip the test.
TEST_F(ProcessRecords, ClFileThatCannotBeWrittenStopsAtTheFailureAndTheRunGoesOn)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    std::string link = dir.path("full.CLF");
    fs::create_symlink("/dev/full", link);
    // Opened before the run, so that the records of process_records() go to the full device.
    ASSERT_TRUE(run->cl_file.open(link, OpenMode::create));
    define(entry(P1, canon_type::point, {1, 2, 3}));
    add(1, StatementBuilder(code::gto).token(P1).done());
    add(2, StatementBuilder(spn).values({1200}).done());
    add(3, StatementBuilder(code::tra).token(P1).done()); // not a matrix: still reported
    add(4, fin());
    run_program();

    const std::string failed = "CL FILE WRITE FAILED";
    EXPECT_EQ(take_console(),
              error_line(1, 1, failed) + error_line(2, 3, "TRA/ SYNTAX ERROR ") + error_line(3, 4, failed) +
                  "                    ****** CL DATA FILE IS INCOMPLETE ******\n" + " \n ****   3 ERRORS ****\n");
    // The write failure is printed twice but pauses the run once.
    EXPECT_EQ(pauses, (std::vector<std::string>{"CONTINUE?"}));
    // A failed write does not use up a sequence number, so the count stays at 1.
    EXPECT_EQ(run->cl.next_sequence, 1);
    EXPECT_TRUE(run->cl.failed);
    // The motion itself was made: the statement went on after the failed write.
    EXPECT_EQ(run->motion.tool_position, (Vec3{1, 2, 3}));
}

// Without FIN the closing report comes from the end of the data: first the missing FIN, then the
// write failure again with the notice. The total of errors that FIN prints does not appear.
TEST_F(ProcessRecords, AnIncompleteClFileIsReportedAlsoWhenFinIsMissing)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    std::string link = dir.path("full.CLF");
    fs::create_symlink("/dev/full", link);
    ASSERT_TRUE(run->cl_file.open(link, OpenMode::create));
    add(1, StatementBuilder(spn).values({1200}).done());
    run_program();

    const std::string failed = "CL FILE WRITE FAILED";
    EXPECT_EQ(take_console(), error_line(1, 1, failed) + error_line(2, 1, "EOF FOUND BEFORE FIN") +
                                  error_line(3, 1, failed) +
                                  "                    ****** CL DATA FILE IS INCOMPLETE ******\n");
    // The pauses follow the order of events: the failed write during statement 1, then the end of
    // the data.
    EXPECT_EQ(pauses, (std::vector<std::string>{"CONTINUE?", "FINI?"}));
}

} // namespace
