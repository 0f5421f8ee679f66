// Tests of every mapping row: a small CL program of each record kind, posted in each dialect,
// against the G-code written by hand from the mapping table of docs/post.md.
#include "dialects.h"
#include "mapping.h"
#include "post_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace post_test;
using vorl::post::Options;

// One row of the table. The program is built by running records on a fresh ClProgram, so rows
// share no state and may stand in any order. The member stops has to stay last: rows that give
// five values then fall back to its default, and a row that gives a sixth overrides it.
struct MappingCase {
    const char* name;
    const char* dialect;
    std::function<void(ClProgram&)> records; // between the preamble and FIN
    const char* body;                        // the G-code between the preamble and the end
    const char* warning;                     // the one stderr line, or ""
    // The end writes M5 and M9 just where the program has not already done so with its last word
    // on the matter. After SPN/OFF a row gives M9 alone, and after CLN/OFF it gives M5 alone; M2
    // is added by the test.
    const char* stops = "M5 M9\n";           // what the end says that the body has not said
};

// The tests that pass no options, or options without a dialect, are compared with this linuxcnc
// preamble, so it must match the default dialect, units and blending.
const std::string preamble = preamble_of("linuxcnc");
// The end where the program itself has stopped neither spindle nor coolant. It is the same in both
// dialects, so the grbl rows of the cycle and blending tests use it too.
const std::string ending = "M5 M9\nM2\n";

