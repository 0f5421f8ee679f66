// What the plotter writes and may lose: pictures under a temporary name, pictures that would
// replace the CL data file, PPLOT.TEM that is no plain file, its bounded line reader, and the
// report of lost output at the end of the run.
#include "plotter_fixture.h"

#include "png_image.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using plotter_test::ClFile;
using plotter_test::PlotterRig;
using plotter_test::ProgramEnd;
using plotter_test::TempDir;
using vorl::plot::HeadlessSurface;
using vorl::plot::ParameterFile;

// The caller picks the left pixel's palette index, 0 for black or 1 for white, while the right one
// stays 1. Reading at(0, 0) back therefore tells which of two pictures a file holds.
vorl::plot::IndexedImage two_pixels(std::uint8_t first)
{
    vorl::plot::IndexedImage image;
    image.width = 2;
    image.height = 1;
    image.palette = {{0, 0, 0}, {255, 255, 255}};
    image.pixels = {first, 1};
    return image;
}

// A directory is walked in no defined order, so the names are sorted before they meet a fixed
// list. Capitals sort before small letters: "PPLOT1.PNG" comes before "old.PNG".
std::vector<std::string> names_in(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Png, APictureReplacesTheOldOneWholeAndLeavesNothingBeside)
{
    TempDir dir;
    std::string problem;
    const std::string path = dir.path("PPLOT1.PNG");
    // A link to the old picture keeps the old file: the new one is a new file put in its place.
    ASSERT_TRUE(vorl::plot::write_png(path, two_pixels(0), problem)) << problem;
    fs::create_hard_link(path, dir.path("old.PNG"));
    ASSERT_TRUE(vorl::plot::write_png(path, two_pixels(1), problem)) << problem;
    EXPECT_EQ(vorl::plot::read_png(path, problem)->at(0, 0), 1);
    // Had the second write gone into the existing file, this link would show 1 as well.
    EXPECT_EQ(vorl::plot::read_png(dir.path("old.PNG"), problem)->at(0, 0), 0);
    EXPECT_EQ(names_in(dir.dir()), (std::vector<std::string>{"PPLOT1.PNG", "old.PNG"}));
}

TEST(Png, ATargetThatIsAFolderIsRefusedAndNoTemporaryStays)
{
    TempDir dir;
    fs::create_directory(dir.path("PPLOT1.PNG"));
    std::string problem;
    EXPECT_FALSE(vorl::plot::write_png(dir.path("PPLOT1.PNG"), two_pixels(0), problem));
    EXPECT_EQ(problem, "it is a folder");
    // The folder must be the only name here and empty inside, so a temporary is looked for in both
    // places.
    EXPECT_EQ(names_in(dir.dir()), std::vector<std::string>{"PPLOT1.PNG"});
    EXPECT_TRUE(fs::is_empty(dir.path("PPLOT1.PNG")));
}

