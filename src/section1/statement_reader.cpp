// Source statement reader: joins "&" continuation lines, cuts lines at column 72, lists with ISNs.
#include "statement_reader.h"

#include "console_format.h"
#include "error_reporter.h"

#include <cstdint>
#include <iostream>
#include <sys/stat.h>

namespace vorl::sec1 {

bool SourceStream::open(const std::string& path)
{
    close();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return false;
    }
    file_ = file;
    path_ = path;
    return true;
}

void SourceStream::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

SourceStream::LineStatus SourceStream::read_line(std::string& line, std::size_t width)
{
    line.clear();
    if (!file_)
        return LineStatus::end_of_file;
    int c = std::getc(file_);
    if (c == EOF)
        return std::ferror(file_) ? LineStatus::read_error : LineStatus::end_of_file;
    std::size_t kept_all = 0; // characters of the line, up to width + 1
    while (c != EOF && c != '\n') {
        if (line.size() < width)
            line.push_back(static_cast<char>(c));
        if (kept_all <= width)
            ++kept_all;
        c = std::getc(file_);
    }
    if (c == EOF && std::ferror(file_))
        return LineStatus::read_error;
    // A DOS line ends in CR LF: the CR belongs to the line end, not to the text.
    if (kept_all == line.size() && !line.empty() && line.back() == '\r')
        line.pop_back();
    return LineStatus::ok;
}

namespace {

constexpr char drop_character = '\0';

// Drops trailing blanks of the positions from s to length, never below position 1.
void trim_trailing_blanks(const StatementBuffer& buffer, int s, int& length)
{
    int removals = length - s + 1;
    while (removals > 0 && length > 1 && buffer.at(length) == ' ') {
        --length;
        --removals;
    }
}

} // namespace

bool read_statement(SourceStream& stream, StatementBuffer& buffer, ReaderState& state)
{
    std::ostream& console = state.out ? *state.out : std::cout;
    std::string line;
    for (;;) {
        // The ISN is a 16-bit word: it stops at its largest value rather than wrap.
        if (state.statement_counter < INT16_MAX)
            ++state.statement_counter;
        if (state.errors)
            state.errors->isn = state.statement_counter;
        int s = 1;
        for (;;) {
            int length = s + StatementBuffer::line_width - 1;
            if (length > StatementBuffer::limit)
                length = StatementBuffer::limit;
            auto status = stream.read_line(line, static_cast<std::size_t>(length - s + 1));
            if (status == SourceStream::LineStatus::end_of_file) {
                buffer.length = 0;
                if (s > 1 && state.errors)
                    state.errors->report_error(msg::continuation_pending);
                return false;
            }
            if (status == SourceStream::LineStatus::read_error) {
                buffer.length = 0;
                if (state.errors)
                    state.errors->report_error(msg::source_read_error);
                return false;
            }
            for (int i = s; i <= length; ++i) {
                std::size_t k = static_cast<std::size_t>(i - s);
                buffer.at(i) = k < line.size() ? line[k] : ' ';
            }
            if (buffer.at(s) == drop_character) {
                for (int i = s; i < length; ++i)
                    buffer.at(i) = buffer.at(i + 1);
                --length;
            }
            trim_trailing_blanks(buffer, s, length);

            std::string_view shown(buffer.text.data() + s, static_cast<std::size_t>(length >= s ? length - s + 1 : 0));
            if (s == 1)
                console << ' ' << fmt::int_field(state.statement_counter, 4) << ' ' << shown << '\n';
            else
                console << fmt::blanks(6) << shown << '\n';

            if (s == 1 && length == 1 && buffer.at(1) == ' ')
                break; // a blank line uses up a statement number
            if (length < 1 || buffer.at(length) != '&') {
                ++length;
                buffer.at(length) = '\n';
                buffer.length = length;
                return true;
            }
            --length; // drop the "&" and the blanks of this line before it
            trim_trailing_blanks(buffer, s, length);
            s = length + 1;
        }
    }
}

std::string squeeze_blanks(const StatementBuffer& buffer)
{
    std::string squeezed;
    squeezed.reserve(static_cast<std::size_t>(buffer.length) + 1);
    for (int i = 1; i <= buffer.length; ++i)
        if (buffer.at(i) != ' ')
            squeezed.push_back(buffer.at(i));
    squeezed.push_back('\n');
    return squeezed;
}

} // namespace vorl::sec1
