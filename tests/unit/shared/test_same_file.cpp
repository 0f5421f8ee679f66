// The check that an output spares the inputs: one file by device and inode, whatever the name.
#include "file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorl {
namespace {

namespace fs = std::filesystem;

// Checks that files are matched by identity, not by spelling or contents. Each test gets a
// directory, named by process id, in which X.PRO can be reached through a symbolic link, a hard
// link and roundabout paths, while Y.src is a separate file. The tests ask whether two paths meet
// in one file, then which input an output would overwrite.
class SameFile : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("vorl-same-file-" + std::to_string(::getpid()));

    void SetUp() override
    {
        // Clears what an interrupted run with the same process id may have left, since creating a
        // link that already exists throws.
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "X.PRO") << "PNT/P1=1,2,3\n";
        std::ofstream(dir / "Y.src") << "PNT/P1=1,2,3\n"; // the same text, another file
        fs::create_symlink(dir / "X.PRO", dir / "link.CAN");
        fs::create_hard_link(dir / "X.PRO", dir / "hard.CLF");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(SameFile, EveryNameOfTheFileIsTheFile)
{
    struct Case {
        std::string other;
        bool same;
    };
    const std::vector<Case> cases = {
        {path("X.PRO"), true},        {dir.string() + "/./X.PRO", true},
        {path("sub/../X.PRO"), true}, {path("link.CAN"), true},
        {path("hard.CLF"), true},     {path("Y.src"), false}, // equal contents do not make one file
        {path("X.CAN"), false},                               // not there
        {path("sub"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(same_file(path("X.PRO"), c.other), c.same) << c.other;
    EXPECT_FALSE(same_file(path("none"), path("none"))) << "a name that is not there is no file";
}

TEST_F(SameFile, TheInputReplacedIsNamedAsGiven)
{
    const std::vector<std::string> inputs = {path("Y.src"), dir.string() + "/sub/../X.PRO"};
    // The link leads to X.PRO, so the answer is the second input, still spelled with sub/.. as the
    // caller gave it.
    EXPECT_EQ(input_replaced_by(path("link.CAN"), inputs), inputs[1]);
    EXPECT_EQ(input_replaced_by(path("Y.src"), inputs), inputs[0]);
    // An output that does not exist yet replaces nothing, so the result is empty.
    EXPECT_EQ(input_replaced_by(path("new.CLF"), inputs), "");
    EXPECT_EQ(replaced_input_message("a/X.PRO", "X.PRO"), "**** a/X.PRO WOULD REPLACE THE INPUT FILE X.PRO ****");
}

} // namespace
} // namespace vorl
