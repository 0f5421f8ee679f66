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

    // Opens the file for reading and writing, created when missing, its contents kept.
    bool open(const std::string& path);
    bool is_open() const { return file_ != nullptr; }
    void close();

    void rewind();
    // False when the system refused the write.
    bool write_line(const std::string& line);
    // The next line without its line end, at most max characters of it; nothing at the end
    // of the file or on a read error.
    std::optional<std::string> read_line(std::size_t max);

private:
    std::FILE* file_ = nullptr;
    bool writing_ = false;
};

} // namespace vorl::plot
