// Reading a stage's listing as it goes by: its summary line, error lines and failure messages.
#include "stage_report.h"

#include "error_reporter.h"

namespace vorl::driver {

namespace {

// Reads a stage's output line by line to find its error count and the lines worth repeating.
// LineSplitter::take gathers arbitrary chunks into lines and hands each finished one to
// StageReport::take_line, which sorts it as summary, error, message or file name; finish must
// follow the last chunk, or a final line without a newline is lost.
std::string_view trim(std::string_view text)
{
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

void keep(std::vector<std::string>& lines, std::string_view line)
{
    if (lines.size() < StageReport::kept_lines)
        lines.emplace_back(line);
}

} // namespace

std::optional<int> summary_count(std::string_view line)
{
    constexpr std::string_view head = report_text::summary_head, tail = report_text::summary_tail;
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (!line.starts_with(head) || !line.ends_with(tail))
        return std::nullopt;
    std::string_view field = line.substr(head.size(), line.size() - head.size() - tail.size());
    if (field.size() < 3)
        return std::nullopt;
    if (field.find_first_not_of('*') == std::string_view::npos)
        return 1000;
    std::string_view digits = trim(field);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    if (field.find_first_not_of(' ') != field.size() - digits.size())
        return std::nullopt; // right-aligned, blanks before the digits only
    int count = 0;
    for (char c : digits)
        count = count * 10 + (c - '0');
    return count;
}

bool is_error_line(std::string_view line) { return line.starts_with(report_text::error_head); }

bool is_message_line(std::string_view line)
{
    constexpr std::string_view plot_banner = "**** Press ENTER to begin plotting ****";
    std::string_view text = trim(line);
    return (text.starts_with("***") || text.starts_with("-[")) && text != plot_banner;
}

bool is_warning_line(std::string_view line)
{
    if (trim(line).starts_with("**** WARNING:") || line.starts_with(" CUTTER BAND NOT DRAWN:"))
        return true;
    // "program: warning: ", the program's name a word of its own
    const std::size_t colon = line.find(": warning: ");
    return colon != std::string_view::npos && colon > 0 &&
           line.substr(0, colon).find_first_of(" \t") == std::string_view::npos;
}

bool is_summary_head(std::string_view line) { return line.starts_with("Summary of "); }

void StageReport::keep_problem(std::string_view line)
{
    ++problem_lines_seen_;
    keep(problem_lines_, line);
}

void StageReport::take_line(std::string_view line, bool from_stderr)
{
    if (from_stderr)
        keep(stderr_lines_, line);
    const bool name_line = name_follows_;
    name_follows_ = false;
    if (!from_stderr) {
        in_summary_ = is_summary_head(line) || (in_summary_ && line.starts_with("  "));
        if (in_summary_)
            keep(summary_lines_, line);
    }
    if (is_warning_line(line)) {
        ++warning_lines_seen_;
        keep(warning_lines_, line);
    } else if (std::optional<int> count = summary_count(line)) {
        summary_ = count;
    } else if (is_error_line(line)) {
        ++error_lines_seen_;
        keep_problem(line);
    } else if (is_message_line(line)) {
        keep_problem(line);
        name_follows_ = line.find("UNABLE TO OPEN") != std::string_view::npos;
    } else if (name_line && !trim(line).empty() && !line.starts_with("Return code ")) {
        // (the program's "Return code" line, when no name follows the message, names nothing)
        keep_problem(line);
    }
}

void LineSplitter::take(std::string_view chunk, StageReport& report)
{
    while (!chunk.empty()) {
        std::size_t newline = chunk.find('\n');
        std::string_view piece = chunk.substr(0, newline);
        if (!overlong_) {
            std::size_t room = longest - line_.size();
            line_.append(piece.substr(0, room));
            overlong_ = piece.size() > room;
        }
        if (newline == std::string_view::npos)
            return;
        report.take_line(line_, from_stderr_);
        line_.clear();
        overlong_ = false;
        chunk.remove_prefix(newline + 1);
    }
}

void LineSplitter::finish(StageReport& report)
{
    if (!line_.empty() || overlong_)
        report.take_line(line_, from_stderr_);
    line_.clear();
    overlong_ = false;
}

} // namespace vorl::driver
