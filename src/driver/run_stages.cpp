// The stage loop: listing file, spawn, what was written, the stage line, and whether to go on.
#include "run_stages.h"

#include "stage_runner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl::driver {

namespace {

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;
};

FileStamp stamp_of(const std::string& path)
{
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.modified = info.st_mtim;
    stamp.size = info.st_size;
    return stamp;
}

bool changed(const FileStamp& before, const FileStamp& after)
{
    if (!after.exists)
        return false;
    return !before.exists || before.device != after.device || before.inode != after.inode ||
           before.size != after.size || before.modified.tv_sec != after.modified.tv_sec ||
           before.modified.tv_nsec != after.modified.tv_nsec;
}

std::string quoted(const std::string& word)
{
    if (!word.empty() && word.find_first_of(" \t'\"\\$") == std::string::npos)
        return word;
    std::string text = "'";
    for (char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string errors_text(int count)
{
    if (count >= 1000)
        return "more than 999 errors";
    return std::to_string(count) + (count == 1 ? " error" : " errors");
}

class StageLoop {
public:
    StageLoop(const PreparedRun& run, const Options& options, std::ostream& out, std::ostream& err)
        : run_(run), plan_(run.plan), options_(options), out_(out), err_(err)
    {
    }

    int run_all()
    {
        int status = 0;
        for (const Stage& stage : plan_.stages) {
            const Outcome outcome = run_one(stage);
            if (int signal = interrupting_signal())
                end_by_signal(signal);
            if (outcome == Outcome::failed)
                return 1;
            if (outcome == Outcome::stop)
                return 2;
            if (outcome == Outcome::errors)
                status = 2;
        }
        return status;
    }

private:
    // errors: reported, and the run goes on (--keep-going); stop: reported, and the run ends.
    enum class Outcome { clean, errors, stop, failed };

    std::string shown(const std::string& name) const { return plan_.display_prefix + name; }
    std::string in_output(const std::string& name) const { return run_.output_path + "/" + name; }

    void say(const std::string& line)
    {
        err_.flush();
        out_ << line << '\n';
        out_.flush();
    }

    void complain(const std::string& line)
    {
        out_.flush();
        err_ << line << '\n';
        err_.flush();
    }

    void repeat(const std::vector<std::string>& lines)
    {
        out_.flush();
        for (const std::string& line : lines)
            err_ << line << '\n';
        err_.flush();
    }

    Outcome run_one(const Stage& stage)
    {
        for (const std::string& need : stage.needs) {
            if (written_.count(need) == 0) {
                std::string hint =
                    need == plan_.names.can ? " (a part program that defines no geometry leaves none)" : "";
                complain("vorl: " + stage.title + " needs " + shown(need) + ", which this run did not write" + hint);
                return Outcome::failed;
            }
        }
        std::vector<FileStamp> before;
        for (const std::string& name : stage.outputs)
            before.push_back(stamp_of(in_output(name)));

        int listing_fd = STDOUT_FILENO;
        if (!options_.listing) {
            listing_fd = ::open(in_output(stage.listing).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (listing_fd < 0) {
                complain("vorl: cannot write the listing " + shown(stage.listing) + ": " + std::strerror(errno));
                return Outcome::failed;
            }
        }
        const bool linked = stage.kind == StageKind::section1 && !plan_.link.empty();
        if (linked && ::symlink(run_.source_path.c_str(), plan_.link.c_str()) != 0) {
            complain("vorl: cannot make " + plan_.link + " for Section 1: " + std::strerror(errno));
            if (listing_fd != STDOUT_FILENO)
                ::close(listing_fd);
            return Outcome::failed;
        }

        StageCommand command;
        command.path = run_.programs.at(stage.program);
        command.arguments.push_back(stage.program);
        command.arguments.insert(command.arguments.end(), stage.arguments.begin(), stage.arguments.end());
        command.directory = stage.in_source_folder ? run_.source_folder_path : run_.output_path;
        if (stage.headless)
            command.environment_additions.push_back("VORL_DISPLAY=headless");
        StageReport report;
        out_.flush();
        StageExit exit = run_stage(command, listing_fd, report);

        if (linked)
            ::unlink(plan_.link.c_str());
        bool listing_closed = listing_fd == STDOUT_FILENO || ::close(listing_fd) == 0;

        std::vector<std::string> wrote;
        if (!options_.listing && listing_closed)
            wrote.push_back(shown(stage.listing));
        for (std::size_t i = 0; i < stage.outputs.size(); ++i) {
            if (changed(before[i], stamp_of(in_output(stage.outputs[i])))) {
                written_.insert(stage.outputs[i]);
                wrote.push_back(shown(stage.outputs[i]));
            }
        }
        return judge(stage, command, exit, report, wrote, listing_closed);
    }

    std::string stopping(const Stage& stage, const std::string& why, bool going_on) const
    {
        return std::string("vorl: ") + (going_on ? "going on after " : "stopped after ") + stage.title + ": " + why;
    }

    Outcome judge(const Stage& stage, const StageCommand& command, const StageExit& exit, const StageReport& report,
                  const std::vector<std::string>& wrote, bool listing_closed)
    {
        std::string ran;
        for (const std::string& word : command.arguments)
            ran += (ran.empty() ? "" : " ") + quoted(word);
        std::string files;
        for (const std::string& name : wrote)
            files += " " + name;
        if (files.empty())
            files = " nothing";

        // The post, vorldxf and vorlsim have no summary line: they stop at their first error, or
        // end with the faults found, with a status other than 0 (and say why on standard error).
        const bool counted_by_status =
            stage.kind == StageKind::post || stage.kind == StageKind::drawing || stage.kind == StageKind::simulate;
        int errors = report.error_count();
        if (counted_by_status)
            errors = exit.status == 0 ? 0 : 1;
        say(stage.title + ": " + ran + ": " + errors_text(errors) + "; wrote" + files);

        const std::string listing_note = options_.listing ? "" : " (listing in " + shown(stage.listing) + ")";
        if (!exit.started || !exit.problem.empty()) {
            complain("vorl: " + stage.title + ": " + exit.problem);
            return Outcome::failed;
        }
        if (!listing_closed) {
            complain("vorl: the listing " + shown(stage.listing) + " could not be written");
            return Outcome::failed;
        }
        if (exit.signal != 0) {
            repeat(report.problem_lines());
            complain("vorl: " + stage.program + " was ended by signal " + std::to_string(exit.signal) + " (" +
                     strsignal(exit.signal) + ")" + listing_note);
            return Outcome::failed;
        }
        if (counted_by_status && exit.status != 0) {
            repeat(report.stderr_lines());
            // Nothing can follow a drawing that gave no part program.
            const bool going_on = options_.keep_going && stage.kind != StageKind::drawing;
            complain(stopping(stage, errors_text(errors) + listing_note, going_on));
            return going_on ? Outcome::errors : Outcome::stop;
        }
        if (exit.status != 0) {
            repeat(report.problem_lines());
            complain("vorl: " + stage.program + " ended with status " + std::to_string(exit.status) + listing_note);
            return Outcome::failed;
        }
        if (!counted_by_status && !report.summary_seen() && report.error_lines_seen() == 0) {
            repeat(report.problem_lines());
            complain("vorl: " + stage.program + " ended without its error summary" + listing_note);
            return Outcome::failed;
        }
        if (errors > 0) {
            repeat(report.problem_lines());
            if (report.problem_lines_seen() > report.problem_lines().size())
                complain("vorl: ... and " +
                         std::to_string(report.problem_lines_seen() - report.problem_lines().size()) +
                         " more lines in the listing");
            complain(stopping(stage, errors_text(errors) + listing_note, options_.keep_going));
            return options_.keep_going ? Outcome::errors : Outcome::stop;
        }
        return Outcome::clean;
    }

    const PreparedRun& run_;
    const RunPlan& plan_;
    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    std::set<std::string> written_;
};

} // namespace

int run_stages(const PreparedRun& run, const Options& options, std::ostream& out, std::ostream& err)
{
    return StageLoop(run, options, out, err).run_all();
}

} // namespace vorl::driver
