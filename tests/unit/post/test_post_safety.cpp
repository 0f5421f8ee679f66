// Tests of what vorlpost refuses to let through: outside text that a controller would act on,
// numbers the G-code cannot hold, a half turn with no side, an output that is its own input.
#include "comments.h"
#include "post_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace post_test;
using vorl::post::Options;
namespace fs = std::filesystem;

const std::string preamble = preamble_of("linuxcnc");
const std::string ending = "M5 M9\nM2\n";

// One row of the comment table. Text and warning are std::string, as some are put together from
// remark_400. With line_numbers set, body has to carry its own N number, because the test writes
// the numbers of the other blocks and not that one.
struct CommentCase {
    const char* name;
    const char* dialect;
    bool line_numbers;
    std::function<void(ClProgram&)> records; // after the preamble's first record
    std::string body;                        // the comment blocks, preamble and end left out
    std::string warning;                     // the one stderr line, or ""
};

// 400 characters, 4 for MSG and its comma and 396 more. The label in front adds 5, which gives the
// 405 of the warnings. It must be defined before the table, whose rows read it while they are
// built.
const std::string remark_400 = std::string("MSG,") + std::string(396, 'R');

// The lengths in the warnings count the text inside the parentheses. For linuxcnc that is 250 - 2
// = 248, of which the label takes 5, so 243 characters of the remark survive. The last row has
// exactly 243 and must stay whole, without a warning.
const CommentCase comment_cases[] = {
    {"each active word after our label", "linuxcnc", false,
     [](ClProgram& p) {
         // A controller acts on such a word when it opens a comment, whatever its case. With the
         // label in front the word comes second and is plain text. The extra blanks behind PPR/
         // are dropped and do not reach the output.
         for (const char* text : {"PPR/ py,import os", "PPR/   Abort,now", "PPR/ LOGOPEN,x", "PPR/ msg,hi",
                                  "PPR/ DEBUG,#1", "PPR/ print,x", "PPR/ PROBEOPEN f", "PPR/ probeclose"})
             p.text(code::ppr, text);
     },
     "(PPR: py,import os)\n(PPR: Abort,now)\n(PPR: LOGOPEN,x)\n(PPR: msg,hi)\n(PPR: DEBUG,#1)\n(PPR: print,x)\n"
     "(PPR: PROBEOPEN f)\n(PPR: probeclose)\n",
     ""},
    {"GRBL's real-time bytes dropped", "grbl", false,
     [](ClProgram& p) { p.text(code::ppr, "PPR/ HOLD! GO~ WHERE? (NOW)"); }, "(PPR: HOLD GO WHERE [NOW])\n", ""},
    {"the same text kept whole for LinuxCNC", "linuxcnc", false,
     [](ClProgram& p) { p.text(code::ppr, "PPR/ HOLD! GO~ WHERE?"); }, "(PPR: HOLD! GO~ WHERE?)\n", ""},
    {"control and high bytes become blanks", "grbl", false,
     [](ClProgram& p) { p.text(code::ppr, "PPR/ A\x18" "B\x85" "C\xff" "D"); }, "(PPR: A B C D)\n", ""},
    {"an INS GRBL cannot read: the comment behind INS/", "grbl", false,
     [](ClProgram& p) { p.text(code::ins, "INS/ MSG,hello"); }, "(INS/ MSG,hello)\n",
     "vorlpost: warning: ISN 3: INS/ MSG,hello: grbl cannot read it (a word it does not know, or more than 79 "
     "characters); written as a comment\n"},
    // rs274 takes lines of up to 252 characters; 250 are written.
    {"a long remark cut to LinuxCNC's line", "linuxcnc", false, [](ClProgram& p) { p.text(code::ppr, "PPR/ " + remark_400); },
     "(PPR: " + remark_400.substr(0, 248 - 5) + ")\n",
     "vorlpost: warning: ISN 3: a comment of 405 characters is longer than linuxcnc takes; cut to 248\n"},
    // With numbers up to N99999 and a blank: 7 characters fewer.
    {"cut with room for the line number", "linuxcnc", true, [](ClProgram& p) { p.text(code::ppr, "PPR/ " + remark_400); },
     "N90 (PPR: " + remark_400.substr(0, 241 - 5) + ")\n",
     "vorlpost: warning: ISN 3: a comment of 405 characters is longer than linuxcnc takes; cut to 241\n"},
    // GRBL's serial buffer of 128 bytes: 127 and the line's end; N9999999 and a blank.
    {"cut to GRBL's serial line", "grbl", true, [](ClProgram& p) { p.text(code::ppr, "PPR/ " + remark_400); },
     "N80 (PPR: " + remark_400.substr(0, 125 - 9 - 5) + ")\n",
     "vorlpost: warning: ISN 3: a comment of 405 characters is longer than grbl takes; cut to 116\n"},
    {"a remark that just fits is whole", "linuxcnc", false,
     [](ClProgram& p) { p.text(code::ppr, "PPR/ " + std::string(243, 'A')); }, "(PPR: " + std::string(243, 'A') + ")\n",
     ""},
};

