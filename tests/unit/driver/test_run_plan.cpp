// The stages vorl plans for a part program: names, arguments, folders, outputs and listings.
#include "run_plan.h"
#include "stage_runner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vorl::driver;
namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

// Checks how a source name and a set of Options turn into a RunPlan: part_names derives the file
// names, make_plan lines up the stages, and job_part_stages builds the stages for a job's part
// programs from names handed to it. Plans are compared as plain data and no stage is started. The
// checks pick stages by position, so the order of the stages is fixed here along with their
// contents. The search for programs does touch the disk, in a folder that its test makes and
// removes.
struct NamesCase {
    std::string source, stem, pro, can, clf;
};

TEST(RunPlan, PartNames)
{
    // Three characters after the first "." are replaced and what follows them stays: "part.source"
    // loses "sou" and keeps "rce", which gives "part.PROrce". A name without a "." gets the
    // extension added.
    const NamesCase cases[] = {
        {"square.src", "square", "square.PRO", "square.CAN", "square.CLF"},
        {"A.B.C", "A", "A.PRO", "A.CAN", "A.CLF"}, // the three characters after the first "."
        {"part.source", "part", "part.PROrce", "part.CANrce", "part.CLFrce"},
        {"part", "part", "part.PRO", "part.CAN", "part.CLF"},
    };
    for (const NamesCase& c : cases) {
        PartNames n = part_names(c.source);
        EXPECT_EQ(n.stem, c.stem) << c.source;
        EXPECT_EQ(n.pro, c.pro) << c.source;
        EXPECT_EQ(n.can, c.can) << c.source;
        EXPECT_EQ(n.clf, c.clf) << c.source;
        // Listing names are built on the stem alone, so the "rce" left over in part.PROrce does
        // not turn up here: part.source lists to part.L1.
        EXPECT_EQ(listing_name(n, StageKind::drawing), c.stem + ".LD");
        EXPECT_EQ(listing_name(n, StageKind::section1), c.stem + ".L1");
        EXPECT_EQ(listing_name(n, StageKind::section2), c.stem + ".L2");
        EXPECT_EQ(listing_name(n, StageKind::post), c.stem + ".LG");
        EXPECT_EQ(listing_name(n, StageKind::plot), c.stem + ".LP");
    }
}

TEST(RunPlan, ThePartProgramOfADrawing)
{
    EXPECT_EQ(program_of_drawing("bracket.dxf"), "bracket.src");
    EXPECT_EQ(program_of_drawing("Bracket.Rev2.DXF"), "Bracket.src"); // up to the first "."
    // The cut at the first "." matters for the next step: from Bracket.Rev2.src, part_names would
    // replace only "Rev" and give Bracket.CLF2.src.
    EXPECT_EQ(part_names(program_of_drawing("Bracket.Rev2.DXF")).clf, "Bracket.CLF");
}

TEST(RunPlan, FolderAndFileOfAName)
{
    EXPECT_EQ(folder_of("examples/square.src"), "examples");
    EXPECT_EQ(file_of("examples/square.src"), "square.src");
    EXPECT_EQ(folder_of("square.src"), "");
    // The root keeps its slash, as an empty folder is the answer for a name that has none.
    EXPECT_EQ(folder_of("/square.src"), "/");
    EXPECT_EQ(file_of("/a/b/c.src"), "c.src");
}

TEST(RunPlan, TheTwoSectionsAlone)
{
    Options options;
    options.source = "examples/square.src";
    // The second argument is the source as Section 1 receives it, and the third becomes plan.link.
    // With no outdir set, the output folder comes from options.source, not from the second
    // argument, which has no folder here.
    RunPlan plan = make_plan(options, "square.src", "");
    EXPECT_EQ(plan.output_folder, "examples");
    EXPECT_EQ(plan.display_prefix, "examples/");
    ASSERT_EQ(plan.stages.size(), 2u);
    const Stage& s1 = plan.stages[0];
    EXPECT_EQ(s1.program, "vorlsec1");
    EXPECT_EQ(s1.arguments, Words{"square.src"});
    // The flag is set when Section 1 reads a part program supplied by the user. When a drawing
    // stage writes that program first, the same section has the flag false.
    EXPECT_TRUE(s1.in_source_folder);
    EXPECT_EQ(s1.outputs, (Words{"square.PRO", "square.CAN"}));
    EXPECT_EQ(s1.listing, "square.L1");
    const Stage& s2 = plan.stages[1];
    EXPECT_EQ(s2.program, "vorlsec2");
    EXPECT_EQ(s2.arguments, Words{"square.PRO"});
    EXPECT_FALSE(s2.in_source_folder);
    EXPECT_EQ(s2.needs, (Words{"square.PRO", "square.CAN"}));
    EXPECT_EQ(s2.outputs, Words{"square.CLF"});
}