// ISNs: record k of a program has ISN k + 1, so the records below start at ISN 2.
const MappingCase mapping_cases[] = {
    {"PPR as a comment", "linuxcnc", [](ClProgram& p) { p.text(code::ppr, "PPR/ SET (THE) VICE"); },
     "(PPR: SET [THE] VICE)\n", ""},
    {"INS as it stands", "linuxcnc", [](ClProgram& p) { p.text(code::ins, "INS/G54"); }, "G54\n", ""},
    {"INS that GRBL reads", "grbl", [](ClProgram& p) { p.text(code::ins, "INS/G54 (VICE)"); }, "G54 (VICE)\n", ""},
    {"INS that GRBL does not read", "grbl", [](ClProgram& p) { p.text(code::ins, "INS/ O4711"); }, "(INS/ O4711)\n",
     "vorlpost: warning: ISN 2: INS/ O4711: grbl cannot read it (a word it does not know, or more than 79 "
     "characters); written as a comment\n"},
    {"INS past GRBL's 79 characters", "grbl",
     [](ClProgram& p) {
         // The text behind INS/ has 88 characters: 2 for G0, 13 for each of the six long words
         // with its blank, 3 for X1 and 5 for Y2.5. That is nine past the 79 allowed. The whole
         // record then becomes a comment, and the text is not split over two blocks.
         p.text(code::ins,
                "INS/G0 X100.0000000 Y100.0000000 Z100.0000000 X100.0000000 Y100.0000000 Z100.0000000 X1 Y2.5");
     },
     "(INS/ G0 X100.0000000 Y100.0000000 Z100.0000000 X100.0000000 Y100.0000000 Z100.0000000 X1 Y2.5)\n",
     "vorlpost: warning: ISN 2: INS/ G0 X100.0000000 Y100.0000000 Z100.0000000 X100.0000000 Y100.0000000 "
     "Z100.0000000 X1 Y2.5: grbl cannot read it (a word it does not know, or more than 79 characters); written as a "
     "comment\n"},
    {"FROM is G0, GTO G1 at the feed", "linuxcnc",
     [](ClProgram& p) {
         // A GTO with two points gives two G1 blocks. G1, F and the axis words are modal, so the
         // second block, from (1, 2, 3) to (1, 5, 3), shrinks to Y5. FED writes no block of its
         // own: its F300 waits for the first feed move.
         p.from({0, 0, 10}).post(code::feed, {300.0}).gto({{1, 2, 3}, {1, 5, 3}});
     },
     "G0 X0 Y0 Z10\nG1 X1 Y2 Z3 F300\nY5\n", ""},
    {"FED/IPM and the pocket feed", "linuxcnc",
     [](ClProgram& p) {
         // The per-minute word before the number changes nothing in the output: 120 goes out as
         // F120, just as the bare 80.5 of the next FED goes out as F80.5.
         p.from({0, 0, 0}).post(code::feed, {Minor{code::per_minute}, 120.0}).gto({{1, 0, 0}});
         p.post(code::feed, {80.5}).gto({{2, 0, 0}});
     },
     "G0 X0 Y0 Z0\nG1 X1 F120\nX2 F80.5\n", ""},
    {"RPD makes the next segment G0", "grbl",
     [](ClProgram& p) {
         // RPD lasts for one segment and not for the whole GTO. The move to X10 goes out under the
         // G0 still in force from FROM, and the second point of the same record is back at G1 with
         // F100. That F had waited since the FED before the FROM.
         p.post(code::feed, {100.0}).from({0, 0, 5}).rapid().gto({{10, 0, 5}, {10, 10, 5}}).gto({{0, 0, 5}});
     },
     "G0 X0 Y0 Z5\nX10\nG1 Y10 F100\nX0 Y0\n", ""},
    {"SPN RPM and CLW", "linuxcnc",
     [](ClProgram& p) {
         // The speed stands between two words here, while the next row has it first; both orders
         // must give S and the direction in one block.
         p.post(code::spindle, {Minor{code::revolutions}, 1200.0, Minor{code::clw}});
     },
     "S1200 M3\n", ""},
    {"SPN CCW, then OFF and SPS", "grbl",
     [](ClProgram& p) {
         // The stop is written for OFF and again for SPS, although the spindle is already off by
         // then: a stop the program asks for is not dropped as a repeat. The end then needs M9
         // alone, which is why this row overrides stops.
         p.post(code::spindle, {600.0, Minor{code::ccw}}).post(code::spindle, {Minor{code::off}});
         p.post(code::spindle, {Minor{code::spindle_stop}});
     },
     "S600 M4\nM5\nM5\n", "", "M9\n"},
    {"CLN ON and OFF", "linuxcnc",
     [](ClProgram& p) { p.post(code::coolant, {Minor{code::on}}).post(code::coolant, {Minor{code::off}}); }, "M8\nM9\n",
     "", "M5\n"},
    {"LTL: T n M6 and the tool's length offset, the spindle turning again at the next motion", "linuxcnc",
     [](ClProgram& p) {
         // The tool change leaves the spindle stopped, so the post remembers that it was turning
         // and writes M3 just before the next motion. S900 is still in force and is not said
         // again. The restart has to come before the G0, or the tool would move with the spindle
         // at rest.
         p.post(code::spindle, {900.0, Minor{code::clw}}).post(code::load_tool, {3.0}).from({0, 0, 10});
     },
     "S900 M3\n(TOOL 3: D not known)\nT3 M6\nG43 H3\nM3\nG0 X0 Y0 Z10\n", ""},
    {"LTL with the new tool's SPN before the next motion: no restart at the old speed", "linuxcnc",
     [](ClProgram& p) {
         // The first half of the case: the spindle turns at 900 when the tool is changed, so a
         // restart is pending when the next SPN arrives.
         p.post(code::spindle, {900.0, Minor{code::clw}}).post(code::load_tool, {3.0});
         // The SPN names a speed and no direction, and the post supplies M3 from the CLW before
         // the tool change. This block takes the place of the pending restart; without that, an M3
         // at the old 900 would come before S2400.
         p.post(code::spindle, {2400.0}).from({0, 0, 10});
     },
     "S900 M3\n(TOOL 3: D not known)\nT3 M6\nG43 H3\nS2400 M3\nG0 X0 Y0 Z10\n", ""},
    {"LTL in grbl: a stop naming the tool", "grbl",
     [](ClProgram& p) {
         // GRBL gets no T, M6 or G43 here. The spindle is stopped and the program halts with M0,
         // with the tool's number in the comment of the same block for the operator. The restart
         // before the next motion works as in linuxcnc.
         p.post(code::spindle, {900.0, Minor{code::clw}}).post(code::load_tool, {3.0}).from({0, 0, 10});
     },
     "S900 M3\n(TOOL 3: D not known)\nM5 M0 (LOAD TOOL 3)\nM3\nG0 X0 Y0 Z10\n", ""},
    {"LTL with the spindle off: nothing to restart", "linuxcnc",
     [](ClProgram& p) {
         // The end still writes M5 here: a program that never started the spindle has not stopped
         // it either.
         p.post(code::load_tool, {3.0}).from({0, 0, 10});
     },
     "(TOOL 3: D not known)\nT3 M6\nG43 H3\nG0 X0 Y0 Z10\n", ""},
    {"TLO after LTL of the same tool: its offset is in force already", "linuxcnc",
     [](ClProgram& p) { p.post(code::load_tool, {3.0}).post(code::tool_length, {3.0}).post(code::tool_length, {4.0}); },
     "(TOOL 3: D not known)\nT3 M6\nG43 H3\nG43 H4\n", ""},
    {"TLO and OFST: G43 H n", "linuxcnc",
     [](ClProgram& p) { p.post(code::tool_length, {3.0}).post(code::offset_register, {12.0}); }, "G43 H3\nG43 H12\n",
     ""},
    {"TLO, OFST and TNO in grbl: comments", "grbl",
     [](ClProgram& p) {
         // These three become comments without a warning, unlike CRC and BMILL further down, which
         // have no mapping and do warn. The empty warning string is the point of the row.
         p.post(code::tool_length, {3.0}).post(code::offset_register, {12.0}).post(code::tool_number, {12.0});
     },
     "(TLO/3)\n(OFST/12)\n(TNO/12)\n", ""},
    {"TNO: T n", "linuxcnc", [](ClProgram& p) { p.post(code::tool_number, {12.0}); }, "T12\n", ""},
    {"DWL and DLY: G4 P t", "linuxcnc", [](ClProgram& p) { p.post(code::dwell, {2.5}).post(code::delay, {2.0}); },
     "G4 P2.5\nG4 P2\n", ""},
    {"STP and OPS", "grbl", [](ClProgram& p) { p.post(code::program_stop).post(code::optional_stop); }, "M0\nM1\n", ""},
    {"TRA, CPY, IDX, PLT and VCR carry nothing", "linuxcnc",
     [](ClProgram& p) {
         // The expected body and the warning are both empty: such records must vanish from the
         // output without leaving a comment or a line on stderr.
         p.control(cl::subtype_tra, {cl::minor_on, 0}).control(cl::subtype_idx, {cl::minor_on, 0, 0, 16256});
         p.post(code::plt, {2.0}).post(code::display_mode, {3.0});
     },
     "", ""},
    {"CRC: a comment and a warning", "linuxcnc", [](ClProgram& p) { p.post(vorl::Token{542}, {Minor{code::off}}); },
     "(CRC/OFF)\n", "vorlpost: warning: ISN 2: CRC/OFF has no mapping in linuxcnc; written as a comment\n"},
    {"SPN with a word it does not know", "linuxcnc",
     [](ClProgram& p) {
         // One unknown word turns the whole record into a comment. S1000 is not written on its
         // own, since half of a spindle command could set a speed the program did not mean by
         // itself.
         p.post(code::spindle, {1000.0, Minor{vorl::Token{816}}});
     },
     "(SPN/1000,HI)\n", "vorlpost: warning: ISN 2: SPN/1000,HI has no mapping in linuxcnc; written as a comment\n"},
    {"one warning for an ISN", "grbl", [](ClProgram& p) { p.post(code::bmill, {}); }, "(BMILL/)\n",
     "vorlpost: warning: ISN 2: BMILL/ has no mapping in grbl; written as a comment\n"},
    {"BMILL's part surface: its modifier by name, the spare word as it stands", "linuxcnc",
     [](ClProgram& p) { p.bmill_part_surface({0, 0, 1}, -2.5, 799, 16256); }, "(BMILL/51,6,0,0,1,-2.5,TO,16256)\n",
     "vorlpost: warning: ISN 2: BMILL/51,6,0,0,1,-2.5,TO,16256 has no mapping in linuxcnc; written as a comment\n"},
    {"an arc: one G3 with I and J through every point on the circle", "linuxcnc",
     [](ClProgram& p) {
         // The circle is given as centre, axis and radius. The move from (20, 0, 0) to the first
         // point (10, 0, 0) is not on it and stays a G1. The rest is half a turn, and the point
         // (0, 10, 0) on the way settles that it goes counterclockwise. I-10 J0 runs from the
         // arc's start to the centre.
         p.post(code::feed, {100.0}).from({20, 0, 0}).circle({0, 0, 0}, {0, 0, 1}, 10.0);
         p.gto({{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}});
     },
     "G0 X20 Y0 Z0\nG1 X10 F100\nG3 X-10 Y0 I-10 J0\n", ""},
    {"steps along one circle: one G3", "linuxcnc",
     [](ClProgram& p) {
         // The first of two steps on the same circle, with a point at 45 degrees on the way; it
         // ends at (0, 10, 0), where the next step takes over.
         p.post(code::feed, {100.0}).from({20, 0, 0}).circle({0, 0, 0}, {0, 0, 1}, 10.0);
         // The second CIRCLE repeats centre, axis and radius, which lets its step join the arc
         // already open instead of starting a new block.
         p.gto({{10, 0, 0}, {7.0710678, 7.0710678, 0}, {0, 10, 0}}).circle({0, 0, 0}, {0, 0, 1}, 10.0);
         // The step opens with the point at which the last one ended. It adds no motion, and the
         // joined arc ends at (-10, 0, 0), so the result equals that of the row above.
         p.gto({{0, 10, 0}, {-10, 0, 0}});
     },
     "G0 X20 Y0 Z0\nG1 X10 F100\nG3 X-10 Y0 I-10 J0\n", ""},
    {"steps on circles of two radii, or with a record between them: two blocks", "linuxcnc",
     [](ClProgram& p) {
         // The first arc has radius 10 about the origin; the steps after it have radius 5 about
         // (0, 5, 0).
         p.post(code::feed, {100.0}).from({20, 0, 0}).circle({0, 0, 0}, {0, 0, 1}, 10.0);
         // Both arcs meet at (0, 10, 0), but the new centre and radius close the first one there.
         // It goes out as X0 Y10 I-10 J0.
         p.gto({{10, 0, 0}, {0, 10, 0}}).circle({0, 5, 0}, {0, 0, 1}, 5.0).gto({{0, 10, 0}, {-5, 5, 0}});
         // This step continues the radius 5 circle, so (0, 10) to (0, 0) is one block with I0 J-5.
         // The FED after it ends that block, because a change of feed must take effect at (0, 0)
         // and not somewhere along a longer arc.
         p.circle({0, 5, 0}, {0, 0, 1}, 5.0).gto({{-5, 5, 0}, {0, 0, 0}}).post(code::feed, {50.0});
         // Same circle again, yet a block of its own with I0 J5 and F50. G3 is not repeated, being
         // modal.
         p.circle({0, 5, 0}, {0, 0, 1}, 5.0).gto({{0, 0, 0}, {5, 5, 0}});
     },
     "G0 X20 Y0 Z0\nG1 X10 F100\nG3 X0 Y10 I-10 J0\nX0 Y0 I0 J-5\nX5 Y5 I0 J5 F50\n", ""},
    {"a clockwise helix step", "grbl",
     [](ClProgram& p) {
         // The axis is +Z as in the counterclockwise rows. The sense of the arc therefore comes
         // from the points and not from the axis: (0, 10) to (10, 0) the short way is clockwise,
         // hence G2.
         p.post(code::feed, {100.0}).from({0, 10, 0}).circle({0, 0, 0}, {0, 0, 1}, 10.0);
         // The first point is where FROM already stands and writes nothing. The fall of 1 along
         // the axis goes into the arc block as Z-1, which makes it a helix.
         p.gto({{0, 10, 0}, {10, 0, -1}});
     },
     "G0 X0 Y10 Z0\nG2 X10 Y0 Z-1 I0 J-10 F100\n", ""},
    {"a tilted circle: straight moves", "linuxcnc",
     [](ClProgram& p) {
         // An axis of (0, 0.5, 0.866) leans 30 degrees from Z, so the circle lies in none of the
         // planes G17, G18 and G19, and no G2 or G3 can describe it. The post goes straight from
         // point to point instead.
         p.post(code::feed, {100.0}).from({10, 0, 0}).circle({0, 0, 0}, {0, 0.5, 0.866}, 10.0);
         p.gto({{10, 0, 0}, {0, 8.66, -5}});
     },
     "G0 X10 Y0 Z0\nG1 X0 Y8.66 Z-5 F100\n", ""},
    {"an arc in the ZX plane: G18", "linuxcnc",
     [](ClProgram& p) {
         p.post(code::feed, {100.0}).from({10, 0, 0}).circle({0, 0, 0}, {0, 1, 0}, 10.0);
         p.gto({{10, 0, 0}, {0, 0, 10}});
     },
     "G0 X10 Y0 Z0\nG18 G2 X0 Z10 I-10 K0 F100\n", ""},
};

