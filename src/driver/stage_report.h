// What a stage's console listing says about its run: the error summary and the lines to repeat.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorl::driver {

// The count of a summary line " ****   N ERRORS ****"; a count too wide for its field
// (asterisks) reads as 1000, the least it can be.
std::optional<int> summary_count(std::string_view line);

// An error line of the error reporter: " **** ERROR #  1; ISN #   11 **** ...".
bool is_error_line(std::string_view line);

// A failure message that is not a counted error: "****** UNABLE TO OPEN SOURCE FILE ******",
// "-[ UNABLE TO ACCESS "VORL.TBL" VOCABULARY ]-" and the like, outer blanks dropped. The
// plotter's banner "**** Press ENTER to begin plotting ****" reports nothing and is none.
bool is_message_line(std::string_view line);

// A line that warns and lets the stage go on: "vorlpost: warning: ...", "vorldxf: warning: ...",
// the plotter's "**** WARNING: ..." and " CUTTER BAND NOT DRAWN: ...".
bool is_warning_line(std::string_view line);

// The first line of the post's summary, "Summary of PART.ngc (...)"; its lines that follow are
// indented.
bool is_summary_head(std::string_view line);

class StageReport {
public:
    // Each whole line of the stage's output, with where it came from.
    void take_line(std::string_view line, bool from_stderr);

    bool summary_seen() const { return summary_.has_value(); }
    // The last summary's count (the plotter prints one per plot), else the error lines seen.
    int error_count() const { return summary_ ? *summary_ : static_cast<int>(error_lines_seen_); }

    // The lines to repeat on standard error, at most `kept_lines` of each kind: the error lines
    // and failure messages in their order (a message "UNABLE TO OPEN ..." with the line after
    // it, which names the file), and what the stage wrote on standard error.
    const std::vector<std::string>& problem_lines() const { return problem_lines_; }
    const std::vector<std::string>& stderr_lines() const { return stderr_lines_; }
    // The warning lines in their order, and the lines of the post's summary.
    const std::vector<std::string>& warning_lines() const { return warning_lines_; }
    std::size_t warning_lines_seen() const { return warning_lines_seen_; }
    const std::vector<std::string>& summary_lines() const { return summary_lines_; }
    std::size_t error_lines_seen() const { return error_lines_seen_; }
    std::size_t problem_lines_seen() const { return problem_lines_seen_; }

    static constexpr std::size_t kept_lines = 200;

private:
    void keep_problem(std::string_view line);

    std::optional<int> summary_;
    std::size_t error_lines_seen_ = 0;
    std::size_t problem_lines_seen_ = 0;
    std::size_t warning_lines_seen_ = 0;
    bool name_follows_ = false;
    bool in_summary_ = false;
    std::vector<std::string> problem_lines_;
    std::vector<std::string> stderr_lines_;
    std::vector<std::string> warning_lines_;
    std::vector<std::string> summary_lines_;
};

// Cuts a stream of output into lines for a report; a line longer than `longest` is cut there
// (a listing is text of short lines, anything longer is not worth keeping whole).
class LineSplitter {
public:
    explicit LineSplitter(bool from_stderr) : from_stderr_(from_stderr) {}
    void take(std::string_view chunk, StageReport& report);
    void finish(StageReport& report);

    static constexpr std::size_t longest = 1024;

private:
    bool from_stderr_;
    bool overlong_ = false;
    std::string line_;
};

} // namespace vorl::driver