TEST(HeadlessSurface, PicturesAreLostRatherThanReplaceTheInput)
{
    TempDir dir;
    // The unnamed stream dies at the end of the statement, which closes the file before the
    // surface is asked about it.
    std::ofstream(dir.path("PPLOT2.PNG")) << "CL data";
    HeadlessSurface surface(13, dir.dir().string(), true);
    // The first picture would not be the input; the second would, and is refused when it comes.
    EXPECT_EQ(surface.protect_input(dir.path("PPLOT2.PNG")), "");
    EXPECT_EQ(surface.pictures_lost(), 0);
    surface.set_video_mode(6);
    surface.picture_finished();
    surface.picture_finished();
    // A lost picture still counts as finished and uses up its number: two finished, one of them
    // lost.
    EXPECT_EQ(surface.pictures_finished(), 2);
    EXPECT_EQ(surface.pictures_lost(), 1);
    std::ifstream in(dir.path("PPLOT2.PNG"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "CL data");
    EXPECT_TRUE(fs::exists(dir.path("PPLOT1.PNG")));

    // Asked before the first picture, the clash is answered at once with the picture's name.
    HeadlessSurface again(13, dir.dir().string(), true);
    // The extra "/./" spells the same file differently, so comparing the path texts is not enough.
    // The answer carries the surface's own spelling.
    EXPECT_EQ(again.protect_input(dir.dir().string() + "/./PPLOT1.PNG"), dir.path("PPLOT1.PNG"));
    HeadlessSurface in_memory(13, dir.dir().string(), false);
    EXPECT_EQ(in_memory.protect_input(dir.path("PPLOT1.PNG")), "") << "pictures kept in memory replace nothing";
}

TEST(ParameterFile, OnlyAPlainFileIsTaken)
{
    TempDir dir;
    ParameterFile file;
    // The link's target is a device that yields zero bytes without end. What the link leads to
    // decides, not its name.
    fs::create_symlink("/dev/zero", dir.path("zero.TEM"));
    EXPECT_FALSE(file.open(dir.path("zero.TEM")));
    EXPECT_TRUE(file.not_regular());
    // With no writer on the FIFO, a blocking open for reading would hang the run instead of
    // failing an expectation.
    ASSERT_EQ(::mkfifo(dir.path("fifo.TEM").c_str(), 0600), 0);
    EXPECT_FALSE(file.open(dir.path("fifo.TEM"))) << "opened without waiting for a writer";
    EXPECT_TRUE(file.not_regular());
    fs::create_directory(dir.path("folder.TEM"));
    EXPECT_FALSE(file.open(dir.path("folder.TEM")));
    EXPECT_FALSE(file.not_regular()) << "a folder is a file that cannot be opened";
    // No such file exists yet, so open has to create it.
    EXPECT_TRUE(file.open(dir.path("PPLOT.TEM")));
    EXPECT_FALSE(file.not_regular());
    EXPECT_TRUE(file.write_line("ONE"));
    EXPECT_EQ(file.write_problem(), "");
}

TEST(ParameterFile, ALineWithoutEndWithinTheLimitEndsTheReading)
{
    TempDir dir;
    {
        std::ofstream out(dir.path("PPLOT.TEM"), std::ios::binary);
        out << std::string(100, 'A') << '\n'                               // cut to 80
            << std::string(ParameterFile::line_limit, 'B') << '\n'         // the longest line read
            << std::string(ParameterFile::line_limit + 1, 'C') << "\nD\n"; // too long: the end
    }
    ParameterFile file;
    ASSERT_TRUE(file.open(dir.path("PPLOT.TEM")));
    // The rest of a cut line is dropped: the next call starts at the B line, not at the 20
    // remaining A's.
    EXPECT_EQ(file.read_line(80), std::string(80, 'A'));
    EXPECT_EQ(file.read_line(80), std::string(80, 'B'));
    // A line one character over the limit gives the same answer as the end of the file. Skipping
    // only that line would give "D" here.
    EXPECT_EQ(file.read_line(80), std::nullopt);
}

TEST(ParameterFile, AFailedWriteIsKeptWithItsCause)
{
    TempDir dir;
    const std::string path = dir.path("PPLOT.TEM");
    // A child process whose files may not grow past 16 bytes: the second line does not fit.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Growing a file past the limit raises SIGXFSZ, which kills the process by default.
        // Ignored, it lets the write fail with an error that can be examined.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both lowered, and a lowered hard limit cannot be raised again
        // without privilege. Hence the child process, which leaves the test runner's own limit
        // alone.
        const rlimit limit{16, 16};
        ParameterFile file;
        int code = 0;
        // The first step that goes wrong sets the code and skips the rest; 0 means all held. The
        // failure must show at the call itself, so a line merely held in a buffer would end as 12.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || !file.open(path))
            code = 10;
        else if (!file.write_line("FIRST") || !file.write_problem().empty())
            code = 11;
        else if (file.write_line("A LINE TOO LONG FOR WHAT IS LEFT"))
            code = 12;
        else if (file.write_problem() != "File too large")
            code = 13;
        else if (file.write_line("ANOTHER") || file.write_problem() != "File too large")
            code = 14;
        // Leaves without returning into the test runner or flushing buffers copied from the
        // parent. The exit code is the only result the parent sees.
        std::_Exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit, so death by a signal stops the test
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 set-up, 11 first line, 12 no failure, 13 cause, 14 not kept";

    ParameterFile file;
    file.close();
    EXPECT_FALSE(file.write_line("NOT OPEN"));
    EXPECT_EQ(file.write_problem(), "not open");
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(file.write_problem(), "") << "a new open starts clean";
}

TEST(PlotEnd, LostOutputIsReportedAndTheStatusIsOne)
{
    ClFile records;
    records.add(2, 35, 1);
    PlotterRig rig(records);
    TempDir pictures;
    // A folder under the first picture's name makes that write fail, which gives the surface one
    // lost picture.
    fs::create_directory(pictures.path("PPLOT1.PNG"));
    HeadlessSurface surface(13, pictures.dir().string(), true);
    surface.set_video_mode(6);
    surface.picture_finished();
    vorl::plot::Plotter plotter(surface, rig.keyboard, rig.out);
    int status = -1;
    // The hook notes the status and throws, so that control comes back from end() to the test with
    // the process still running.
    plotter.end_program = [&](int s) {
        status = s;
        throw ProgramEnd{s};
    };
    EXPECT_THROW(plotter.end(0), ProgramEnd);
    // The status passed in was 0; the lost picture turns it into 1.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(rig.out.str(), "                    ***** PICTURES NOT WRITTEN: 1 *****\n");
}

} // namespace