// Each row is compared as a whole program, so a stray block before or after the body fails as
// surely as a wrong one. The checks are EXPECT, and a failing row does not keep the later ones
// from running.
TEST(PostMapping, EveryRowInItsDialect)
{
    for (const MappingCase& c : mapping_cases) {
        ClProgram program;
        c.records(program);
        program.fin();
        Options options;
        options.dialect = c.dialect;
        const Posted posted = post_program(program, options);
        // Rows with a warning are held to status 0 as well: a record written as a comment does not
        // make the post fail.
        EXPECT_EQ(posted.status, 0) << c.name << ": " << posted.err;
        EXPECT_EQ(posted.gcode, preamble_of(c.dialect) + c.body + c.stops + "M2\n") << c.name;
        EXPECT_EQ(posted.err, c.warning) << c.name;
    }
}

// LinuxCNC may round a corner by the --blend tolerance (G64 P), or must keep to it (G61); GRBL has
// neither word.
TEST(PostMapping, BlendingAfterThePreamble)
{
    // An empty blend leaves the tolerance to the default of the units; exact asks for G61 in its
    // place.
    struct Case {
        const char* dialect;
        vorl::post::Units units;
        std::optional<double> blend;
        bool exact;
        std::string preamble;
    };
    // The default for inch is a number of its own, 0.0005, and not the 0.01 mm default converted,
    // which would be about 0.0004. The grbl rows set both options and still expect the plain
    // preamble: they are ignored there and are not an error.
    const Case cases[] = {
        {"linuxcnc", vorl::post::Units::mm, std::nullopt, false, preamble_of("linuxcnc")},
        {"linuxcnc", vorl::post::Units::inch, std::nullopt, false, preamble_of("linuxcnc", "G20", "G64 P0.0005")},
        {"linuxcnc", vorl::post::Units::mm, 0.05, false, preamble_of("linuxcnc", "G21", "G64 P0.05")},
        {"linuxcnc", vorl::post::Units::mm, std::nullopt, true, preamble_of("linuxcnc", "G21", "G61")},
        {"grbl", vorl::post::Units::mm, 0.05, false, preamble_of("grbl")},
        {"grbl", vorl::post::Units::mm, std::nullopt, true, preamble_of("grbl")},
    };
    for (const Case& c : cases) {
        ClProgram program;
        program.from({0, 0, 1}).fin();
        Options options;
        options.dialect = c.dialect;
        options.units = c.units;
        options.blend = c.blend;
        options.blend_exact = c.exact;
        EXPECT_EQ(post_program(program, options).gcode, c.preamble + "G0 X0 Y0 Z1\n" + ending) << c.preamble;
    }
}