// Ties the cleaning, the labelling and the cutting of comments together by posting whole programs.
TEST(PostComments, OutsideTextNeverLeadsAComment)
{
    for (const CommentCase& c : comment_cases) {
        ClProgram program;
        // FED takes ISN 2 and writes no block, as no move follows it. The record of the row is
        // therefore ISN 3, the number its warning must name.
        program.post(code::feed, {100.0});
        c.records(program);
        program.fin();
        Options options;
        options.dialect = c.dialect;
        options.line_numbers = c.line_numbers;
        const Posted posted = post_program(program, options);
        ASSERT_EQ(posted.status, 0) << c.name << ": " << posted.err;
        std::string expected = preamble_of(c.dialect) + c.body + ending;
        if (c.line_numbers) {
            // N10 to N60 before the header's lines, N70 before the preamble (and N80 before
            // linuxcnc's G64), then the comment (in the body) and the end.
            const bool blends = std::string(c.dialect) == "linuxcnc";
            // The grbl preamble is the one line that both dialects share, so it serves for N70
            // here. Linuxcnc's G64 then takes N80, which moves its comment to N90 and its end to
            // N100; in grbl these are N80 and N90.
            expected = "N70 " + preamble_of("grbl") + (blends ? "N80 G64 P0.01\n" : "") + c.body +
                       (blends ? "N100 M5 M9\nN110 M2\n" : "N90 M5 M9\nN100 M2\n");
        }
        EXPECT_EQ(posted.gcode, expected) << c.name;
        EXPECT_EQ(posted.err, c.warning) << c.name;
    }
}

// The title takes another way out than PPR, into the header, and must get its label there just the
// same.
TEST(PostComments, TheTitleInTheHeaderIsLabelledToo)
{
    ClProgram program;
    program.text(code::pno, "PNO/ LOGOPEN,/tmp/x").fin();
    const Posted posted = post_program(program);
    EXPECT_EQ(posted.header.substr(0, posted.header.find('\n') + 1), "(TITLE: LOGOPEN,/tmp/x)\n");
    EXPECT_EQ(posted.gcode, preamble + ending);
}

