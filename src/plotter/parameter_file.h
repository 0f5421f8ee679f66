// PPLOT.TEM, the plot parameter file: lines written from its start after a rewind, listed back.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace vorl::plot {

constexpr const char* parameter_file_name = "PPLOT.TEM";

// A sequential text file: a line written after a rewind (or at the start of the run) replaces
// whatever followed that point, so the file holds exactly what this run wrote since its last
// rewind; reading takes its lines in order.
class ParameterFile {
public:
    ParameterFile() = default;
    ~ParameterFile() { close(); }
    ParameterFile(const ParameterFile&) = delete;
    ParameterFile& operator=(const ParameterFile&) = delete;

    // Opens the file for reading and writing, created when missing, its contents kept. Only a
    // plain file is taken: a device or a pipe (a link to /dev/zero) would be listed for ever.
    bool open(const std::string& path);
    bool is_open() const { return file_ != nullptr; }
    // After a failed open: whether the name was there but no plain file.
    bool not_regular() const { return not_regular_; }
    void close();

    void rewind();
    // False when the system refused the write; the failure is kept for the end of the run.
    bool write_line(const std::string& line);
    // Why the first write that failed failed; empty while every write succeeded.
    const std::string& write_problem() const { return write_problem_; }
    // The next line without its line end, at most max characters of it; nothing at the end
    // of the file, on a read error, or when no line end comes within line_limit bytes.
    std::optional<std::string> read_line(std::size_t max);

    static constexpr std::size_t line_limit = 64 * 1024;

private:
    bool write_failed(const char* why);

    std::FILE* file_ = nullptr;
    bool writing_ = false;
    bool not_regular_ = false;
    std::string write_problem_;
};

} // namespace vorl::plot
