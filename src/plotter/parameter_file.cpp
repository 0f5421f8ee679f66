// The plot parameter file as a sequential text file on top of stdio.
#include "parameter_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl::plot {

namespace {

bool is_regular(std::FILE* file)
{
    struct stat status {};
    return ::fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool ParameterFile::open(const std::string& path)
{
    close();
    not_regular_ = false;
    write_problem_.clear();
    writing_ = false;
    // Looked at before it is opened: opening a pipe or a device may itself wait or act.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        not_regular_ = !S_ISDIR(status.st_mode);
        return false;
    }
    file_ = std::fopen(path.c_str(), "r+");
    if (!file_)
        file_ = std::fopen(path.c_str(), "w+");
    if (file_ && !is_regular(file_)) {
        close();
        not_regular_ = true;
    }
    return file_ != nullptr;
}

void ParameterFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void ParameterFile::rewind()
{
    if (!file_)
        return;
    std::rewind(file_);
    writing_ = false;
}

bool ParameterFile::write_failed(const char* why)
{
    if (write_problem_.empty())
        write_problem_ = why;
    return false;
}

bool ParameterFile::write_line(const std::string& line)
{
    if (!file_)
        return write_failed("not open");
    if (!writing_) {
        // Switching from reading to writing needs a positioning call; the first write after a
        // rewind or a read drops the rest of the file, as a sequential write does.
        long here = std::ftell(file_);
        if (here < 0 || std::fseek(file_, here, SEEK_SET) != 0)
            return write_failed(std::strerror(errno));
        std::fflush(file_);
        if (ftruncate(fileno(file_), here) != 0)
            return write_failed(std::strerror(errno));
        writing_ = true;
    }
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF || std::fflush(file_) != 0)
        return write_failed(std::strerror(errno));
    return true;
}

std::optional<std::string> ParameterFile::read_line(std::size_t max)
{
    if (!file_)
        return std::nullopt;
    if (writing_) {
        long here = std::ftell(file_);
        if (here < 0 || std::fseek(file_, here, SEEK_SET) != 0)
            return std::nullopt;
        writing_ = false;
    }
    std::string line;
    int c = std::fgetc(file_);
    if (c == EOF)
        return std::nullopt;
    for (std::size_t read = 1; c != EOF && c != '\n'; ++read) {
        if (read > line_limit)
            return std::nullopt;
        if (line.size() < max)
            line.push_back(static_cast<char>(c));
        c = std::fgetc(file_);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (c == EOF && std::ferror(file_))
        return std::nullopt;
    return line;
}

} // namespace vorl::plot
