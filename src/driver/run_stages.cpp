// The stage loop: listing file, spawn, what was written, the stage line, and whether to go on.
#include "run_stages.h"

#include "cutter_check.h"
#include "job_list.h"
#include "stage_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vorl::driver {

namespace {

// Runs the stages of a prepared plan in order, each as a child program with its own listing, and
// turns what came of them into one exit status. For a stage, run_one checks the inputs, stamps the
// outputs, starts the program and compares the stamps again; judge then prints the stage line and
// decides whether the run goes on. The stages share written_, the names this run has produced, so
// a file left by an earlier run does not satisfy a later stage. A drawing that yields several part
// programs replaces the rest of the stage list while the loop is running.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    off_t size = 0;
};

// A failed stat gives the same stamp as a missing file, with exists false. Links are followed, so
// the stamp is of the file behind the name.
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

// A file replaced under the same name shows by its inode, one rewritten in place by its time or
// size. A file the stage removed does not count as written.
bool changed(const FileStamp& before, const FileStamp& after)
{
    if (!after.exists)
        return false;
    return !before.exists || before.device != after.device || before.inode != after.inode ||
           before.size != after.size || before.modified.tv_sec != after.modified.tv_sec ||
           before.modified.tv_nsec != after.modified.tv_nsec;
}

