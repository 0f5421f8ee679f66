// Several CL files joined into one program: what one file leaves in force that the next must
// not inherit, the tool already loaded, the ends, the moves between files.
#include "post_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace post_test;
using vorl::post::Options;

// The programs written as a.CLF, b.CLF, ... in the work folder (no .PRO beside them), joined.
Posted post_joined(const std::vector<ClProgram>& programs, Options options = {})
{
    const auto folder = work_folder();
    std::vector<std::string> inputs;
    for (std::size_t k = 0; k < programs.size(); ++k) {
        inputs.push_back((folder / (std::string(1, static_cast<char>('a' + k)) + ".CLF")).string());
        programs[k].write(inputs.back());
    }
    const std::string target = (folder / "joined.ngc").string();
    std::filesystem::remove(target);
    return post_files(inputs, options, target);
}

struct JoinCase {
    const char* name;
    const char* dialect;
    std::function<void(ClProgram&)> first, second;
    const char* gcode; // after the header and the preamble
};

// Each worked out by hand from the rules of the join: the tool up to the highest point of both
// files and across before the second file's first move, which is then written in full.
const JoinCase join_cases[] = {
    {"a canned cycle left on, a rapid mark at the end, the tool left at the retract plane", "linuxcnc",
     [](ClProgram& p) {
         p.post(code::feed, {100.0}).from({0, 0, 10}).post(code::cycle, {Minor{code::cycle_drill}, 5.0});
         p.gto({{5, 0, 2}}).rapid().fin();
     },
     [](ClProgram& p) { p.post(code::feed, {200.0}).gto({{10, 0, -1}}).fin(); },
     "G0 X0 Y0 Z10\nX5 Z2\nG99 G81 Z-3 R2 F100\nG80\nG0 Z10\n(CL DATA: b.CLF)\nG0 X10\nG1 X10 Y0 Z-1 F200\n"
     "M5 M9\nM2\n"},
    {"an arc in the ZX plane before the join: G17 again; the next file higher than the last", "linuxcnc",
     [](ClProgram& p) {
         p.post(code::feed, {100.0}).from({10, 0, 0}).circle({0, 0, 0}, {0, 1, 0}, 10.0);
         p.gto({{10, 0, 0}, {0, 0, 10}}).fin();
     },
     [](ClProgram& p) { p.post(code::feed, {100.0}).from({0, 0, 20}).gto({{5, 0, 20}}).fin(); },
     "G0 X10 Y0 Z0\nG18 G2 X0 Z10 I-10 K0 F100\nG0 Z20\n(CL DATA: b.CLF)\nG17\nG0 X0 Y0 Z20\nG1 X5 F100\n"
     "M5 M9\nM2\n"},
    {"the tool loaded is not loaded again; another tool stops the spindle the first left turning", "grbl",
     [](ClProgram& p) {
         p.post(code::load_tool, {1.0}).post(code::spindle, {1000.0, Minor{code::clw}});
         p.post(code::feed, {100.0}).from({0, 0, 5}).gto({{1, 0, 5}}).fin();
     },
     [](ClProgram& p) {
         p.post(code::load_tool, {1.0}).post(code::feed, {100.0}).gto({{2, 0, 5}});
         p.post(code::load_tool, {2.0}).gto({{3, 0, 5}}).fin();
     },
     "(TOOL 1: D not known)\nM0 (LOAD TOOL 1)\nS1000 M3\nG0 X0 Y0 Z5\nG1 X1 F100\n(CL DATA: b.CLF)\nG0 X2\n"
     "G1 X2 Y0 Z5 F100\n(TOOL 2: D not known)\nM5 M0 (LOAD TOOL 2)\nM3\nX3\nM5 M9\nM2\n"},
    {"a first file that does not move: nothing to leave, the next starts as it would alone", "linuxcnc",
     [](ClProgram& p) { p.post(code::feed, {100.0}).fin(); },
     [](ClProgram& p) { p.from({0, 0, 5}).fin(); },
     "(CL DATA: b.CLF)\nG0 X0 Y0 Z5\nM5 M9\nM2\n"},
    {"END and a stop in a file another follows: the stop stays, the end is the last file's", "linuxcnc",
     [](ClProgram& p) {
         p.from({0, 0, 5}).post(code::program_stop).post(code::program_end).text(code::ppr, "PPR/ AFTER END").fin();
     },
     [](ClProgram& p) { p.from({0, 0, 5}).post(code::program_end).fin(); },
     "G0 X0 Y0 Z5\nM0\n(PPR: AFTER END)\n(CL DATA: b.CLF)\nG0 X0 Y0 Z5\nM5 M9\nM2\n"},
};

