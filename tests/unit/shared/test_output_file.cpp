// The shared output writer: plain files whole or not at all, pipes written directly, temporary
// files gone after a signal.
#include "output_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// These tests write through vorl::OutputFile into a folder made afresh for each test, then look at
// the target and at the folder's listing. Text for a plain file sits in a second entry of the same
// folder until commit puts it in place, so the listing shows whether a temporary file was left
// behind. Pipes and devices must keep their file type after the write. The signal test runs the
// writer in a child process, so the test itself outlives the signal.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/vorl_output_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the entries go first.
        for (const std::string& name : entries())
            ::unlink((folder + "/" + name).c_str());
        ::rmdir(folder.c_str());
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        DIR* d = ::opendir(folder.c_str());
        if (d == nullptr)
            return names;
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            // Other names with a leading dot are kept, so hidden temporary files are counted.
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
        return names;
    }
    static std::string contents(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string folder;
};

TEST_F(OutputFileTest, PlainFileIsReplacedOnlyWhenCommitted)
{
    const std::string target = folder + "/a.ngc";
    put(target, "old\n");
    vorl::OutputFile out;
    ASSERT_TRUE(out.open(target));
    EXPECT_TRUE(out.is_plain_file());
    std::fputs("new\n", out.stream());
    // Without the flush the text could still be in the stream's buffer, and an unchanged target
    // would prove little.
    std::fflush(out.stream());
    EXPECT_EQ(contents(target), "old\n");
    EXPECT_EQ(entries().size(), 2u); // the target and the hidden temporary file
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(contents(target), "new\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"a.ngc"});
}

TEST_F(OutputFileTest, AbandonedOrDestroyedLeavesTheTargetAsItWas)
{
    const std::string target = folder + "/a.ngc";
    put(target, "old\n");
    {
        vorl::OutputFile out;
        ASSERT_TRUE(out.open(target));
        std::fputs("half", out.stream());
    }
    EXPECT_EQ(contents(target), "old\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"a.ngc"});
}

TEST_F(OutputFileTest, NewFileGetsTheUsualPermissions)
{
    const std::string target = folder + "/b.txt";
    // The mask belongs to the whole process; 022 turns the usual 0666 into 0644 whatever the
    // caller's own mask is.
    const mode_t mask = ::umask(022);
    std::string problem;
    ASSERT_TRUE(vorl::write_output_file(target, "x\n", problem)) << problem;
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(OutputFileTest, FolderAndMissingFolderAreRefused)
{
    vorl::OutputFile out;
    EXPECT_FALSE(out.open(folder));
    EXPECT_EQ(out.problem(), "cannot write " + folder + ": it is a folder");
    EXPECT_FALSE(out.open(folder + "/no/such/x"));
    EXPECT_NE(out.problem().find("No such file or directory"), std::string::npos);
}

TEST_F(OutputFileTest, FifoIsWrittenDirectlyAndStaysAFifo)
{
    const std::string fifo = folder + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for writing normally waits for a reader, so the reading needs its own thread.
    // It ends at end of file, once the writer has closed.
    std::thread reader([&] { received = contents(fifo); });
    vorl::OutputFile out;
    ASSERT_TRUE(out.open(fifo));
    EXPECT_FALSE(out.is_plain_file());
    std::fputs("G0 X1\n", out.stream());
    EXPECT_TRUE(out.commit());
    reader.join();
    EXPECT_EQ(received, "G0 X1\n");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(OutputFileTest, FullDeviceIsAFailure)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full here";
    vorl::OutputFile out;
    ASSERT_TRUE(out.open("/dev/full"));
    std::fputs("G0 X1\n", out.stream());
    // This short text can wait in the stream's buffer, so the device's refusal may first show at
    // commit.
    EXPECT_FALSE(out.commit());
    EXPECT_NE(out.problem().find("No space left on device"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(OutputFileTest, TemporaryFileIsRemovedWhenTheProgramIsEndedBySignal)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string target = folder + "/big.ngc";
        // The pipe tells the parent that the child's temporary file is open and written.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(signal, SIG_DFL);
            vorl::OutputFile out;
            // _exit ends the child without running the parent's test code or exit handlers.
            if (!out.open(target))
                ::_exit(3);
            std::fputs("G1 X1\n", out.stream());
            std::fflush(out.stream());
            const char c = 'r';
            (void)::write(ready[1], &c, 1);
            // The child never leaves this loop by itself, so the destructor of out cannot do the
            // removal.
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        // With the parent's write end closed, a child that exits early makes read return 0 and the
        // test fails instead of waiting forever.
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        // The one entry is the temporary file, as nothing was committed.
        EXPECT_EQ(entries().size(), 1u);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must still die of the signal itself, not exit normally after the removal.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(entries().empty()) << "signal " << signal;
    }
}

} // namespace
