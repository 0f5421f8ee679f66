// Process set-up and files of the fuzz targets: silenced console, scratch folder, input files.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

// vorldump's main, compiled under this name into the targets that decode record files.
int vorldump_main(int argc, char** argv);

namespace vorl::fuzz {

namespace {

// Empty until prepare_process fills it, which is how ScratchFolder's constructor tells that the
// set-up ran. It then stays the same for the whole process, so each ScratchFolder enters the same
// folder.
std::string scratch_path;

void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz set-up failed: %s\n", what.c_str());
    std::abort();
}

void redirect(int fd, int flags)
{
    int null = ::open("/dev/null", flags);
    if (null < 0 || ::dup2(null, fd) < 0)
        fail("cannot redirect to /dev/null");
    ::close(null);
}

void remove_scratch()
{
    // The error_code overload reports a failure instead of throwing; an exception leaving an
    // atexit handler would end the process through std::terminate.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_path, ignored);
}

} // namespace

void prepare_process()
{
    if (std::getenv("VORL_FUZZ_VERBOSE") == nullptr) {
        // Text still in the stdio buffer must leave before descriptor 1 changes, or it would end
        // up in /dev/null.
        std::fflush(stdout);
        redirect(STDOUT_FILENO, O_WRONLY);
    }
    redirect(STDIN_FILENO, O_RDONLY);

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorl-fuzz.XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name from here on.
    if (::mkdtemp(pattern.data()) == nullptr)
        fail("cannot create a scratch folder from " + pattern);
    scratch_path = pattern;
    // Handlers run on a normal exit but not after std::abort, so a run that aborts leaves its
    // scratch folder behind.
    std::atexit(remove_scratch);
}

ScratchFolder::ScratchFolder()
{
    if (scratch_path.empty())
        fail("prepare_process was not called");
    // An open descriptor lets the destructor return with fchdir without knowing the folder's path.
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY);
    if (previous_ < 0 || ::chdir(scratch_path.c_str()) != 0)
        fail("cannot enter " + scratch_path);
}

ScratchFolder::~ScratchFolder()
{
    if (::fchdir(previous_) != 0)
        fail("cannot leave " + scratch_path);
    ::close(previous_);
}

void write_file(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the test below also catches a write that fails only at that
    // point.
    out.close();
    if (!out)
        fail("cannot write " + name);
}

std::string source_tree_file(const std::string& relative_path)
{
    std::string path = std::string(VORL_SOURCE_DIR) + "/" + relative_path;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened shows up here. An empty file passes and gives an empty
    // string, because inserting no characters marks bytes as failed, not in.
    if (!in)
        fail("cannot read " + path);
    return bytes.str();
}

void write_vocabulary_file()
{
    static const std::string text = source_tree_file("data/VORL.TBL");
    write_file("VORL.TBL", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

int run_vorldump(const std::string& path)
{
    // main takes writable char pointers, so both arguments are copied into local strings, and argv
    // ends in a null pointer as for a real program.
    std::string program = "vorldump";
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    int status = vorldump_main(2, argv);
    std::fflush(stdout);
    return status;
}

} // namespace vorl::fuzz
