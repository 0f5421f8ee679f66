// Before the first stage: the source, the output folder and its link to the source, the programs.
#include "prepare_run.h"

#include "drawing_program.h"
#include "stage_runner.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vorl::driver {

namespace {

std::string folder_or_current(const std::string& folder) { return folder.empty() ? "." : folder; }

bool same_file(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// A file `base` of `folder` named for a program running in `from`: the shorter of the relative
// and the absolute name, as the stage line shows it.
std::string reached_from(const fs::path& from, const fs::path& folder, const std::string& base)
{
    if (same_file(from, folder))
        return base;
    std::error_code error;
    fs::path relative = fs::relative(folder, from, error);
    if (error || relative.empty() || relative.string().size() > folder.string().size())
        relative = folder;
    return (relative / base).string();
}

// Section 1 writes its files beside the name it is given. For them to land in another folder it
// is given the source through a name in that folder: a symbolic link that lives while it runs.
// It still runs in the source's folder, so the GET files beside the source are found.
bool choose_section1_source(const Options& options, PreparedRun& run, std::string& section1_source, std::string& link,
                            std::string& problem)
{
    const std::string base = file_of(options.source);
    const fs::path output = run.output_path, source_folder = run.source_folder_path;
    section1_source = reached_from(source_folder, output, base);
    if (same_file(output, source_folder))
        return true;
    std::error_code error;
    const fs::path candidate = output / base;
    if (fs::symlink_status(candidate, error).type() != fs::file_type::not_found) {
        if (same_file(candidate, run.source_path))
            return true; // already reaches the source
        problem = (options.outdir.ends_with('/') ? options.outdir : options.outdir + "/") + base +
                  " is another file: Section 1 needs that name in the output folder for the part program";
        return false;
    }
    link = candidate.string();
    return true;
}

// A line of the file, false when it is longer than any line vorldxf begins a program with
// (nothing more is read then).
bool read_short_line(std::istream& in, std::string& line)
{
    char text[256] = {};
    in.getline(text, sizeof text);
    if (in.fail() && !in.eof())
        return false;
    line = text;
    if (line.ends_with('\r'))
        line.pop_back();
    return true;
}

// vorldxf replaces the part program it writes: a file of that name that it did not make from
// this drawing is the user's and stays.
bool program_is_replaceable(const fs::path& program, const std::string& drawing, const std::string& shown,
                            std::string& problem)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(program, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    const bool ours = program_made_from(program, drawing);
    if (!ours)
        problem =
            shown + " was not made from " + drawing + " and is kept: choose another folder with --outdir, or remove it";
    return ours;
}

} // namespace

bool program_made_from(const std::string& program, const std::string& drawing)
{
    std::error_code error;
    if (!fs::is_regular_file(program, error))
        return false;
    std::ifstream in(program);
    std::string first, second;
    return read_short_line(in, first) && read_short_line(in, second) && made_from_drawing(first, second, drawing);
}

std::optional<PreparedRun> prepare_run(const Options& options, const std::string& own_directory,
                                       const std::string& search_path, std::string& problem)
{
    PreparedRun run;
    std::error_code error;
    const bool drawing = is_drawing(options.source);
    const std::string source_kind = drawing ? "the drawing" : "the part program";
    if (fs::is_directory(options.source, error) || !std::ifstream(options.source).is_open()) {
        problem = "cannot open " + source_kind + " " + options.source;
        return std::nullopt;
    }
    run.source_path = fs::absolute(options.source).lexically_normal().string();
    run.source_folder_path = fs::canonical(folder_or_current(folder_of(options.source)), error).string();

    std::string output_folder = folder_or_current(options.outdir.empty() ? folder_of(options.source) : options.outdir);
    if (!options.outdir.empty()) {
        fs::create_directories(output_folder, error);
        if (error) {
            problem = "cannot make the output folder " + options.outdir + ": " + error.message();
            return std::nullopt;
        }
    }
    if (!fs::is_directory(output_folder, error) || ::access(output_folder.c_str(), W_OK | X_OK) != 0) {
        problem = "cannot write in " + output_folder +
                  (options.outdir.empty() ? " (choose another folder with --outdir)" : "");
        return std::nullopt;
    }
    run.output_path = fs::canonical(output_folder, error).string();

    // vorldxf runs in the output folder and writes the part program there, so no link is needed.
    std::string source_argument, link;
    if (drawing)
        source_argument = reached_from(run.output_path, run.source_folder_path, file_of(options.source));
    else if (!choose_section1_source(options, run, source_argument, link, problem))
        return std::nullopt;
    run.plan = make_plan(options, source_argument, link);

    for (const Stage& stage : run.plan.stages) {
        std::vector<std::string> written = stage.outputs;
        written.push_back(stage.listing);
        for (const std::string& name : written) {
            // While Section 1 runs, its name for the source is a link in the output folder.
            const bool is_link = stage.kind == StageKind::section1 && !link.empty() && name == file_of(link);
            if (is_link || same_file(fs::path(run.output_path) / name, run.source_path)) {
                problem =
                    stage.program + " would write " + run.plan.display_prefix + name + ", " + source_kind + " itself";
                return std::nullopt;
            }
        }
        std::string path = find_program(stage.program, own_directory, search_path);
        if (path.empty()) {
            problem = "cannot find the program " + stage.program + " (looked beside vorl" +
                      (own_directory.empty() ? "" : " in " + own_directory) + " and along $PATH)";
            return std::nullopt;
        }
        run.programs[stage.program] = path;
    }
    if (drawing && !program_is_replaceable(fs::path(run.output_path) / run.plan.names.source, file_of(options.source),
                                           run.plan.display_prefix + run.plan.names.source, problem))
        return std::nullopt;
    // A job too big for one program is written as PART-1.src, PART-2.src ...: each of those names
    // that is taken must be a program made from this drawing.
    if (drawing && is_job(options))
        for (const fs::directory_entry& entry : fs::directory_iterator(run.output_path, error)) {
            const std::string name = entry.path().filename().string();
            if (is_job_part(run.plan.names, name) &&
                !program_is_replaceable(entry.path(), file_of(options.source), run.plan.display_prefix + name, problem))
                return std::nullopt;
        }
    return run;
}

} // namespace vorl::driver