// The title goes to the header alone. The second check makes sure that PNO leaves nothing between
// the preamble and the end.
TEST(PostMapping, TheTitleOpensTheHeader)
{
    ClProgram program;
    program.text(code::pno, "PNO/ FIRST PART").fin();
    const Posted posted = post_program(program);
    // The text up to and including the first line's end. With no line end at all, npos + 1 wraps
    // to 0 and the empty string fails the comparison.
    EXPECT_EQ(posted.header.substr(0, posted.header.find('\n') + 1), "(TITLE: FIRST PART)\n");
    EXPECT_EQ(posted.gcode, preamble + ending);
}

// Both END and FINI finish a program, and here they follow each other. The stops and M2 belong to
// whichever comes first; the other must add nothing.
TEST(PostMapping, EndWritesTheEndOnce)
{
    ClProgram program;
    program.post(code::spindle, {500.0}).post(code::coolant, {Minor{code::on}}).post(code::program_end).fin();
    const Posted posted = post_program(program);
    EXPECT_EQ(posted.gcode, preamble + "S500 M3\nM8\n" + ending);
}

// One drilling cycle in one dialect. Neither status nor stderr has a field: every row must post
// with status 0 and without a warning.
struct CycleCase {
    const char* name;
    const char* dialect;
    std::function<void(ClProgram&)> cycle; // the CYC record and what comes before it
    const char* body;                      // after the rapid to the first hole
};