TEST(PostJoin, WhatTheFirstFileLeavesTheSecondStartsFrom)
{
    for (const JoinCase& c : join_cases) {
        ClProgram first, second;
        c.first(first);
        c.second(second);
        Options options;
        options.dialect = c.dialect;
        const Posted posted = post_joined({first, second}, options);
        ASSERT_EQ(posted.status, 0) << c.name << ": " << posted.err;
        EXPECT_EQ(posted.gcode, preamble_of(c.dialect) + c.gcode) << c.name;
        EXPECT_NE(posted.header.find("(CL DATA: a.CLF)\n(CL DATA: b.CLF)\n"), std::string::npos) << c.name;
    }
}

TEST(PostJoin, TheToolAlreadyLoadedIsNoToolChange)
{
    ClProgram first, second;
    first.post(code::load_tool, {4.0}).post(code::feed, {100.0}).from({0, 0, 5}).fin();
    second.post(code::load_tool, {4.0}).from({0, 0, 5}).post(code::load_tool, {6.0}).from({0, 0, 5});
    second.post(code::load_tool, {4.0}).fin();
    Options options;
    options.summary = true;
    const Posted posted = post_joined({first, second}, options);
    ASSERT_EQ(posted.status, 0) << posted.err;
    // Tool 4, 6 and 4 again: the second file's first LTL/4 changes nothing, its last one does.
    EXPECT_NE(posted.out.find("  tool changes      3 at 10.0 s\n"), std::string::npos) << posted.out;
    EXPECT_NE(posted.out.find("  tools used        4, 6\n"), std::string::npos) << posted.out;
    std::size_t changes_to_4 = 0;
    for (auto at = posted.gcode.find("T4 M6"); at != std::string::npos; at = posted.gcode.find("T4 M6", at + 1))
        ++changes_to_4;
    EXPECT_EQ(changes_to_4, 2u) << posted.gcode;
    EXPECT_NE(posted.gcode.find("T6 M6\nG43 H6\n(TOOL 4: D not known)\nT4 M6\nG43 H4\n"), std::string::npos)
        << posted.gcode;
}

TEST(PostJoin, LineNumbersRunOnAcrossFiles)
{
    ClProgram first, second, third;
    first.post(code::feed, {100.0}).from({0, 0, 5}).gto({{1, 0, 5}}).fin();
    second.post(code::feed, {100.0}).from({0, 0, 5}).gto({{2, 0, -1}}).fin();
    third.post(code::feed, {100.0}).from({5, 5, 5}).fin();
    Options options;
    options.line_numbers = true;
    const Posted posted = post_joined({first, second, third}, options);
    ASSERT_EQ(posted.status, 0) << posted.err;
    std::istringstream lines(posted.header + posted.gcode);
    std::string line;
    long expected = 10;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.substr(0, line.find(' ')), "N" + std::to_string(expected)) << line;
        expected += 10;
    }
    // The header's eight lines, the preamble's two, the first file's two moves, the second's
    // comment, across, first move and cut, the third's retract, comment, across and first move,
    // the end's two.
    EXPECT_EQ(expected, 230);
}

} // namespace