TEST(RunPlan, PostThenPlotWithTheirOptions)
{
    Options options;
    options.source = "p.src";
    // The slash at the end must not be doubled: display_prefix stays "out/", the same as for an
    // outdir of "out".
    options.outdir = "out/";
    options.post_dialect = "grbl";
    options.post_options = {"--units", "inch"};
    options.plot = true;
    options.plot_options = {"/SC0.5", "/XY90"};
    RunPlan plan = make_plan(options, "out/p.src", "/abs/out/p.src");
    EXPECT_EQ(plan.display_prefix, "out/");
    EXPECT_EQ(plan.link, "/abs/out/p.src");
    ASSERT_EQ(plan.stages.size(), 4u);
    EXPECT_EQ(plan.stages[0].arguments, Words{"out/p.src"});
    const Stage& post = plan.stages[2];
    EXPECT_EQ(post.program, "vorlpost");
    // The user's options go between the dialect and --output, and the CLF file comes last.
    EXPECT_EQ(post.arguments, (Words{"--dialect", "grbl", "--units", "inch", "--output", "p.nc", "p.CLF"}));
    EXPECT_EQ(post.outputs, Words{"p.nc"});
    EXPECT_EQ(post.listing, "p.LG");
    const Stage& plot = plan.stages[3];
    EXPECT_EQ(plot.program, "ORBISCO");
    // Options given for the plot stand in place of the default: "/FT" appears only in the job test
    // below, where plot_options is empty.
    EXPECT_EQ(plot.arguments, (Words{"p.CLF", "/SC0.5", "/XY90"}));
    EXPECT_TRUE(plot.headless);
    EXPECT_EQ(plot.outputs, (Words{"PPLOT.TEM", "PPLOT1.PNG"}));
    EXPECT_EQ(plot.listing, "p.LP");

    // The dialect picks the extension of the post's output: p.nc for grbl, p.ngc for linuxcnc.
    options.post_dialect = "linuxcnc";
    options.post_options.clear();
    EXPECT_EQ(make_plan(options, "p.src", "").stages[2].outputs, Words{"p.ngc"});
}

TEST(RunPlan, ADrawingMadeIntoThePartProgramFirst)
{
    Options options;
    options.source = "drawings/Bracket.Rev2.DXF";
    options.dxf_options = {"--profile=OUTLINE", "--cutter", "8"};
    options.post_dialect = "linuxcnc";
    RunPlan plan = make_plan(options, "Bracket.Rev2.DXF", "");
    // The drawing keeps a field of its own, while names.source becomes the program the first stage
    // is to write. The PRO, CAN, CLF and listing names then follow from Bracket.src.
    EXPECT_EQ(plan.drawing, "Bracket.Rev2.DXF");
    EXPECT_EQ(plan.names.source, "Bracket.src");
    EXPECT_EQ(plan.output_folder, "drawings");
    EXPECT_EQ(plan.display_prefix, "drawings/");
    EXPECT_TRUE(plan.link.empty());
    ASSERT_EQ(plan.stages.size(), 4u);

    const Stage& drawing = plan.stages[0];
    EXPECT_EQ(drawing.kind, StageKind::drawing);
    EXPECT_EQ(drawing.title, "Drawing");
    EXPECT_EQ(drawing.program, "vorldxf");
    EXPECT_EQ(drawing.arguments, (Words{"--program", "--profile=OUTLINE", "--cutter", "8", "--output", "Bracket.src",
                                        "Bracket.Rev2.DXF"}));
    EXPECT_FALSE(drawing.in_source_folder);
    // The drawing is the user's own file and is not listed as a need. Section 1 does list
    // Bracket.src, because the stage before it has to produce that file.
    EXPECT_TRUE(drawing.needs.empty());
    EXPECT_EQ(drawing.outputs, Words{"Bracket.src"});
    EXPECT_EQ(drawing.listing, "Bracket.LD");

    // Section 1 reads the program that vorldxf wrote, beside it.
    const Stage& s1 = plan.stages[1];
    EXPECT_EQ(s1.kind, StageKind::section1);
    EXPECT_EQ(s1.arguments, Words{"Bracket.src"});
    EXPECT_FALSE(s1.in_source_folder);
    EXPECT_EQ(s1.needs, Words{"Bracket.src"});
    EXPECT_EQ(s1.outputs, (Words{"Bracket.PRO", "Bracket.CAN"}));
    EXPECT_EQ(s1.listing, "Bracket.L1");
    EXPECT_EQ(plan.stages[2].arguments, Words{"Bracket.PRO"});
    EXPECT_EQ(plan.stages[3].arguments, (Words{"--dialect", "linuxcnc", "--output", "Bracket.ngc", "Bracket.CLF"}));

    // Without options vorldxf writes the geometry alone; with --outdir it reaches the drawing
    // from the output folder.
    options.dxf_options.clear();
    options.post_dialect.clear();
    options.outdir = "out";
    plan = make_plan(options, "../drawings/Bracket.Rev2.DXF", "");
    EXPECT_EQ(plan.display_prefix, "out/");
    ASSERT_EQ(plan.stages.size(), 3u);
    EXPECT_EQ(plan.stages[0].arguments,
              (Words{"--program", "--output", "Bracket.src", "../drawings/Bracket.Rev2.DXF"}));
}