// Holes at (10, 0, 2) and (20, 0, 2): the retract plane z 2. The expected moves are worked out
// from the conventions: bottom = hole z - depth; pecks of the step from the retract plane, back
// to 0.254 above the depth reached; a tap's feed is the pitch times the speed.
const CycleCase cycle_cases[] = {
    {"DRL canned", "linuxcnc",
     [](ClProgram& p) {
         // The words are the cycle, the depth and the feed. Depth 3 from the hole's z 2 gives Z-1,
         // and R2 is the hole's z itself. G99 returns the tool to R after a hole, so the second
         // one needs just its X.
         p.post(code::cycle, {Minor{code::cycle_drill}, 3.0, 150.0});
     },
     "G99 G81 Z-1 R2 F150\nX20\nG80\n"},
    {"DRL expanded", "grbl",
     [](ClProgram& p) {
         // The same cycle in plain moves. The rapid out to Z2 is still in force for the traverse,
         // so X20 carries no G0; F150 stays in force too, so the second G1 has no F.
         p.post(code::cycle, {Minor{code::cycle_drill}, 3.0, 150.0});
     },
     "G1 Z-1 F150\nG0 Z2\nX20\nG1 Z-1\nG0 Z2\n"},
    {"DRL at the feed in force", "linuxcnc",
     [](ClProgram& p) {
         // With no feed among its words the cycle takes the F90 of the FED before it. That FED
         // writes nothing itself.
         p.post(code::feed, {90.0}).post(code::cycle, {Minor{code::cycle_drill}, 3.0});
     },
     "G99 G81 Z-1 R2 F90\nX20\nG80\n"},
    {"PEK canned", "linuxcnc",
     [](ClProgram& p) {
         // The words are depth 5, step 2 and feed 100. The step goes out as Q2, and the controller
         // divides the depth into pecks.
         p.post(code::cycle, {Minor{code::cycle_peck}, 5.0, 2.0, 100.0});
     },
     "G99 G83 Z-3 R2 Q2 F100\nX20\nG80\n"},
    {"PEK expanded", "grbl",
     [](ClProgram& p) {
         // Depth 5 in steps of 2 reaches Z0, Z-2 and then Z-3, the last peck being cut short at
         // the bottom. After a peck the tool leaves to Z2 and returns by rapid to 0.254 above the
         // depth reached, Z0.254 and Z-1.746, so that the rapid does not run into uncut metal.
         p.post(code::cycle, {Minor{code::cycle_peck}, 5.0, 2.0, 100.0});
     },
     "G1 Z0 F100\nG0 Z2\nZ0.254\nG1 Z-2\nG0 Z2\nZ-1.746\nG1 Z-3\nG0 Z2\n"
     "X20\nG1 Z0\nG0 Z2\nZ0.254\nG1 Z-2\nG0 Z2\nZ-1.746\nG1 Z-3\nG0 Z2\n"},
    {"CBOR canned", "linuxcnc",
     [](ClProgram& p) {
         // The words are depth 2, feed 60 and a dwell of 0.5, in that order; the dwell becomes P
         // and goes before F.
         p.post(code::cycle, {Minor{code::cycle_counterbore}, 2.0, 60.0, 0.5});
     },
     "G99 G82 Z0 R2 P0.5 F60\nX20\nG80\n"},
    {"CBOR expanded", "grbl",
     [](ClProgram& p) {
         // G4 has to stand between the feed down and the rapid out, so that the tool dwells at the
         // bottom, where it cleans the floor of the counterbore.
         p.post(code::cycle, {Minor{code::cycle_counterbore}, 2.0, 60.0, 0.5});
     },
     "G1 Z0 F60\nG4 P0.5\nG0 Z2\nX20\nG1 Z0\nG4 P0.5\nG0 Z2\n"},
    {"TAP canned", "linuxcnc",
     [](ClProgram& p) {
         // The last number is the pitch, not a feed: 1.0 at 400 turns a minute gives F400. The
         // speed must therefore be known before the cycle. This row makes the test expect an S400
         // M3 block ahead of the first hole.
         p.post(code::spindle, {400.0, Minor{code::clw}}).post(code::cycle, {Minor{code::cycle_tap}, 12.0, 1.0});
     },
     "G99 G84 Z-10 R2 P0 F400\nX20\nG80\n"},
    {"BOR canned", "linuxcnc",
     [](ClProgram& p) {
         // Depth 21 from z 2 gives Z-19. G85 feeds out of the hole as well as into it.
         p.post(code::cycle, {Minor{code::cycle_bore}, 21.0, 40.0});
     },
     "G99 G85 Z-19 R2 F40\nX20\nG80\n"},
    {"BOR expanded", "grbl",
     [](ClProgram& p) {
         // The way out is Z2 under the G1 still in force, where a drill would leave by G0. The
         // rapid is therefore named only at X20, once the tool is clear of the hole.
         p.post(code::cycle, {Minor{code::cycle_bore}, 21.0, 40.0});
     },
     "G1 Z-19 F40\nZ2\nG0 X20\nG1 Z-19\nZ2\n"},
};

