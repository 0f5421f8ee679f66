// The list of a job's part programs: written and read back, and every damaged list refused with
// its line.
#include "job_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace vorl {
namespace {

// Puts job lists into temporary files, reads them with read_job_list and compares the names or the
// message that come back. The helper creates the file and returns its path; the test that asked
// for it removes it after use. A list made by job_list_text must give back the same names, and a
// damaged one must be refused with path, line number and reason.
std::string written(const std::string& text)
{
    char name[] = "/tmp/vorl-joblist.XXXXXX";
    // mkstemp writes the unique name over the X's, so the template has to be a writable array.
    const int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    ::close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed out.
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

TEST(JobList, ReadBackAsWritten)
{
    const std::vector<std::string> parts = {"PLATE-1.src", "PLATE-2.src", "PLATE-3.src"};
    EXPECT_EQ(job_list_text(parts), "VORL JOB 1\nPARTS 3\nPLATE-1.src\nPLATE-2.src\nPLATE-3.src\nEND\n");
    const std::string path = written(job_list_text(parts));
    std::vector<std::string> read;
    std::string problem;
    EXPECT_TRUE(read_job_list(path, read, problem)) << problem;
    EXPECT_EQ(read, parts);
    std::remove(path.c_str());
}

TEST(JobList, DamagedListsRefusedWithTheirLine)
{
    const std::string long_name(300, 'A');
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"", ":1: not a job list"},
        {"VORL JOB 2\nPARTS 1\nA.src\nEND\n", ":1: not a job list"},
        {"VORL JOB 1\nA.src\nEND\n", ":2: PARTS N expected"},
        {"VORL JOB 1\nPARTS 0\nEND\n", ":2: PARTS needs a count from 1 to 999"},
        {"VORL JOB 1\nPARTS 1000\nEND\n", ":2: PARTS needs a count from 1 to 999"},
        {"VORL JOB 1\nPARTS -1\nEND\n", ":2: PARTS needs a count from 1 to 999"},
        {"VORL JOB 1\nPARTS 2\nA.src\nEND\n", ":4: END after 1 of 2 parts"},
        {"VORL JOB 1\nPARTS 2\nA.src\n", ":4: the list ends before its 2 parts"},
        {"VORL JOB 1\nPARTS 1\n../A.src\nEND\n", ":3: '../A.src' is not the name of a file beside the list"},
        {"VORL JOB 1\nPARTS 1\n\nEND\n", ":3: '' is not the name of a file beside the list"},
        {"VORL JOB 1\nPARTS 2\nA.src\nA.src\nEND\n", ":4: A.src is named twice"},
        {"VORL JOB 1\nPARTS 1\nA.src\nB.src\nEND\n", ":4: END expected after the 1 parts"},
        {"VORL JOB 1\nPARTS 1\nA.src\nEND\nmore\n", ":5: text after END"},
        {"VORL JOB 1\nPARTS 1\nA.src\nEND", ":4: END expected after the 1 parts"},
        {"VORL JOB 1\nPARTS 1\n" + long_name + "\nEND\n", ":3: a line longer than 255 characters"},
    };
    for (const Case& c : cases) {
        const std::string path = written(c.text);
        // The stale entry proves that a refusal empties the caller's vector.
        std::vector<std::string> read = {"stale"};
        std::string problem;
        EXPECT_FALSE(read_job_list(path, read, problem)) << c.text;
        EXPECT_EQ(problem, path + c.message) << c.text;
        EXPECT_TRUE(read.empty()) << c.text;
        std::remove(path.c_str());
    }
    std::vector<std::string> read;
    std::string problem;
    EXPECT_FALSE(read_job_list("/nonexistent/PLATE.job", read, problem));
    EXPECT_EQ(problem, "/nonexistent/PLATE.job: cannot be opened");
    // The device opens but is no regular file, so its message differs from the one for an empty
    // list.
    EXPECT_FALSE(read_job_list("/dev/null", read, problem));
    EXPECT_EQ(problem, "/dev/null: not a plain file");
}

} // namespace
} // namespace vorl
