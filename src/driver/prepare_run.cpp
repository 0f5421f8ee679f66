// Before the first stage: the source, the output folder and its link to the source, the programs.
#include "prepare_run.h"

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

// Section 1 writes its files beside the name it is given. For them to land in another folder it
// is given the source through a name in that folder: a symbolic link that lives while it runs.
// It still runs in the source's folder, so the GET files beside the source are found.
bool choose_section1_source(const Options& options, PreparedRun& run, std::string& section1_source, std::string& link,
                            std::string& problem)
{
    const std::string base = file_of(options.source);
    const fs::path output = run.output_path, source_folder = run.source_folder_path;
    if (same_file(output, source_folder)) {
        section1_source = base;
        return true;
    }
    // The name shows in Section 1's listing: the shorter of the relative and the absolute one.
    std::error_code error;
    fs::path relative = fs::relative(output, source_folder, error);
    if (error || relative.empty() || relative.string().size() > output.string().size())
        relative = output;
    section1_source = (relative / base).string();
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

} // namespace

std::optional<PreparedRun> prepare_run(const Options& options, const std::string& own_directory,
                                       const std::string& search_path, std::string& problem)
{
    PreparedRun run;
    std::error_code error;
    if (fs::is_directory(options.source, error) || !std::ifstream(options.source).is_open()) {
        problem = "cannot open the part program " + options.source;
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

    std::string section1_source, link;
    if (!choose_section1_source(options, run, section1_source, link, problem))
        return std::nullopt;
    run.plan = make_plan(options, section1_source, link);

    for (const Stage& stage : run.plan.stages) {
        std::vector<std::string> written = stage.outputs;
        written.push_back(stage.listing);
        for (const std::string& name : written) {
            if (same_file(fs::path(run.output_path) / name, run.source_path)) {
                problem =
                    stage.program + " would write " + run.plan.display_prefix + name + ", the part program itself";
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
    return run;
}

} // namespace vorl::driver