// Every cycle is set up at z 50, clear of the holes. The body of a row starts where the common
// part ends, at (10, 0, 2) above the first hole.
TEST(PostMapping, CyclesCannedAndExpanded)
{
    for (const CycleCase& c : cycle_cases) {
        ClProgram program;
        program.from({0, 0, 50});
        // The cycle is given before any hole. Its record writes no motion: the points of the GTO
        // that follows become the holes.
        c.cycle(program);
        // The record that switches the cycle off comes before FIN, so the canned rows end with G80
        // and the expanded ones with the last rapid out.
        program.rapid().gto({{10, 0, 2}, {20, 0, 2}}).post(code::cycle_off).fin();
        Options options;
        options.dialect = c.dialect;
        const Posted posted = post_program(program, options);
        // An ASSERT leaves the test at the first row that fails to post, and later rows are then
        // not reached.
        ASSERT_EQ(posted.status, 0) << c.name << ": " << posted.err;
        // A search from position 0 backwards tests whether the name starts with TAP. The row's
        // name is thus part of the logic: renaming it would lose the expected spindle block.
        const std::string spindle = std::string(c.name).rfind("TAP", 0) == 0 ? "S400 M3\n" : "";
        EXPECT_EQ(posted.gcode, preamble_of(c.dialect) + "G0 X0 Y0 Z50\n" + spindle + "X10 Z2\n" + c.body + ending)
            << c.name;
        EXPECT_EQ(posted.err, "") << c.name;
    }
}

// GRBL cannot keep Z in step with the spindle: a tap fed in and out by G1 breaks.
TEST(PostMapping, TapIsRefusedInGrbl)
{
    // The records get ISN 2 for FROM, 3 for SPN, 4 for CYC and 5 for GTO. The refusal names ISN 4,
    // the cycle, and not the hole that would be tapped.
    ClProgram program;
    program.from({0, 0, 50}).post(code::spindle, {400.0, Minor{code::clw}});
    program.post(code::cycle, {Minor{code::cycle_tap}, 12.0, 1.0}).gto({{10, 0, 2}}).fin();
    Options options;
    options.dialect = "grbl";
    const Posted posted = post_program(program, options);
    EXPECT_EQ(posted.status, 1);
    // A refused program must leave no output file behind, since a partial one might be run.
    EXPECT_FALSE(posted.file_left);
    EXPECT_EQ(posted.err.substr(0, posted.err.find('\n') + 1),
              "vorlpost: ISN 4: CYC/TAP: grbl cannot keep the feed in step with the spindle, and a tap fed in and "
              "out breaks; tap these holes on a controller with a tapping cycle, or by hand\n");
}

// R is one value for a whole run of canned holes. The second hole lies at z 5 instead of 2, so the
// post cancels with G80, moves by G0 and states the cycle anew with R5 and a bottom of 5 - 3 = 2.
TEST(PostMapping, AHoleOffTheRetractPlaneRestartsTheCycle)
{
    ClProgram program;
    program.from({0, 0, 50}).post(code::cycle, {Minor{code::cycle_drill}, 3.0, 150.0});
    program.gto({{10, 0, 2}, {20, 0, 5}}).post(code::cycle_off).fin();
    const Posted posted = post_program(program);
    EXPECT_EQ(posted.gcode, preamble +
                                "G0 X0 Y0 Z50\nX10 Z2\nG99 G81 Z-1 R2 F150\nG80\nG0 X20 Z5\nG99 G81 Z2 R5 F150\nG80\n" +
                                ending);
}

// The arc leaves G18 in force, and a canned cycle works along the axis square to the plane in
// force. Without the G17 in the first cycle block the controller would drill along Y.
TEST(PostMapping, ACycleAfterAnArcInAnotherPlaneDrillsAlongZ)
{
    ClProgram program;
    program.post(code::feed, {100.0}).from({10, 0, 0}).circle({0, 0, 0}, {0, 1, 0}, 10.0).gto({{10, 0, 0}, {0, 0, 10}});
    program.post(code::cycle, {Minor{code::cycle_drill}, 3.0, 150.0}).gto({{10, 0, 2}}).post(code::cycle_off).fin();
    const Posted posted = post_program(program);
    EXPECT_EQ(posted.gcode, preamble +
                                "G0 X10 Y0 Z0\nG18 G2 X0 Z10 I-10 K0 F100\nG0 X10 Z2\nG17 G99 G81 Z-1 R2 F150\nG80\n" +
                                ending);
}

