// Reading part program statements: continuation lines, the 72-column cut and the ISN listing.
#pragma once

#include "statement_limits.h"

#include <array>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>

namespace vorl {
struct ErrorReporter;
}

namespace vorl::sec1 {

// One open source or GET file.
class SourceStream {
public:
    SourceStream() = default;
    SourceStream(const SourceStream&) = delete;
    SourceStream& operator=(const SourceStream&) = delete;
    ~SourceStream() { close(); }

    // False when the file cannot be opened for reading or is a folder.
    bool open(const std::string& path);
    void close();
    bool is_open() const { return file_ != nullptr; }
    // The name under which the file was last opened; a GET file's own GET files are looked for
    // beside it.
    const std::string& path() const { return path_; }

    enum class LineStatus { ok, end_of_file, read_error };
    // Reads one line and keeps at most width characters of it (the rest is skipped).
    LineStatus read_line(std::string& line, std::size_t width);

private:
    std::FILE* file_ = nullptr;
    std::string path_;
};

// The statement buffer: the longest statement and the closing line feed, indexed from 1.
struct StatementBuffer {
    static constexpr int limit = longest_statement; // characters before the closing line feed
    static constexpr int line_width = source_line_width;
    std::array<char, limit + 2> text{};
    int length = 0; // counts the closing line feed; 0 when no statement was read

    char& at(int position) { return text[static_cast<std::size_t>(position)]; }
    char at(int position) const { return text[static_cast<std::size_t>(position)]; }
    // Positions 1 to length.
    std::string_view view() const { return {text.data() + 1, static_cast<std::size_t>(length)}; }
};

// The statement counter (ISN) and where listings and errors go.
struct ReaderState {
    int statement_counter = 0;
    ErrorReporter* errors = nullptr;
    std::ostream* out = nullptr; // console; standard output when null
};

// Reads one statement, listing each line with the ISN. True when more input may follow.
bool read_statement(SourceStream& stream, StatementBuffer& buffer, ReaderState& state);

// The statement with every blank removed and a line feed appended (so it ends in two line feeds).
std::string squeeze_blanks(const StatementBuffer& buffer);

} // namespace vorl::sec1
