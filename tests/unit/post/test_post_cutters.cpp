// The cutters the G-code names: each tool's CUTR from the program data beside the CL data.
#include "post_fixture.h"

#include "error_reporter.h"
#include "../shared/statement_builder.h"
#include "statement_records.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace post_test;
using vorl::post::Options;
using vorl::testing::StatementBuilder;

struct Cutr {
    int isn;
    std::initializer_list<vorl::Real> values; // d [, r]
};

// The .PRO Section 1 would write beside NAME.CLF, holding these CUTR statements.
void write_program_data(const std::string& name, std::initializer_list<Cutr> cutters)
{
    vorl::ErrorReporter errors;
    std::ostringstream console;
    errors.out = &console;
    vorl::sec1::ProgramDataFile file;
    ASSERT_TRUE(file.open((work_folder() / (name + ".PRO")).string()));
    for (const Cutr& c : cutters) {
        const vorl::Statement s = StatementBuilder(code::cutr).values(c.values).done();
        ASSERT_TRUE(file.write_statement_record(s.tokens, s.tokens.count, s.numbers, s.numbers.next_free - 1, c.isn,
                                                errors));
    }
    file.close();
}

// The records take ISNs 2, 3, ... in order: FED 2, LTL/3 3, FROM 4, LTL/4 5, GTO 6, LTL/5 7.
ClProgram three_tools()
{
    ClProgram program;
    program.post(code::feed, {100.0}).post(code::load_tool, {3.0}).from({0, 0, 10});
    program.post(code::load_tool, {4.0}).gto({{0, 0, -1}}).post(code::load_tool, {5.0}).fin();
    return program;
}

// Tool 3 takes the CUTR of ISN 4, after its LTL and at its first motion (not the one in force at
// the LTL); tool 4 the one of ISN 5, its LTL's own ISN; tool 5 has no motion after it.
TEST(PostCutters, EachToolTheCutterInForceAtItsFirstMotion)
{
    write_program_data("cutters", {{1, {10.0f}}, {4, {12.0f}}, {5, {6.35f, 0.5f}}, {7, {2.0f}}});
    const Posted mm = post_program(three_tools(), {}, "cutters");
    ASSERT_EQ(mm.status, 0) << mm.err;
    EXPECT_NE(mm.header.find("(TOOLS: 3 D12 R0, 4 D6.35 R0.5, 5 D not known)\n"), std::string::npos) << mm.header;
    EXPECT_NE(mm.gcode.find("(TOOL 3: D12 R0)\nT3 M6\n"), std::string::npos) << mm.gcode;
    EXPECT_NE(mm.gcode.find("(TOOL 4: D6.35 R0.5)\nT4 M6\n"), std::string::npos) << mm.gcode;
    EXPECT_NE(mm.gcode.find("(TOOL 5: D not known)\nT5 M6\n"), std::string::npos) << mm.gcode;
    Options grbl;
    grbl.dialect = "grbl";
    grbl.units = vorl::post::Units::inch;
    const Posted inch = post_program(three_tools(), grbl, "cutters");
    ASSERT_EQ(inch.status, 0) << inch.err;
    EXPECT_NE(inch.header.find("(TOOLS: 3 D12 R0, 4 D6.35 R0.5, 5 D not known)\n"), std::string::npos) << inch.header;
    EXPECT_NE(inch.gcode.find("(TOOL 4: D6.35 R0.5)\nM0 (LOAD TOOL 4)\n"), std::string::npos) << inch.gcode;
    std::filesystem::remove(work_folder() / "cutters.PRO");
}

TEST(PostCutters, AProgramThatNamesNoToolTheCutterOfItsFirstMotion)
{
    write_program_data("unnamed", {{3, {8.0f, 1.5f}}});
    ClProgram program;
    program.post(code::feed, {100.0}).from({0, 0, 10}).gto({{5, 0, 10}}).fin();
    const Posted posted = post_program(program, {}, "unnamed");
    EXPECT_NE(posted.header.find("(TOOLS: none named, the cutter D8 R1.5)\n"), std::string::npos) << posted.header;
    std::filesystem::remove(work_folder() / "unnamed.PRO");
}

// No .PRO, a folder, a pipe (never opened: it would wait for a writer) or one that defines no
// cutter: the diameters are not known, and the program is posted.
TEST(PostCutters, WithoutProgramDataTheDiameterIsNotKnown)
{
    const auto pro = work_folder() / "lost.PRO";
    const auto post = [] { return post_program(three_tools(), {}, "lost"); };
    const std::string not_known = "(TOOLS: 3 D not known, 4 D not known, 5 D not known)\n";
    for (const char* kind : {"none", "folder", "pipe", "no cutter"}) {
        std::filesystem::remove_all(pro);
        if (std::string(kind) == "folder")
            std::filesystem::create_directory(pro);
        else if (std::string(kind) == "pipe")
            ASSERT_EQ(::mkfifo(pro.c_str(), 0600), 0);
        else if (std::string(kind) == "no cutter")
            write_program_data("lost", {});
        const Posted posted = post();
        EXPECT_EQ(posted.status, 0) << kind << ": " << posted.err;
        EXPECT_EQ(posted.err, "") << kind;
        EXPECT_NE(posted.header.find(not_known), std::string::npos) << kind << ": " << posted.header;
    }
    std::filesystem::remove_all(pro);
}

} // namespace