TEST(PostMapping, AFromInsideACycleEndsItsBlock)
{
    // The G0 of the FROM replaces the canned cycle in force: the next hole states it again.
    ClProgram program;
    program.from({0, 0, 50}).post(code::cycle, {Minor{code::cycle_drill}, 3.0, 150.0}).gto({{10, 0, 2}});
    // The hole at X20 has the same z as the first, so a new retract plane cannot be the reason for
    // the second G81 block. All its words are repeated because G80 has dropped the cycle.
    program.from({15, 0, 2}).gto({{20, 0, 2}}).post(code::cycle_off).fin();
    const Posted posted = post_program(program);
    EXPECT_EQ(posted.gcode, preamble +
                                "G0 X0 Y0 Z50\nX10 Z2\nG99 G81 Z-1 R2 F150\nG0 X15\nG80\nG0 X20\n"
                                "G99 G81 Z-1 R2 F150\nG80\n" +
                                ending);
}

// The ISNs are 2 for FED, 3 for FROM and 4 for the GTO with the bad point. The whole of stderr is
// compared: the cause, then the line saying that the output was not written.
TEST(PostMapping, APointThatIsNotANumberIsAnError)
{
    ClProgram program;
    program.post(code::feed, {100.0}).from({0, 0, 0}).gto({{1, std::nan(""), 0}}).fin();
    const Posted posted = post_program(program);
    EXPECT_EQ(posted.status, 1);
    EXPECT_FALSE(posted.file_left);
    EXPECT_EQ(posted.err, "vorlpost: ISN 4: a motion point that is not a number: the CL data is damaged\n"
                          "vorlpost: nothing written to " +
                              (work_folder() / "part.ngc").string() + "\n");
}

// The limit is 1000 pecks to a hole. It holds here for linuxcnc too, where the pecking is left to
// G83 and the post writes no peck itself.
TEST(PostMapping, APeckStepTooSmallForTheDepthIsAnError)
{
    ClProgram program;
    // Depth 1001 at a step of 1 is one peck too many. The error names ISN 3, the CYC, because the
    // hole's own record is not at fault.
    program.from({0, 0, 50}).post(code::cycle, {Minor{code::cycle_peck}, 1001.0, 1.0, 100.0}).gto({{10, 0, 2}}).fin();
    Posted posted = post_program(program);
    EXPECT_EQ(posted.status, 1);
    EXPECT_NE(posted.err.find(
                  "vorlpost: ISN 3: CYC/PEK of more than 1000 pecks to a hole: check the depth and the peck step\n"),
              std::string::npos)
        << posted.err;
    // A thousand pecks are still a hole.
    ClProgram fine;
    // Exactly 1000 pecks must pass, which pins the limit to more than 1000 and not to 1000 or
    // more.
    fine.from({0, 0, 50}).post(code::cycle, {Minor{code::cycle_peck}, 1000.0, 1.0, 100.0}).gto({{10, 0, 2}}).fin();
    posted = post_program(fine);
    EXPECT_EQ(posted.status, 0) << posted.err;
}

// The same program is posted twice, first with a feed in the options and then without.
TEST(PostMapping, FeedFromTheOptionOrAnError)
{
    ClProgram program;
    program.from({0, 0, 0}).gto({{1, 0, 0}}).fin();
    Options options;
    options.feed = 250.0;
    Posted posted = post_program(program, options);
    EXPECT_EQ(posted.status, 0);
    EXPECT_EQ(posted.gcode, preamble + "G0 X0 Y0 Z0\nG1 X1 F250\n" + ending);
    // Default options carry no feed. ISN 3 is the GTO: a missing feed is noticed at the first move
    // that needs one, so a program without feed moves can do without.
    posted = post_program(program);
    EXPECT_EQ(posted.status, 1);
    EXPECT_FALSE(posted.file_left);
    EXPECT_NE(posted.err.find(
                  "vorlpost: ISN 3: a feed move before any feed is set: give FED in the part program, or --feed\n"),
              std::string::npos)
        << posted.err;
}

TEST(PostMapping, InchLineNumbersAndTheSummary)
{
    ClProgram program;
    // clang-format off
    program.from({0, 0, 1}).post(code::feed, {10.0}).gto({{1.23456, 0, 1}}).post(code::load_tool, {2.0}).post(code::dwell, {30.0}).fin();
    // clang-format on
    Options options;
    // The unit sets the number of decimals and the G20, and does not convert: 1.23456 in the CL
    // data is rounded to X1.2346.
    options.units = vorl::post::Units::inch;
    options.line_numbers = true;
    options.summary = true;
    options.rapid = 100.0;
    // In seconds, and counted once for each tool change. The rapid rate above adds nothing to the
    // 0.72 min, for one inch of rapid at 100 in/min would already make it 0.73.
    options.tool_change_time = 6.0;
    const Posted posted = post_program(program, options);
    // N10 to N60: the header.
    EXPECT_EQ(posted.gcode, "N70 G20 G17 G90 G94 G40 G49 G80\nN80 G64 P0.0005\nN90 G0 X0 Y0 Z1\nN100 G1 X1.2346 F10\n"
                            "N110 (TOOL 2: D not known)\nN120 T2 M6\nN130 G43 H2\nN140 G4 P30\nN150 M5 M9\nN160 M2\n");
    // 1.2346 in at 10 in/min: 0.123 min; dwell 30 s and one change of 6 s: 0.6 min; 0.72 min.
    EXPECT_NE(posted.out.find("  cutting moves     1.2346 in, 0.12 min at the program's feeds\n"), std::string::npos)
        << posted.out;
    EXPECT_NE(posted.out.find("  machining time    0.72 min (0:00:43)\n"), std::string::npos) << posted.out;
    // This is the tool's number and not a count: the program loads one tool, tool 2.
    EXPECT_NE(posted.out.find("  tools used        2\n"), std::string::npos) << posted.out;
    // The FROM point counts as well: it supplies the 0.0000 of X.
    EXPECT_NE(posted.out.find("  extents           X 0.0000 to 1.2346 Y 0.0000 to 0.0000 Z 1.0000 to 1.0000\n"),
              std::string::npos)
        << posted.out;
}

} // namespace

