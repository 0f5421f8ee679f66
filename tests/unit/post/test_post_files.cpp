// Tests of vorlpost's files and command line: damaged, truncated and wrong input files, outputs
// that cannot be written, the temporary file, and every option.
#include "options.h"
#include "post_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace post_test;
using vorl::post::CommandLine;
using vorl::post::Options;
using vorl::post::parse_command_line;
namespace fs = std::filesystem;

// An existing file is truncated, so an empty vector leaves an empty file, which the "empty" case
// needs. Binary mode keeps each byte as given, and the stream closes on return, so the next reader
// finds the whole file.
void write_bytes(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error. The raw buffer iterators keep
// whitespace bytes, which formatted reading would skip.
std::vector<unsigned char> read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nothing but the files a test made: no temporary file is left beside the target.
std::size_t entries_in(const fs::path& folder)
{
    std::size_t count = 0;
    // The walk does not go down into subfolders, and it counts a folder or a link as one entry
    // just like a plain file, so the cases that make such inputs are counted too.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

// The smallest program these tests expect to post: a feed, a start point and one cut. The feed
// matters: AFailedRunKeepsTheOldTarget uses the same motion without it and expects failure.
ClProgram good_program()
{
    ClProgram p;
    p.post(code::feed, {100.0}).from({0, 0, 0}).gto({{1, 0, 0}}).fin();
    return p;
}

// The folder is emptied first because the tests count its entries. Leftovers of an earlier run, or
// of the previous row of bad_inputs, which reuses the same name, would upset the counts.
fs::path fresh_folder(const std::string& name)
{
    const fs::path folder = work_folder() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct BadInput {
    const char* name;
    // Called with a path in an empty folder. It may leave a plain file, a folder, a link or
    // nothing at all there.
    std::function<void(const fs::path&)> make; // writes the input file
    const char* message;                       // part of the first stderr line
};

const BadInput bad_inputs[] = {
    {"truncated before its end record",
     [](const fs::path& path) {
         // The feed, the FROM and the GTO are the three records the message counts; fin() is left
         // out on purpose.
         ClProgram p;
         p.post(code::feed, {100.0}).from({0, 0, 0}).gto({{1, 0, 0}});
         p.write(path.string());
     },
     "the file ends after record 3 without the end record (FIN): it is truncated or not complete"},
    {"cut inside a record",
     [](const fs::path& path) {
         good_program().write(path.string());
         auto bytes = read_bytes(path);
         // Unlike the case above, where whole records are there and only the end is absent, this
         // takes the last bytes off the final record itself.
         bytes.resize(bytes.size() - 7);
         write_bytes(path, bytes);
     },
     "is damaged"},
    {"empty", [](const fs::path& path) { write_bytes(path, {}); },
     "the file holds no records: it is not a CL data file"},
    // The demo.PRO and demo.CAN of docs/files.md, their first records.
    {"a .PRO file",
     [](const fs::path& path) {
         write_bytes(path, {0x18, 0, 0,    0,    0x0b, 0,    1,    0,    1,    0,    7,    0,    0,    0, 0x24, 2,
                            0x0a, 0, 0x50, 0x4e, 0x4f, 0x2f, 0x20, 0x44, 0x45, 0x4d, 0x4f, 0x0a, 0x18, 0, 0,    0});
     },
     "record 1 is not a CL record: its length word disagrees with its size (is it a CL data file? a .PRO or .CAN "
     "file is not)"},
    {"a .CAN file",
     [](const fs::path& path) {
         write_bytes(path, {0x14, 0, 0, 0,    9, 0, 0,    0xe1, 8, 0, 0,    0, 0x80, 0x3f,
                            0,    0, 0, 0x40, 0, 0, 0x40, 0x40, 0, 0, 0x14, 0, 0,    0});
     },
     "record 1 is not a CL record"},
    {"records out of sequence",
     [](const fs::path& path) {
         // A good file is written first and one byte of it patched, so that the sequence number is
         // the only thing wrong and the message must report the 5 put there.
         ClProgram p;
         p.post(code::feed, {100.0}).fin();
         p.write(path.string());
         auto bytes = read_bytes(path);
         bytes[6] = 5; // the first record's sequence number
         write_bytes(path, bytes);
     },
     "record 1 has the sequence number 5"},
    {"a motion record of half a point",
     [](const fs::path& path) {
         // The control record is written without data, then relabelled as motion by the two
         // patched bytes. That gives a motion record with 0 data words, in a file that is
         // otherwise as the writer made it.
         ClProgram p;
         p.control(cl::subtype_tra, {}).fin();
         p.write(path.string());
         auto bytes = read_bytes(path);
         bytes[8] = 5;  // type 5
         bytes[10] = 5; // subtype 5, no data
         write_bytes(path, bytes);
     },
     "record 1 is a motion record of 0 data words, not whole points"},
    {"missing", [](const fs::path&) {}, "cannot open"},
    // Not plain files: opening one may wait or act, and none is CL data. (A pipe is the e2e
    // case post_refusals, under a time limit.)
    {"a folder", [](const fs::path& path) { fs::create_directory(path); }, "it is not a plain file (a folder)"},
    {"a device", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
     "it is not a plain file (a device); give the CL data file that vorlsec2 wrote"},
};

TEST(PostFiles, BadInputsLeaveNothing)
{
    for (const BadInput& c : bad_inputs) {
        const fs::path folder = fresh_folder("bad_input");
        const fs::path input = folder / "part.CLF";
        c.make(input);
        // Counted after make(), since the number depends on the case: 0 for the missing input, 1
        // for the others. The same number after the run means that neither an output nor a
        // temporary file stayed behind.
        const std::size_t before = entries_in(folder);
        const Posted posted = post_file(input.string(), Options{}, (folder / "part.ngc").string());
        EXPECT_EQ(posted.status, 1) << c.name;
        EXPECT_FALSE(posted.file_left) << c.name;
        EXPECT_EQ(entries_in(folder), before) << c.name;
        // rfind with position 0 can match only at the start, so this checks that the error text
        // begins with the program's name.
        EXPECT_EQ(posted.err.rfind("vorlpost: ", 0), 0u) << c.name;
        EXPECT_NE(posted.err.find(c.message), std::string::npos) << c.name << ": " << posted.err;
    }
}

TEST(PostFiles, UnwritableOutputs)
{
    const fs::path folder = fresh_folder("outputs");
    const std::string input = (folder / "part.CLF").string();
    good_program().write(input);
    struct Target {
        std::string path;
        const char* message;
    };
    // Three different failures: a device that opens but refuses each write for lack of space, a
    // target that is itself a folder, and a file whose parent folder "no" does not exist.
    const Target targets[] = {
        {"/dev/full", "vorlpost: cannot write /dev/full: No space left on device\n"},
        {folder.string(), "it is a folder\n"},
        {(folder / "no" / "part.ngc").string(), "No such file or directory\n"},
    };
    for (const Target& t : targets) {
        const Posted posted = post_file(input, Options{}, t.path);
        EXPECT_EQ(posted.status, 1) << t.path;
        EXPECT_NE(posted.err.find(t.message), std::string::npos) << t.path << ": " << posted.err;
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)); // still the device: nothing was renamed onto it
    // The one entry is part.CLF: no temporary file remains, and the absent folder "no" was not
    // created.
    EXPECT_EQ(entries_in(folder), 1u);
}

TEST(PostFiles, AFailedRunKeepsTheOldTarget)
{
    const fs::path folder = fresh_folder("old_target");
    const fs::path target = folder / "part.ngc";
    write_bytes(target, {'o', 'l', 'd', '\n'});
    // No feed is given here or in the options, so the cut to X1 has none to run at and the run
    // must fail, with the old target already in place.
    ClProgram no_feed;
    no_feed.from({0, 0, 0}).gto({{1, 0, 0}}).fin();
    no_feed.write((folder / "part.CLF").string());
    Posted posted = post_file((folder / "part.CLF").string(), Options{}, target.string());
    EXPECT_EQ(posted.status, 1);
    EXPECT_EQ(posted.gcode, "old\n");
    // The two entries are part.CLF and the old part.ngc; a third would be a leftover temporary
    // file.
    EXPECT_EQ(entries_in(folder), 2u);
    // A good run replaces it whole.
    good_program().write((folder / "part.CLF").string());
    posted = post_file((folder / "part.CLF").string(), Options{}, target.string());
    EXPECT_EQ(posted.status, 0);
    // The start point gives the full G0 move. The cut from 0,0,0 to 1,0,0 then names only X, the
    // one axis that changes, along with the feed.
    EXPECT_EQ(posted.gcode, preamble_of("linuxcnc") + "G0 X0 Y0 Z0\nG1 X1 F100\nM5 M9\nM2\n");
    EXPECT_EQ(entries_in(folder), 2u);
}

TEST(PostOptions, EveryOption)
{
    // Both spellings are mixed on purpose, "--units=inch" with the value attached and "--dialect
    // grbl" with it as the next argument.
    CommandLine line =
        parse_command_line({"--dialect", "grbl", "--units=inch", "--output", "o.nc", "--feed", "120", "--line-numbers",
                            "--summary", "--rapid=3000", "--tool-change-time", "0", "dir/part.CLF"});
    ASSERT_EQ(line.action, CommandLine::Action::run) << line.message;
    // A reference into line, not a copy: once line is assigned again below, o shows the new
    // options, so the checks of this first command line must stay above that assignment.
    const Options& o = line.options;
    EXPECT_EQ(o.dialect, "grbl");
    EXPECT_EQ(o.units, vorl::post::Units::inch);
    EXPECT_EQ(o.output, "o.nc");
    EXPECT_EQ(o.feed, 120.0);
    EXPECT_TRUE(o.line_numbers);
    EXPECT_TRUE(o.summary);
    EXPECT_EQ(o.rapid, 3000.0);
    EXPECT_EQ(o.tool_change_time, 0.0);
    EXPECT_EQ(o.inputs, std::vector<std::string>{"dir/part.CLF"});
    line = parse_command_line({"part.CLF"});
    EXPECT_EQ(line.options.dialect, "linuxcnc");
    EXPECT_EQ(line.options.units, vorl::post::Units::mm);
    EXPECT_FALSE(line.options.feed);
    EXPECT_EQ(line.options.rapid, 5000.0);
    EXPECT_FALSE(line.options.blend);
    EXPECT_FALSE(line.options.blend_exact);
    EXPECT_EQ(parse_command_line({"--blend", "0.05", "a.CLF"}).options.blend, 0.05);
    EXPECT_TRUE(parse_command_line({"--blend=exact", "a.CLF"}).options.blend_exact);
    EXPECT_LT(line.options.arc_fit, 0.0); // the post tolerance
    // An explicit 0 must stay distinct from the negative default, so a test for "not given" has to
    // look for a value below 0.
    EXPECT_EQ(parse_command_line({"--arc-fit", "0", "a.CLF"}).options.arc_fit, 0.0);
    // Several CL files are one program, in the order given, whatever the options between them.
    EXPECT_EQ(parse_command_line({"b.CLF", "--feed", "9", "a.CLF", "c.CLF"}).options.inputs,
              (std::vector<std::string>{"b.CLF", "a.CLF", "c.CLF"}));
    EXPECT_EQ(parse_command_line({"--help"}).action, CommandLine::Action::help);
    EXPECT_EQ(parse_command_line({"--version"}).action, CommandLine::Action::version);
    // Help wins even when it comes after --version.
    EXPECT_EQ(parse_command_line({"--version", "--help"}).action, CommandLine::Action::help);
}

TEST(PostOptions, Mistakes)
{
    struct Mistake {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The limits differ by option: 0 is refused for --feed and --blend, while --tool-change-time
    // and --arc-fit refuse only values below 0. "-1" and "-0.1" are taken as the values of their
    // options, not as unknown options. "Exact" fails because the word is matched by case.
    const Mistake mistakes[] = {
        {{"--fast", "a.CLF"}, "unknown option '--fast'"},
        {{"-o", "x", "a.CLF"}, "unknown option '-o'"},
        {{"--dialect", "fanuc", "a.CLF"}, "unknown dialect 'fanuc' (linuxcnc or grbl)"},
        {{"--units", "cm", "a.CLF"}, "unknown units 'cm' (mm or inch)"},
        {{"a.CLF", "--feed"}, "option '--feed' needs a value"},
        {{"--feed", "0", "a.CLF"}, "option '--feed' needs a feed above 0: '0'"},
        {{"--rapid", "fast", "a.CLF"}, "option '--rapid' needs a feed above 0: 'fast'"},
        {{"--tool-change-time", "-1", "a.CLF"},
         "option '--tool-change-time' needs a number of seconds, 0 or more: '-1'"},
        {{"--summary=yes", "a.CLF"}, "option '--summary' takes no value"},
        {{"--blend", "0", "a.CLF"}, "option '--blend' needs a tolerance above 0 or 'exact': '0'"},
        {{"--arc-fit", "-0.1", "a.CLF"}, "option '--arc-fit' needs a tolerance, 0 or more: '-0.1'"},
        {{"--blend=Exact", "a.CLF"}, "option '--blend' needs a tolerance above 0 or 'exact': 'Exact'"},
        {{}, "no CL data file given"},
    };
    for (const Mistake& m : mistakes) {
        const CommandLine line = parse_command_line(m.arguments);
        EXPECT_EQ(line.action, CommandLine::Action::error) << m.message;
        // The whole message is compared, not a part as in bad_inputs, so any change of wording
        // must be made in the table too.
        EXPECT_EQ(line.message, m.message);
    }
}

TEST(PostOptions, DefaultOutputName)
{
    // The input's folder is dropped, so the default name carries no path.
    EXPECT_EQ(vorl::post::default_output_name("dir/bolt_circle.CLF", ".ngc"), "bolt_circle.ngc");
    // The name is cut at its first dot, not its last: "part.v2.CLF" gives "part", then the
    // extension. A name without a dot is kept whole.
    EXPECT_EQ(vorl::post::default_output_name("part.v2.CLF", ".nc"), "part.nc");
    EXPECT_EQ(vorl::post::default_output_name("PART", ".ngc"), "PART.ngc");
}

} // namespace
