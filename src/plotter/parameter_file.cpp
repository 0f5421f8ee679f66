// The plot parameter file as a sequential text file on top of stdio.
#include "parameter_file.h"

#include <unistd.h>

namespace vorl::plot {

bool ParameterFile::open(const std::string& path)
{
    close();
    file_ = std::fopen(path.c_str(), "r+");
    if (!file_)
        file_ = std::fopen(path.c_str(), "w+");
    writing_ = false;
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

bool ParameterFile::write_line(const std::string& line)
{
    if (!file_)
        return false;
    if (!writing_) {
        // Switching from reading to writing needs a positioning call; the first write after a
        // rewind or a read drops the rest of the file, as a sequential write does.
        long here = std::ftell(file_);
        if (here < 0 || std::fseek(file_, here, SEEK_SET) != 0)
            return false;
        std::fflush(file_);
        if (ftruncate(fileno(file_), here) != 0)
            return false;
        writing_ = true;
    }
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF)
        return false;
    return std::fflush(file_) == 0;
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
    while (c != EOF && c != '\n') {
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