namespace {

// The header, worked out by hand: a plunge from z 10 to -1 (11) and a cut to (20, 5, -1)
// (sqrt(425) = 20.6155) at F100 are 0.3162 min, the change to tool 2 10 s: 0.4828 min, 29 s.
TEST(PostHeader, WhatTheProgramIsBeforeItRuns)
{
    ::setenv("SOURCE_DATE_EPOCH", "1000000000", 1); // 2001-09-09 01:46:40 UTC
    // The variable set above fixes the clock of the POSTED line, so the header can be compared as
    // text. The checks in this test are EXPECT, so a failing one does not skip the unsetenv at the
    // end, which keeps the fixed time out of later tests.
    ClProgram program;
    program.text(code::pno, "PNO/ BRACKET").post(code::feed, {100.0}).from({0, 0, 10});
    program.post(code::load_tool, {2.0}).gto({{0, 0, -1}, {20, 5, -1}}).fin();
    // The header gives the bare name of the CL file, with no folder before it.
    const std::string clf = "part.CLF";
    const Posted mm = post_program(program);
    EXPECT_EQ(mm.header, "(TITLE: BRACKET)\n(CL DATA: " + clf +
                             ")\n(POSTED: 2001-09-09 01:46)\n(FOR: linuxcnc, mm, G64 P0.01)\n(TOOLS: 2 D not known)\n"
                             "(CUTS: X 0.000 to 20.000 Y 0.000 to 5.000 Z -1.000 to 10.000)\n"
                             "(MACHINING TIME: 0.48 min, 0:00:29)\n");
    Options grbl;
    grbl.dialect = "grbl";
    grbl.units = vorl::post::Units::inch;
    // The program's own FED/100 wins over this option: at 50 the cuts alone would take 0.63 min,
    // but the time stays at 0.48. The header still lists the option as given.
    grbl.feed = 50.0;
    grbl.blend = 0.05; // GRBL has no blending: not said
    grbl.line_numbers = true;
    const Posted inch = post_program(program, grbl);
    EXPECT_EQ(inch.header, "N10 (TITLE: BRACKET)\nN20 (CL DATA: " + clf +
                               ")\nN30 (POSTED: 2001-09-09 01:46)\nN40 (FOR: grbl, inch, --feed 50, --line-numbers)\n"
                               "N50 (TOOLS: 2 D not known)\nN60 (CUTS: X 0.0000 to 20.0000 Y 0.0000 to 5.0000 Z -1.0000 to 10.0000)\n"
                               "N70 (MACHINING TIME: 0.48 min, 0:00:29)\n");
    // A program that cuts nothing and names no tool, and no title.
    ClProgram empty;
    // FROM alone gives a position but no cut, so CUTS says none instead of a range of zero width.
    empty.from({0, 0, 10}).fin();
    const Posted none = post_program(empty);
    EXPECT_EQ(none.header, "(CL DATA: " + clf +
                               ")\n(POSTED: 2001-09-09 01:46)\n(FOR: linuxcnc, mm, G64 P0.01)\n(TOOLS: none named)\n"
                               "(CUTS: none)\n(MACHINING TIME: 0.00 min, 0:00:00)\n");
    ::unsetenv("SOURCE_DATE_EPOCH");
}

} // namespace

namespace {

// Every dialect has its table of own rows, and no row of it is there twice.
// vorl names the post's output from the shared table: the post must write what vorl expects.
TEST(PostMapping, DialectsAreTheSharedTableInItsOrder)
{
    const auto all = vorl::post::dialects();
    ASSERT_EQ(all.size(), std::size(vorl::dialect_names));
    // A new dialect needs its row here, in the order of the shared table, since the loop uses one
    // index for both lists.
    const std::pair<std::string_view, std::string_view> expected[] = {{"linuxcnc", ".ngc"}, {"grbl", ".nc"}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, expected[i].first);
        EXPECT_EQ(all[i].extension, expected[i].second);
        // The lookup goes by name while the loop goes by position, so the two ways into the shared
        // table are checked against each other.
        EXPECT_EQ(vorl::find_dialect_name(all[i].name)->extension, all[i].extension);
    }
    EXPECT_EQ(vorl::dialect_choices(), "linuxcnc or grbl");
}

TEST(PostMapping, EveryDialectHasItsRows)
{
    for (const vorl::post::Dialect& d : vorl::post::dialects()) {
        const auto rows = vorl::post::rows_of(d);
        EXPECT_FALSE(rows.empty()) << d.name;
        // Each pair is compared once. The major word alone is the key, so two rows for the same
        // major count as a repeat even if they differ elsewhere.
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_NE(rows[i].major, rows[j].major) << d.name;
    }
}

} // namespace
