// The run lock: one holder per part and folder, another part free, no file left behind.
#include "run_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using vorl::driver::lock_file_name;
using vorl::driver::RunLock;

namespace {

namespace fs = std::filesystem;

// Every test gets a fresh temporary folder and drives RunLock objects through take and release,
// checking both the result and the lock file on disk. The rival holders are objects within one
// process, so the lock has to refuse a second holder even there. The folder goes after each test
// with whatever is still in it.
class RunLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes over the six X characters in place, so it needs this writable copy of the
        // path.
        std::string name = (fs::temp_directory_path() / "vorl-lock.XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        folder_ = name;
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string folder_;
};

TEST_F(RunLockTest, OneRunOfAPartAtATime)
{
    std::string problem;
    RunLock first, second, other;
    ASSERT_TRUE(first.take(folder_, "part", problem)) << problem;
    EXPECT_TRUE(fs::exists(fs::path(folder_) / lock_file_name("part")));
    EXPECT_FALSE(second.take(folder_, "part", problem));
    EXPECT_EQ(problem, "another run of part is in progress");
    EXPECT_TRUE(other.take(folder_, "other", problem)) << problem;

    first.release();
    EXPECT_FALSE(fs::exists(fs::path(folder_) / lock_file_name("part")));
    EXPECT_TRUE(second.take(folder_, "part", problem)) << problem;
    second.release();
    other.release();
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(RunLockTest, AFileLeftByAKilledRunIsTakenAndRemoved)
{
    // A file with the lock's name that nobody holds stands for the dead run, so its mere presence
    // must not make take fail.
    const fs::path left = fs::path(folder_) / lock_file_name("part");
    {
        std::FILE* f = std::fopen(left.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    std::string problem;
    RunLock lock;
    ASSERT_TRUE(lock.take(folder_, "part", problem)) << problem;
    lock.release();
    EXPECT_FALSE(fs::exists(left));
}

TEST_F(RunLockTest, AFolderThatCannotHoldTheLock)
{
    std::string problem;
    RunLock lock;
    EXPECT_FALSE(lock.take(folder_ + "/missing", "part", problem));
    EXPECT_EQ(problem, "cannot make the lock file " + folder_ + "/missing/.part.vorl-lock: No such file or directory");
}

} // namespace
