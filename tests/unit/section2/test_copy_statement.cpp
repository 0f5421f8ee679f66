// The copy statement: the copy record, the block it finds, the copies and how they move, failures.
#include "section2_fixture.h"

#include "control_statements.h"
#include "vocab_codes.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace {

using namespace vorl;
using sec2test::entry;
using sec2test::reals_of;
using sec2test::Section2Test;
using vorl::testing::error_line;
using vorl::testing::StatementBuilder;

const Token P1 = token::name_token('P', 1);
const Token M1 = token::name_token('M', 1); // shift by 10 in x
const Token M2 = token::name_token('M', 2); // quarter turn about x
const Token Z9 = token::name_token('Z', 9); // never defined

constexpr int block_size = 5; // IDX/ON, GTO, circle, the arc's points, IDX/OFF

class Copy : public Section2Test {
protected:
    void SetUp() override
    {
        Section2Test::SetUp();
        define(entry(P1, canon_type::point, {1, 2, 3}));
        define(entry(M1, canon_type::matrix, {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}));
        define(entry(M2, canon_type::matrix, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0}));
    }

    bool control(const Statement& statement, int isn)
    {
        run->statement = statement;
        run->errors.isn = isn;
        return sec2::dispatch_control(*run);
    }

    void idx(Token word, Real index, int isn)
    {
        EXPECT_TRUE(control(StatementBuilder(code::idx).token(word).comma().value(index).done(), isn));
    }

    // A record as a motion statement would leave it, written with the given ISN.
    void write_record(int type, int subtype, int isn, const std::vector<Real>& reals)
    {
        cl::ClRecord& record = run->cl.buffer;
        record.start(type, subtype);
        for (Real v : reals)
            record.add_real(v);
        run->errors.isn = isn;
        ASSERT_TRUE(sec2::cl_write_record(run->cl));
    }

    // IDX/ON, 1 (ISN 2), a GTO to P1 (ISN 3), a circle and its arc points (ISN 4), IDX/OFF, 1
    // (ISN 5): sequence numbers 1 to 5.
    void block(Real index = 1)
    {
        idx(code::on, index, 2);
        run->statement = StatementBuilder(code::gto).token(P1).done();
        run->errors.isn = 3;
        EXPECT_TRUE(sec2::dispatch_motion(*run));
        write_record(cl::type_circle, 0, 4, {1, 2, 3, 0, 0, 1, 2});
        write_record(cl::type_motion, cl::subtype_gto, 4, {3, 2, 3, 1, 4, 3});
        idx(code::off, index, 5);
    }

    // CPY/index, count [, matrix].
    bool copy(Real index, Real count, Token matrix = 0, int isn = 6)
    {
        StatementBuilder s(code::copy);
        s.value(index).comma().value(count);
        if (matrix != 0)
            s.comma().token(matrix);
        return control(s.done(), isn);
    }
};

// The records of copy k of the block, shifted by dx in x.
void expect_block(const std::vector<cl::ClRecord>& all, std::size_t first, Real dx, int first_sequence)
{
    ASSERT_GE(all.size(), first + block_size);
    const int isns[block_size] = {2, 3, 4, 4, 5};
    for (std::size_t i = 0; i < block_size; ++i) {
        EXPECT_EQ(all[first + i].isn, isns[i]) << "record " << first + i;
        EXPECT_EQ(all[first + i].sequence, first_sequence + static_cast<int>(i));
    }
    EXPECT_EQ(all[first].type, cl::type_control);
    EXPECT_EQ(all[first].subtype, cl::subtype_idx);
    EXPECT_EQ(all[first].word(1), cl::minor_on);
    EXPECT_EQ(reals_of(all[first + 1]), (std::vector<Real>{1 + dx, 2, 3}));
    EXPECT_EQ(all[first + 2].type, cl::type_circle);
    EXPECT_EQ(reals_of(all[first + 2]), (std::vector<Real>{1 + dx, 2, 3, 0, 0, 1, 2}));
    EXPECT_EQ(reals_of(all[first + 3]), (std::vector<Real>{3 + dx, 2, 3, 1 + dx, 4, 3}));
    EXPECT_EQ(all[first + 4].word(1), cl::minor_off);
}