TEST(FindProgram, BesideFirstThenAlongTheSearchPath)
{
    // The process id keeps test programs running at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("vorl_find_" + std::to_string(::getpid()));
    fs::create_directories(root / "own");
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // chmod sets its mode. Mode 0644 has no execute bit.
    auto make = [](const fs::path& path, bool executable) {
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), executable ? 0755 : 0644);
    };
    make(root / "own" / "vorlsec1", true);
    make(root / "a" / "vorlsec1", true);
    make(root / "a" / "vorlsec2", false); // not executable: passed over
    make(root / "b" / "vorlsec2", true);
    fs::create_directories(root / "a" / "ORBISCO"); // a folder is no program
    // The slash belongs to the value: the path expected back is this string with the program's
    // name straight after it.
    const std::string own = (root / "own").string() + "/";
    const std::string path = (root / "a").string() + ":" + (root / "b").string();

    EXPECT_EQ(find_program("vorlsec1", own, path), own + "vorlsec1");
    EXPECT_EQ(find_program("vorlsec1", "", path), (root / "a" / "vorlsec1").string());
    // The own folder has no vorlsec2 and the copy in "a" cannot be executed, so the search must go
    // on to "b" instead of stopping at the first matching name.
    EXPECT_EQ(find_program("vorlsec2", own, path), (root / "b" / "vorlsec2").string());
    EXPECT_EQ(find_program("ORBISCO", own, path), "");
    // An empty result means not found: the own folder lacks this program and the empty search path
    // offers no other.
    EXPECT_EQ(find_program("vorlsec2", own, ""), "");
    fs::remove_all(root);
}

} // namespace

