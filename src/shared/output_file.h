// One way to write an output file: whole or not at all for plain files, directly for the rest.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vorl {

// A plain file (or a name not yet taken) is written under a temporary name that mkstemp makes
// beside it, and renamed over the target by commit(), so a failed or interrupted run leaves the
// old file as it was. A pipe, device or terminal has nothing to replace and is written directly;
// "-" is standard output. The temporary file is removed by abandon(), by the destructor and when
// the program is ended by SIGINT, SIGTERM or SIGHUP.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False, with problem() set, when the target cannot be written (a folder, no permission).
    bool open(const std::string& target);
    std::FILE* stream() const { return file_; }
    // Flushes, closes and renames. False, with problem() set and the target untouched, when any
    // write failed.
    bool commit();
    // Drops what was written to a plain file: the target is left as it was.
    void abandon();
    const std::string& problem() const { return problem_; }
    bool is_plain_file() const { return !temporary_.empty(); }
    const std::string& target() const { return target_; }

private:
    bool fail(const std::string& why);

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_; // empty: written directly
    std::string problem_;
    std::vector<char> buffer_; // outputs run to millions of lines: written in large blocks
};

// Writes a whole text through an OutputFile; false, with `problem` set, when it could not.
bool write_output_file(const std::string& target, const std::string& text, std::string& problem);

} // namespace vorl