TEST_F(Copy, ThreeCopiesShiftedByTenTwentyThirtyKeepTheirIsns)
{
    block();
    take_console();
    EXPECT_TRUE(copy(1, 3, M1));
    EXPECT_EQ(run->errors.error_count, 0);
    EXPECT_EQ(run->errors.isn, 6); // the copy statement's own again
    // A GTO after the copy is written after the last copy.
    run->statement = StatementBuilder(code::gto).token(P1).done();
    EXPECT_TRUE(sec2::dispatch_motion(*run));
    std::vector<cl::ClRecord> all = records();
    ASSERT_EQ(all.size(), block_size + 1 + 3 * block_size + 1);
    const cl::ClRecord& copy_record = all[block_size];
    EXPECT_EQ(copy_record.type, cl::type_control);
    EXPECT_EQ(copy_record.subtype, cl::subtype_copy);
    EXPECT_EQ(copy_record.isn, 6);
    EXPECT_EQ(reals_of(copy_record), (std::vector<Real>{1, 3, 1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}));
    expect_block(all, 0, 0, 1);
    expect_block(all, block_size + 1, 10, 7);
    expect_block(all, 2 * block_size + 1, 20, 12);
    expect_block(all, 3 * block_size + 1, 30, 17);
    EXPECT_EQ(all.back().sequence, 22);
    EXPECT_EQ(all.back().isn, 6);
    // The listing shows the copied records under the ISNs of the block.
    std::string shown = take_console();
    EXPECT_NE(shown.find("\n    12     2 IDX/ON,    1.00000  \n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\n    13     3 GTO/         21.00000    2.00000    3.00000\n"), std::string::npos) << shown;
}

TEST_F(Copy, CountBelowTwoCopiesOnce)
{
    for (Real count : {0.0f, 1.0f, 1.9f, -3.0f}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(run->cl_file.rewind() == RecordStatus::ok);
        ASSERT_TRUE(run->cl_file.truncate_after_current());
        run->cl.next_sequence = 1;
        block();
        EXPECT_TRUE(copy(1, count, M1));
        std::vector<cl::ClRecord> all = records();
        ASSERT_EQ(all.size(), 2 * block_size + 1);
        EXPECT_EQ(all[block_size].real(2), count); // the count as given
        expect_block(all, block_size + 1, 10, 7);  // moved by the matrix once
    }
    EXPECT_EQ(run->errors.error_count, 0);
}

TEST_F(Copy, WithoutMatrixCopiesAreExactRepeats)
{
    block();
    EXPECT_TRUE(copy(1, 2));
    std::vector<cl::ClRecord> all = records();
    ASSERT_EQ(all.size(), 3 * block_size + 1);
    EXPECT_EQ(all[block_size].n, 4);
    EXPECT_EQ(reals_of(all[block_size]), (std::vector<Real>{1, 2}));
    for (std::size_t k = 1; k <= 2; ++k)
        for (std::size_t i = 0; i < block_size; ++i) {
            const cl::ClRecord& original = all[i];
            const cl::ClRecord& copied = all[k * block_size + 1 + i];
            EXPECT_EQ(copied.type, original.type);
            EXPECT_EQ(copied.subtype, original.subtype);
            EXPECT_EQ(copied.isn, original.isn);
            ASSERT_EQ(copied.n, original.n);
            for (int w = 1; w <= original.n; ++w)
                EXPECT_EQ(copied.word(w), original.word(w)) << "copy " << k << " record " << i << " word " << w;
        }
}

TEST_F(Copy, RotationTurnsCircleCentresAndAxes)
{
    block();
    EXPECT_TRUE(copy(1, 2, M2));
    std::vector<cl::ClRecord> all = records();
    ASSERT_EQ(all.size(), 3 * block_size + 1);
    // A quarter turn about x takes (x, y, z) to (x, -z, y); twice, to (x, -y, -z).
    EXPECT_EQ(reals_of(all[block_size + 3]), (std::vector<Real>{1, -3, 2, 0, -1, 0, 2}));
    EXPECT_EQ(reals_of(all[block_size + 4]), (std::vector<Real>{3, -3, 2, 1, -3, 4}));
    EXPECT_EQ(reals_of(all[2 * block_size + 3]), (std::vector<Real>{1, -2, -3, 0, 0, -1, 2}));
    EXPECT_EQ(reals_of(all[2 * block_size + 2]), (std::vector<Real>{1, -2, -3}));
}