namespace {

TEST(RunPlan, AJobInSeveralPartProgramsRunsEachThenOnePostOfAll)
{
    Options options;
    options.source = "plates/sieve.dxf";
    options.outdir = "out";
    options.dxf_options = {"--job", "--cutter", "6"};
    options.post_dialect = "linuxcnc";
    options.post_options = {"--summary"};
    options.sim = true;
    options.sim_options = {"--threads", "2"};
    options.plot = true;
    const RunPlan plan = make_plan(options, "../plates/sieve.dxf", "");
    ASSERT_FALSE(plan.stages.empty());
    // With these options the drawing stage has three outputs, where the plan for a single drawing
    // above has just the .src file.
    EXPECT_EQ(plan.stages[0].outputs, (Words{"sieve.src", "sieve.regions", "sieve.job"}));
    EXPECT_EQ(job_list_name(plan.names), "sieve.job");

    // Two parts give nine stages: two sections for each part, one post, two simulations and two
    // plots. The parts are handled in the order of this list.
    const std::vector<Stage> stages = job_part_stages(plan, options, {"sieve-1.src", "sieve-2.src"});
    struct Want {
        std::string program;
        Words arguments, needs, outputs;
        std::string listing;
    };
    // The post is the one stage shared by the parts. It needs every part's CLF file and lists them
    // in part order, and its output and listing carry the job's stem, sieve, instead of a numbered
    // one.
    const std::vector<Want> want = {
        {"vorlsec1", {"sieve-1.src"}, {"sieve-1.src"}, {"sieve-1.PRO", "sieve-1.CAN"}, "sieve-1.L1"},
        {"vorlsec2", {"sieve-1.PRO"}, {"sieve-1.PRO", "sieve-1.CAN"}, {"sieve-1.CLF"}, "sieve-1.L2"},
        {"vorlsec1", {"sieve-2.src"}, {"sieve-2.src"}, {"sieve-2.PRO", "sieve-2.CAN"}, "sieve-2.L1"},
        {"vorlsec2", {"sieve-2.PRO"}, {"sieve-2.PRO", "sieve-2.CAN"}, {"sieve-2.CLF"}, "sieve-2.L2"},
        {"vorlpost",
         {"--dialect", "linuxcnc", "--summary", "--output", "sieve.ngc", "sieve-1.CLF", "sieve-2.CLF"},
         {"sieve-1.CLF", "sieve-2.CLF"},
         {"sieve.ngc"},
         "sieve.LG"},
        {"vorlsim",
         {"--threads", "2", "--regions", "sieve-1.regions", "--picture", "sieve-1.sim.png", "sieve-1.CLF"},
         {"sieve-1.regions", "sieve-1.CLF", "sieve-1.PRO"},
         {"sieve-1.sim.png"},
         "sieve-1.LS"},
        {"vorlsim",
         {"--threads", "2", "--regions", "sieve-2.regions", "--picture", "sieve-2.sim.png", "sieve-2.CLF"},
         {"sieve-2.regions", "sieve-2.CLF", "sieve-2.PRO"},
         {"sieve-2.sim.png"},
         "sieve-2.LS"},
        {"ORBISCO", {"sieve-1.CLF", "/FT"}, {"sieve-1.CLF"}, {"PPLOT.TEM", "PPLOT1.PNG"}, "sieve-1.LP"},
        {"ORBISCO", {"sieve-2.CLF", "/FT"}, {"sieve-2.CLF"}, {"PPLOT.TEM", "PPLOT1.PNG"}, "sieve-2.LP"},
    };
    ASSERT_EQ(stages.size(), want.size());
    // The index k is printed on failure, since program names repeat in the table and would not
    // tell which stage differs.
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(stages[k].program, want[k].program) << k;
        EXPECT_EQ(stages[k].arguments, want[k].arguments) << k;
        EXPECT_EQ(stages[k].needs, want[k].needs) << k;
        EXPECT_EQ(stages[k].outputs, want[k].outputs) << k;
        EXPECT_EQ(stages[k].listing, want[k].listing) << k;
        EXPECT_FALSE(stages[k].in_source_folder) << k;
    }
    // Each part's picture is kept under its own name, the plotter's file of parameters as it is.
    EXPECT_EQ(stages[7].kept_as, (Words{"", "sieve-1.plot.png"}));
    // kept_as runs parallel to outputs, so the empty word belongs to PPLOT.TEM. Both plots write
    // PPLOT1.PNG, and without a name of its own the first picture would be lost to the second.
    EXPECT_EQ(stages[8].kept_as, (Words{"", "sieve-2.plot.png"}));
    EXPECT_TRUE(stages[7].headless);

    // Without a post, a simulation or a plot: the two sections of each part alone.
    Options sections = options;
    sections.post_dialect.clear();
    sections.sim = false;
    sections.plot = false;
    EXPECT_EQ(job_part_stages(plan, sections, {"sieve-1.src"}).size(), 2u);
}

TEST(RunPlan, TheNamesOfAJobsPartPrograms)
{
    const PartNames n = part_names("sieve.src");
    for (const char* name : {"sieve-1.src", "sieve-12.src", "sieve-999.src"})
        EXPECT_TRUE(is_job_part(n, name)) << name;
    // Only digits may stand between "sieve-" and ".src", and the whole name has to match: a backup
    // such as sieve-1.src~, an output such as sieve-1.PRO and the job's own sieve.src are all left
    // out.
    for (const char* name : {"sieve.src", "sieve-.src", "sieve-1a.src", "sieve-1.src~", "sieve-1.PRO", "other-1.src",
                             "sieve-x-1.src", "sieve1.src"})
        EXPECT_FALSE(is_job_part(n, name)) << name;
}

} // namespace
