// What every fuzz target needs: a quiet console, a scratch folder of its own, inputs as files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorl::fuzz {

// Once per process, from LLVMFuzzerInitialize: standard output goes to /dev/null (unless
// VORL_FUZZ_VERBOSE is set, for looking at one input) and standard input comes from /dev/null,
// so every console pause reads the end of input and goes on at once.
void prepare_process();

// The current folder is the process's scratch folder while one lives, and what it was again
// afterwards: the programs look for VORL.TBL and GET files there, while libFuzzer's relative
// paths (corpus, artifacts, the input named on the command line) keep meaning what they did.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    int previous_ = -1;
};

// Writes the bytes as the named file of the current folder, replacing it. Aborts when that
// fails: a target that cannot set up its input would report nothing but false passes.
void write_file(const std::string& name, const std::uint8_t* data, std::size_t size);

// The bytes of a file of the source tree (path relative to its top), read once at start-up.
std::string source_tree_file(const std::string& relative_path);

// data/VORL.TBL of the source tree written into the current folder, where the programs look
// for it first; the text is read from the tree on the first call.
void write_vocabulary_file();

// vorldump's decoding of one record file, its output on the silenced standard output.
int run_vorldump(const std::string& path);

} // namespace vorl::fuzz