TEST_F(Copy, UnclosedBlockEndsAtTheCopyRecord)
{
    idx(code::on, 4, 2);
    run->statement = StatementBuilder(code::gto).token(P1).done();
    run->errors.isn = 3;
    EXPECT_TRUE(sec2::dispatch_motion(*run));
    EXPECT_TRUE(copy(4, 2, 0, 7));
    std::vector<cl::ClRecord> all = records();
    // IDX/ON, GTO, copy record, and twice the three of them.
    ASSERT_EQ(all.size(), 9u);
    for (std::size_t k = 1; k <= 2; ++k) {
        EXPECT_EQ(all[3 * k].subtype, cl::subtype_idx);
        EXPECT_EQ(all[3 * k + 1].isn, 3);
        EXPECT_EQ(all[3 * k + 2].subtype, cl::subtype_copy);
        EXPECT_EQ(all[3 * k + 2].isn, 7);
    }
    EXPECT_EQ(run->errors.error_count, 0);
}

TEST_F(Copy, IndexIsTruncatedAndTheFirstOpeningRecordCounts)
{
    block(1.5f); // IDX/ON, 1.5 opens block 1
    EXPECT_TRUE(copy(1.9f, 1, M1, 6));
    // The second copy statement finds the original block first, not the copy.
    EXPECT_TRUE(copy(1, 1, M1, 7));
    std::vector<cl::ClRecord> all = records();
    ASSERT_EQ(all.size(), 3 * block_size + 2);
    EXPECT_EQ(reals_of(all[block_size + 2]), (std::vector<Real>{11, 2, 3}));
    EXPECT_EQ(all[2 * block_size + 1].isn, 7); // the second copy record
    EXPECT_EQ(reals_of(all[2 * block_size + 3]), (std::vector<Real>{11, 2, 3}));
    EXPECT_EQ(run->errors.error_count, 0);
}

TEST_F(Copy, MissingIndexIsReportedAndTheCopyRecordStays)
{
    block(2);
    idx(code::off, 1, 5); // a closing record is no opening one
    take_console();
    EXPECT_TRUE(copy(1, 3, M1, 8));
    EXPECT_EQ(take_console().find(error_line(1, 8, "COPY INDEX NOT FOUND")) != std::string::npos, true);
    std::vector<cl::ClRecord> all = records();
    ASSERT_EQ(all.size(), block_size + 2);
    EXPECT_EQ(all.back().subtype, cl::subtype_copy);
    // The file goes on after the copy record.
    idx(code::on, 3, 9);
    all = records();
    ASSERT_EQ(all.size(), block_size + 3);
    EXPECT_EQ(all.back().sequence, block_size + 3);
}

// What a copy statement learns of the file stays true for the next ones: an index searched for
// in vain is found once its block is written, a block saved in the work file gives way to
// another and comes back, and the first opening record of an index still wins over the
// copies of it made since.
TEST_F(Copy, LaterCopiesFindWhatEarlierSearchesPassed)
{
    block(1);
    take_console();
    EXPECT_TRUE(copy(2, 1, 0, 6)); // 2 is not yet there
    EXPECT_EQ(take_console().find(error_line(1, 6, "COPY INDEX NOT FOUND")) != std::string::npos, true);
    block(2);                       // records 7 to 11
    EXPECT_TRUE(copy(2, 1, M1, 7)); // 12, then 13 to 17: block 2 moved by 10
    EXPECT_TRUE(copy(1, 2, M1, 8)); // 18, then 19 to 28: block 1 moved by 10 and 20
    EXPECT_TRUE(copy(2, 1, M1, 9)); // 29, then 30 to 34: the original block 2 again
    EXPECT_TRUE(copy(2, 1, 0, 10)); // 35, then 36 to 40: the same block, not moved
    std::vector<cl::ClRecord> all = records();
    ASSERT_EQ(all.size(), 40u);
    expect_block(all, 12, 10, 13);
    expect_block(all, 18, 10, 19);
    expect_block(all, 23, 20, 24);
    expect_block(all, 29, 10, 30);
    expect_block(all, 35, 0, 36);
    for (std::size_t i : {12u, 29u, 35u})
        EXPECT_EQ(all[i].real(2), 2.0f) << "record " << i; // each opens a copy of block 2
    EXPECT_EQ(all[18].real(2), 1.0f);
    EXPECT_EQ(run->errors.error_count, 1);
}