// Serves the stage line only; the program itself gets its words unquoted. An empty word becomes ''
// so that it stays visible, and can't becomes 'can'\''t': the quote is closed, an escaped one
// added, and the quote opened again.
std::string quoted(const std::string& word)
{
    if (!word.empty() && word.find_first_of(" \t'\"\\$") == std::string::npos)
        return word;
    std::string text = "'";
    for (char c : word)
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// From 1000 up the exact number is not given: 999 reads "999 errors", 1000 reads "more than 999
// errors".
std::string errors_text(int count)
{
    if (count >= 1000)
        return "more than 999 errors";
    return std::to_string(count) + (count == 1 ? " error" : " errors");
}

// "0 errors", "2 errors, 1 warning": the warnings are named when there are any.
std::string counts_text(int errors, std::size_t warnings)
{
    if (warnings == 0)
        return errors_text(errors);
    return errors_text(errors) + ", " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

class StageLoop {
public:
    // The run, the options and both streams are held by reference and must outlive the loop. The
    // stage list is copied, because a job changes it and the plan is const.
    StageLoop(const PreparedRun& run, const Options& options, std::ostream& out, std::ostream& err)
        : run_(run), plan_(run.plan), options_(options), out_(out), err_(err), stages_(run.plan.stages)
    {
    }

    // Gives 0 when no stage had errors, 1 when a stage failed or a signal came in, and 2 when
    // errors were reported, whether the run stopped there or went on under --keep-going.
    int run_all()
    {
        int status = 0;
        for (std::size_t i = 0; i < stages_.size(); ++i) {
            // A copy, because the resize and insert below may move the elements of stages_ and
            // would leave a reference dangling.
            const Stage stage = stages_[i];
            const Outcome outcome = run_one(stage);
            // Asked before the outcome, so an interrupted run ends here even if the stage itself
            // came out clean.
            if (interrupting_signal() != 0)
                return 1; // the caller tidies up and ends by the signal
            if (outcome == Outcome::failed)
                return 1;
            if (outcome == Outcome::stop)
                return 2;
            if (outcome == Outcome::errors)
                status = 2;
            // A job made into several part programs goes on with each of them.
            if (stage.kind == StageKind::drawing && !parts_.empty()) {
                // Drops the stages planned for a single program. With the drawing at i = 0 and the
                // parts P-1.src and P-2.src, the list becomes the drawing, Section 1 and Section 2
                // of P-1, the same two of P-2, then any post, simulations and plots; the loop
                // carries on at i = 1.
                stages_.resize(i + 1);
                const std::vector<Stage> more = job_part_stages(plan_, options_, parts_);
                stages_.insert(stages_.end(), more.begin(), more.end());
            }
        }
        return status;
    }

private:
    // errors: reported, and the run goes on (--keep-going); stop: reported, and the run ends.
    enum class Outcome { clean, errors, stop, failed };

    std::string shown(const std::string& name) const { return plan_.display_prefix + name; }
    std::string in_output(const std::string& name) const { return run_.output_path + "/" + name; }

    // The other stream is flushed first, here and in complain and repeat, so that lines keep their
    // order when both streams go to the same place.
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
            // Looks in written_ and not on the disk. Under --keep-going a stage with errors may
            // have left out a file; the next stage that needs it then fails here instead of
            // reading an old one.
            if (written_.count(need) == 0) {
                std::string hint =
                    need.ends_with(".CAN") ? " (a part program that defines no geometry leaves none)" : "";
                complain("vorl: " + stage.title + " needs " + shown(need) + ", which this run did not write" + hint);
                return Outcome::failed;
            }
        }
        // Must be taken before the program starts. Entry i belongs to stage.outputs[i], which the
        // comparison after the run relies on.
        std::vector<FileStamp> before;
        for (const std::string& name : stage.outputs)
            before.push_back(stamp_of(in_output(name)));

        int listing_fd = STDOUT_FILENO;
        if (!options_.listing) {
            // Truncated at once, so the listing of an earlier run is gone even if this stage does
            // not start. Close-on-exec keeps this descriptor from leaking into the program under
            // its own number.
            listing_fd = ::open(in_output(stage.listing).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (listing_fd < 0) {
                complain("vorl: cannot write the listing " + shown(stage.listing) + ": " + std::strerror(errno));
                return Outcome::failed;
            }
        }
        const bool linked = stage.kind == StageKind::section1 && !plan_.link.empty();
        // symlink fails when the name is taken, so a file that appeared there since the checks is
        // not replaced. From here to the unlink after the run there is no return that would leave
        // the link behind.
        if (linked && ::symlink(run_.source_path.c_str(), plan_.link.c_str()) != 0) {
            complain("vorl: cannot make " + plan_.link + " for Section 1: " + std::strerror(errno));
            if (listing_fd != STDOUT_FILENO)
                ::close(listing_fd);
            return Outcome::failed;
        }

        StageCommand command;
        // prepare_run looked up every program of the plan. The stages of a job's parts use the
        // same programs under the same options, so at() finds them too.
        command.path = run_.programs.at(stage.program);
        // The first word is the program's name, as argv[0]; say_stage shows the command from this
        // same list.
        command.arguments.push_back(stage.program);
        command.arguments.insert(command.arguments.end(), stage.arguments.begin(), stage.arguments.end());
        command.directory = stage.in_source_folder ? run_.source_folder_path : run_.output_path;
        if (stage.headless)
            command.environment_additions.push_back("VORL_DISPLAY=headless");
        StageReport report;
        // The program may write straight to standard output, so what is buffered here has to go
        // out before it.
        out_.flush();
        StageExit exit = run_stage(command, listing_fd, report);

        if (linked)
            ::unlink(plan_.link.c_str());
        // Closing can report a write that failed late. The result is kept for judge, which prints
        // the stage line before it complains of the listing. Standard output stays open for the
        // later stages.
        bool listing_closed = listing_fd == STDOUT_FILENO || ::close(listing_fd) == 0;

        std::vector<std::string> wrote;
        for (std::size_t i = 0; i < stage.outputs.size(); ++i) {
            if (!changed(before[i], stamp_of(in_output(stage.outputs[i]))))
                continue;
            std::string name = stage.outputs[i];
            // kept_as may be shorter than outputs, or empty. For a job part's plot it is "" and
            // "P-1.plot.png" beside PPLOT.TEM and PPLOT1.PNG: the first keeps its name, the second
            // is renamed before the next part's plot writes PPLOT1.PNG again.
            const std::string keep = i < stage.kept_as.size() ? stage.kept_as[i] : "";
            if (!keep.empty()) {
                if (std::rename(in_output(name).c_str(), in_output(keep).c_str()) != 0) {
                    complain("vorl: cannot keep " + shown(name) + " as " + shown(keep) + ": " + std::strerror(errno));
                    return Outcome::failed;
                }
                name = keep;
            }
            // Entered under its final name, without folder, the form in which stage.needs gives
            // it; the display prefix is added only for the stage line.
            written_.insert(name);
            wrote.push_back(shown(name));
        }
        // Done before judge so that the part programs and their regions appear in the drawing's
        // stage line. A list left by an earlier run is not in written_ and is ignored.
        if (stage.kind == StageKind::drawing && written_.count(job_list_name(plan_.names)) != 0 &&
            !take_job_list(wrote))
            return Outcome::failed;
        return judge(stage, command, exit, report, wrote, listing_closed);
    }

    // The list vorldxf wrote in this run names the part programs, the only ones run: each one
    // written beside it, from this drawing, with its regions.
    bool take_job_list(std::vector<std::string>& wrote)
    {
        const std::string list = job_list_name(plan_.names);
        std::string problem;
        std::vector<std::string> parts;
        // The problem text is taken to begin with the path passed in: that many characters are cut
        // off and the shown name is put in their place. The min keeps substr from throwing on a
        // shorter text.
        if (!read_job_list(in_output(list), parts, problem)) {
            // The list named as the stage lines name it.
            complain("vorl: " + shown(list) + problem.substr(std::min(problem.size(), in_output(list).size())));
            return false;
        }
        for (const std::string& part : parts) {
            if (!program_made_from(in_output(part), plan_.drawing)) {
                complain("vorl: " + shown(list) + " names " + shown(part) + ", which was not made from " +
                         plan_.drawing);
                return false;
            }
            const std::string regions = part_names(part).stem + ".regions";
            if (!stamp_of(in_output(regions)).exists) {
                complain("vorl: " + shown(list) + " names " + shown(part) + ", whose regions " + shown(regions) +
                         " are missing");
                return false;
            }
            for (const std::string& name : {part, regions}) {
                // Section 1 of the part needs its program and the simulation needs its regions;
                // without these entries run_one would refuse both.
                written_.insert(name);
                wrote.push_back(shown(name));
            }
        }
        // Set only once every part has passed, since run_all switches to the parts as soon as this
        // is not empty.
        parts_ = std::move(parts);
        return true;
    }

    std::string stopping(const Stage& stage, const std::string& why, bool going_on) const
    {
        return std::string("vorl: ") + (going_on ? "going on after " : "stopped after ") + stage.title + ": " + why;
    }

    // What vorl itself finds in the files the stage wrote.
    std::vector<std::string> own_warnings(const Stage& stage) const
    {
        std::vector<std::string> warnings;
        // The first argument of Section 2 is the program data file it reads.
        if (stage.kind == StageKind::section2)
            if (auto warning = no_cutter_warning(in_output(stage.arguments.front())))
                warnings.push_back("vorl: warning: " + *warning);
        return warnings;
    }

    void say_stage(const Stage& stage, const StageCommand& command, const std::string& happened,
                   const std::vector<std::string>& wrote)
    {
        std::string ran;
        for (const std::string& word : command.arguments)
            ran += (ran.empty() ? "" : " ") + quoted(word);
        // Each name brings its own leading space. A whole line reads "Drawing: vorldxf --program
        // --output P.src P.dxf: 0 errors; wrote P.LD P.src".
        std::string files;
        for (const std::string& name : wrote)
            files += " " + name;
        say(stage.title + ": " + ran + ": " + happened + "; wrote" + (files.empty() ? " nothing" : files));
    }

    // The stage line says what happened: the counts of a stage that ran to its end, else how it
    // ended (killed, refused ...), and only the files that the stage really wrote; the listing of
    // a stage that did not run to its end is named where vorl says why.
    Outcome judge(const Stage& stage, const StageCommand& command, const StageExit& exit, const StageReport& report,
                  std::vector<std::string> wrote, bool listing_closed)
    {
        const std::string listing_note = options_.listing ? "" : " (listing in " + shown(stage.listing) + ")";
        // The checks run from the least known to the most: not started or lost from sight, killed,
        // a bad status, no summary. Error counts are used only after all of them have passed.
        if (!exit.started || !exit.problem.empty()) {
            say_stage(stage, command, exit.started ? "not seen to its end" : "not started", wrote);
            complain("vorl: " + stage.title + ": " + exit.problem);
            return Outcome::failed;
        }
        if (exit.signal != 0) {
            // sigabbrev_np gives null for a signal it does not know; the number is shown then.
            const char* name = sigabbrev_np(exit.signal);
            say_stage(stage, command, "killed by " + (name ? "SIG" + std::string(name) : std::to_string(exit.signal)),
                      wrote);
            repeat(report.problem_lines());
            complain("vorl: " + stage.program + " was ended by signal " + std::to_string(exit.signal) + " (" +
                     strsignal(exit.signal) + ")" + listing_note);
            return Outcome::failed;
        }
        // The post and vorldxf have no summary line: they stop at their first error, with a
        // status other than 0, and say why on standard error (with what they did or did not write).
        // vorlsim, like the post and vorldxf, counts by its status: 2 for the faults it found.
        const bool counted_by_status =
            stage.kind == StageKind::post || stage.kind == StageKind::drawing || stage.kind == StageKind::simulate;
        // For these stages errors in the part are counted from the report, so a status other than
        // 0 is a failure of the program and ends the run even under --keep-going. The listing is
        // not yet in wrote, so an empty list means that no output was written.
        if (!counted_by_status && exit.status != 0) {
            say_stage(stage, command, wrote.empty() ? "refused" : "ended with status " + std::to_string(exit.status),
                      wrote);
            repeat(report.problem_lines());
            complain("vorl: " + stage.program + " ended with status " + std::to_string(exit.status) + listing_note);
            return Outcome::failed;
        }
        if (!counted_by_status && !report.summary_seen() && report.error_lines_seen() == 0) {
            say_stage(stage, command, "no error summary", wrote);
            repeat(report.problem_lines());
            complain("vorl: " + stage.program + " ended without its error summary" + listing_note);
            return Outcome::failed;
        }

        // A status carries no count, so any status other than 0 counts as one error: vorlsim
        // ending with 2 reads "1 error".
        const int errors = counted_by_status ? (exit.status == 0 ? 0 : 1) : report.error_count();
        std::vector<std::string> warnings = report.warning_lines();
        const std::vector<std::string> found = own_warnings(stage);
        warnings.insert(warnings.end(), found.begin(), found.end());
        // The report may keep fewer lines than it saw, so the count comes from the lines seen.
        // With 25 seen, 20 kept and one of vorl's own, the stage line says 26 warnings and the
        // note below says 5 more.
        const std::size_t warning_count = report.warning_lines_seen() + found.size();
        const std::string counts = counts_text(errors, warning_count);
        const bool listing_whole = listing_closed && exit.listing_problem.empty();
        // Named first among the files, and only when it was written whole.
        if (!options_.listing && listing_whole)
            wrote.insert(wrote.begin(), shown(stage.listing));
        say_stage(stage, command, counts, wrote);
        if (!listing_whole) {
            complain("vorl: the listing " + (options_.listing ? "on standard output" : shown(stage.listing)) +
                     " could not be written" + (exit.listing_problem.empty() ? "" : ": " + exit.listing_problem));
            return Outcome::failed;
        }
        // Returns before the warnings are repeated below, which would print them twice. Nothing of
        // vorl's own is lost, as own_warnings speaks only for Section 2.
        if (counted_by_status && exit.status != 0) {
            // Its standard error holds its warnings too, in their order.
            repeat(report.stderr_lines());
            // Nothing can follow a drawing that gave no part program.
            const bool going_on = options_.keep_going && stage.kind != StageKind::drawing;
            complain(stopping(stage, counts + listing_note, going_on));
            return going_on ? Outcome::errors : Outcome::stop;
        }
        if (!options_.listing)
            for (const std::string& line : report.summary_lines())
                say(line);
        repeat(warnings);
        if (report.warning_lines_seen() > report.warning_lines().size())
            complain("vorl: ... and " + std::to_string(report.warning_lines_seen() - report.warning_lines().size()) +
                     " more warnings in the listing");
        // Reached with errors only by stages that are counted from their report; the others have
        // returned above.
        if (errors > 0) {
            repeat(report.problem_lines());
            if (report.problem_lines_seen() > report.problem_lines().size())
                complain("vorl: ... and " +
                         std::to_string(report.problem_lines_seen() - report.problem_lines().size()) +
                         " more lines in the listing");
        }
        // With --strict, 0 errors and 1 warning give "stopped after Section 2: 0 errors, 1 warning
        // under --strict", and the run ends with 2. With --keep-going as well, the later stages
        // still run and the final status is 2.
        if (errors > 0 || (options_.strict && warning_count > 0)) {
            complain(
                stopping(stage, counts + (errors == 0 ? " under --strict" : "") + listing_note, options_.keep_going));
            return options_.keep_going ? Outcome::errors : Outcome::stop;
        }
        return Outcome::clean;
    }

    const PreparedRun& run_;
    const RunPlan& plan_;
    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    // Grows over the whole run and is not cleared between stages; listings are not entered.
    std::set<std::string> written_;
    std::vector<Stage> stages_;
    std::vector<std::string> parts_; // of a job made into several part programs
};

} // namespace

int run_stages(const PreparedRun& run, const Options& options, std::ostream& out, std::ostream& err)
{
    return StageLoop(run, options, out, err).run_all();
}

} // namespace vorl::driver