// The function is given the text without parentheses. Blanks and tabs in front do not hide a word
// and case does not matter, but the word must come first: the same MSG behind a label or another
// word is harmless. M and MS are mere beginnings of MSG and do not count.
TEST(PostComments, ActiveWords)
{
    struct Case {
        const char* text;
        bool active;
    };
    const Case cases[] = {
        {"MSG,hi", true},        {"  msg,hi", true},     {"\tDebug,x", true},     {"py,x", true},
        {"PY,x", true},          {"ABORT,x", true},      {"LOGCLOSE", true},      {"logappend,f", true},
        {"PROBEOPEN f", true},   {"Print,x", true},      {"PPR: MSG,hi", false},  {"TITLE: py,x", false},
        {"CRC/OFF", false},      {"", false},            {"M", false},            {"MS", false},
        {"A MSG,hi", false},     {"LOAD TOOL 3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vorl::post::active_comment(c.text), c.active) << c.text;
}

// One number that the G-code cannot hold. The error is compared as one line, since stderr goes on
// after it.
struct NumberCase {
    const char* name;
    std::function<void(ClProgram&)> records; // after FED/100 and FROM/0,0,10
    std::string error;                       // the first stderr line
};

// Infinity is reported in two ways: in a motion point it counts as not a number, while in FED or
// DLY it is beyond the largest number. NaN is called not a number in both.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ISNs: FED is 2, FROM 3, the record of the case 4, the one after it 5.
const NumberCase number_cases[] = {
    {"a coordinate past the grid", [](ClProgram& p) { p.gto({{1e30, 0, 10}}); },
     "vorlpost: ISN 4: a motion point's X of 1e+30 is beyond the G-code's numbers (at most 9e+12)\n"},
    {"a coordinate just past the grid", [](ClProgram& p) { p.gto({{0, -1.0e13, 10}}); },
     "vorlpost: ISN 4: a motion point's Y of -1e+13 is beyond the G-code's numbers (at most 9e+12)\n"},
    {"an infinite coordinate", [](ClProgram& p) { p.gto({{0, 0, inf}}); },
     "vorlpost: ISN 4: a motion point that is not a number: the CL data is damaged\n"},
    {"FED/inf", [](ClProgram& p) { p.post(code::feed, {inf}); },
     "vorlpost: ISN 4: FED of inf is beyond the G-code's numbers (at most 9e+12)\n"},
    {"FED/nan", [](ClProgram& p) { p.post(code::feed, {nan}); },
     "vorlpost: ISN 4: FED is not a number: the CL data is damaged\n"},
    {"SPN/1e30", [](ClProgram& p) { p.post(code::spindle, {1e30}); },
     "vorlpost: ISN 4: SPN of 1e+30 is beyond the G-code's numbers (at most 9e+12)\n"},
    {"DWL/nan", [](ClProgram& p) { p.post(code::dwell, {nan}); },
     "vorlpost: ISN 4: DWL is not a number: the CL data is damaged\n"},
    {"DLY/inf", [](ClProgram& p) { p.post(code::delay, {inf}); },
     "vorlpost: ISN 4: DLY of inf is beyond the G-code's numbers (at most 9e+12)\n"},
    {"a cycle depth past the grid",
     [](ClProgram& p) { p.post(code::cycle, {Minor{code::cycle_drill}, 1e20}).gto({{0, 0, 2}}); },
     "vorlpost: ISN 4: CYC of 1e+20 is beyond the G-code's numbers (at most 9e+12)\n"},
};

// Refusing is the rule here: a clamped coordinate or feed would give a program that runs and cuts
// in the wrong place. The status, the missing file and the ISN of the guilty record are checked
// together.
TEST(PostNumbersRefused, WithTheISNNotClamped)
{
    for (const NumberCase& c : number_cases) {
        ClProgram program;
        program.post(code::feed, {100.0}).from({0, 0, 10});
        c.records(program);
        program.fin();
        const Posted posted = post_program(program);
        EXPECT_EQ(posted.status, 1) << c.name;
        EXPECT_FALSE(posted.file_left) << c.name;
        EXPECT_EQ(posted.err.substr(0, posted.err.find('\n') + 1), c.error) << c.name;
    }
}

// Inch output has four decimals and mm three, so the same count of grid steps reaches a tenth as
// far: 9e12 in thousandths and 9e11 in ten-thousandths are both 9e15 steps, just below 2^53, up to
// which a double holds every whole number. The 1e12 used here would pass in mm.
TEST(PostNumbersRefused, InchGridHoldsATenthAsMuch)
{
    ClProgram program;
    program.post(code::feed, {100.0}).from({0, 0, 10}).gto({{1e12, 0, 10}}).fin();
    Options inch;
    inch.units = vorl::post::Units::inch;
    const Posted posted = post_program(program, inch);
    EXPECT_EQ(posted.status, 1);
    EXPECT_EQ(posted.err.substr(0, posted.err.find('\n') + 1),
              "vorlpost: ISN 4: a motion point's X of 1e+12 is beyond the G-code's numbers (at most 9e+11)\n");
}

// Two points of a circle half a turn apart: the arc could go either way round, so the post goes
// straight; a step a little shorter has its side and is an arc.
TEST(PostHalfTurn, NoSideIsGuessed)
{
    struct Case {
        const char* name;
        std::array<double, 3> end;
        const char* moves;
    };
    // 179 degrees in radians: one degree short of half a turn is enough to tell the two ways round
    // apart.
    const double a = 179.0 * 3.141592653589793 / 180.0;
    // At radius 10 the end point is (-9.998, 0.175) after rounding. The sign of its Y alone
    // decides between G3 and G2. In the second row the end is 0.0005 off the axis, too little to
    // name a side, so the move stays straight.
    const Case cases[] = {
        {"half a turn", {-10, 0, 0}, "G1 X-10 F100\n"},
        {"half a turn within the tolerance", {-10, 0.0005, 0}, "G1 X-10 Y0.001 F100\n"},
        {"179 degrees one way", {10 * std::cos(a), 10 * std::sin(a), 0}, "G3 X-9.998 Y0.175 I-10 J0 F100\n"},
        {"179 degrees the other way", {10 * std::cos(a), -10 * std::sin(a), 0}, "G2 X-9.998 Y-0.175 I-10 J0 F100\n"},
    };
    for (const Case& c : cases) {
        ClProgram program;
        program.post(code::feed, {100.0}).from({10, 0, 0}).circle({0, 0, 0}, {0, 0, 1}, 10.0);
        // The first point is the FROM position and writes nothing; it is the start of the arc. No
        // point lies between start and end, unlike the half circles of the mapping tests, whose
        // points on the way show the side.
        program.gto({{10, 0, 0}, c.end}).fin();
        const Posted posted = post_program(program);
        ASSERT_EQ(posted.status, 0) << c.name << ": " << posted.err;
        EXPECT_EQ(posted.gcode, preamble + "G0 X10 Y0 Z0\n" + c.moves + ending) << c.name;
    }
}

// Opening the output would destroy the input when both are one file, so the post must refuse
// before it writes. An unchanged file size shows that the CL data was not cut off or overwritten.
TEST(PostSameFile, TheOutputNeverReplacesTheCLData)
{
    const fs::path folder = work_folder() / "same_file";
    // Leftovers of an earlier run are removed first, so the sizes compared below belong to files
    // written here.
    fs::remove_all(folder);
    fs::create_directories(folder);
    ClProgram program;
    program.post(code::feed, {100.0}).from({0, 0, 0}).fin();

    // --output a.CLF a.CLF, and a second name for it.
    const std::string clf = (folder / "a.CLF").string();
    program.write(clf);
    const auto size = fs::file_size(clf);
    // The second target has a dot folder in its path: another text for the same file. Comparing
    // the names as strings would let it through.
    for (const std::string& target : {clf, (folder / "." / "a.CLF").string()}) {
        const Posted posted = post_file(clf, Options{}, target);
        EXPECT_EQ(posted.status, 1) << target;
        EXPECT_EQ(posted.err, "vorlpost: the output " + target + " would replace the CL data file " + clf +
                                  ": give another --output\n");
        EXPECT_EQ(fs::file_size(clf), size);
    }

    // A CL file named job.ngc: the default output is job.ngc in the current folder.
    const fs::path here = fs::current_path();
    // The default output goes to the current folder, so the test has to stand in the folder of its
    // input. This setting belongs to the whole process and must be put back for the tests that
    // follow.
    fs::current_path(folder);
    // The same program as in a.CLF, so the size taken above serves for this file too.
    program.write("job.ngc");
    Options options;
    options.inputs = {"job.ngc"};
    std::ostringstream out, err;
    // An EXPECT and not an ASSERT: after a failure the test still goes on to the line that
    // restores the current folder.
    EXPECT_EQ(vorl::post::run_post(options, out, err), 1);
    fs::current_path(here);
    EXPECT_EQ(err.str(), "vorlpost: the output job.ngc would replace the CL data file job.ngc: give another --output\n");
    EXPECT_EQ(fs::file_size(folder / "job.ngc"), size);
}

} // namespace