struct SyntaxCase {
    const char* name;
    Statement statement;
    std::string console;
};

class CopySyntax : public Copy, public ::testing::WithParamInterface<SyntaxCase> {};

TEST_P(CopySyntax, BadArgumentsWriteNothing)
{
    block();
    take_console();
    EXPECT_TRUE(control(GetParam().statement, 6));
    EXPECT_EQ(take_console(), GetParam().console);
    EXPECT_EQ(records().size(), static_cast<std::size_t>(block_size));
}

const std::string syntax_error = error_line(1, 6, "COPY SYNTAX ERROR ");

INSTANTIATE_TEST_SUITE_P(
    Refusals, CopySyntax,
    ::testing::Values(
        SyntaxCase{"NoCount", StatementBuilder(code::copy).value(1).done(),
                   error_line(1, 6, "COMMA EXPECTED; NOT FOUND ") + error_line(2, 6, "COPY SYNTAX ERROR ")},
        SyntaxCase{"CountIsAName", StatementBuilder(code::copy).value(1).comma().token(P1).done(), syntax_error},
        SyntaxCase{"IndexIsAName", StatementBuilder(code::copy).token(P1).comma().value(1).done(), syntax_error},
        SyntaxCase{"IndexNotFinite",
                   StatementBuilder(code::copy).value(std::numeric_limits<Real>::infinity()).comma().value(1).done(),
                   syntax_error},
        SyntaxCase{"CountNotANumber",
                   StatementBuilder(code::copy).value(1).comma().value(std::numeric_limits<Real>::quiet_NaN()).done(),
                   syntax_error},
        SyntaxCase{"MatrixNotInCanon", StatementBuilder(code::copy).values({1, 2}).comma().token(Z9).done(),
                   syntax_error},
        SyntaxCase{"NameIsNoMatrix", StatementBuilder(code::copy).values({1, 2}).comma().token(P1).done(),
                   syntax_error}),
    [](const ::testing::TestParamInfo<SyntaxCase>& param) { return std::string(param.param.name); });

TEST_F(Copy, CopiesThatWouldPassTheLastSequenceNumberAreNotMade)
{
    block();
    run->cl.next_sequence = cl::max_sequence - 6; // the copy record takes 32761
    take_console();
    EXPECT_TRUE(copy(1, 2, M1));
    EXPECT_EQ(take_console().find(error_line(1, 6, "CL SEQUENCE OVERFLOW")) != std::string::npos, true);
    EXPECT_EQ(records().size(), block_size + 1u);
    // One copy still fits: its copy record takes 32762, the copy 32763 to 32767.
    EXPECT_TRUE(copy(1, 1, M1, 7));
    std::vector<cl::ClRecord> all = records();
    ASSERT_EQ(all.size(), 2 * block_size + 2u);
    EXPECT_EQ(all.back().sequence, cl::max_sequence);
    EXPECT_EQ(run->errors.error_count, 1);
}

TEST_F(Copy, DamagedCLFileStopsTheCopy)
{
    block();
    // Break the framing of record 2: each record is a 4-byte count, its bytes and the count again;
    // record 1 (IDX/ON, 1) holds 9 words.
    {
        std::fstream file(dir.path("part.CLF"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4 + 18 + 4);
        file.put('\x7f').put('\x7f').put('\x7f').put('\x7f');
    }
    take_console();
    EXPECT_TRUE(copy(1, 2, M1));
    EXPECT_EQ(take_console(), "     6     6 CPY/          1.00000    2.00000\n"
                              "                           1.00000    0.00000    0.00000   10.00000\n"
                              "                           0.00000    1.00000    0.00000    0.00000\n"
                              "                           0.00000    0.00000    1.00000    0.00000\n" +
                                  error_line(1, 6, "CL FILE FAILURE "));
    EXPECT_EQ(run->cl.next_sequence, 7); // nothing copied
}

} // namespace
