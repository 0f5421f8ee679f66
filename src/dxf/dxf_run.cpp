// One run of vorldxf: the drawing read, its statements made, checked against what Section 1
// holds, and written whole or not at all.
#include "dxf_run.h"

#include "canon_capacity.h"
#include "chain.h"
#include "contour.h"
#include "drawing_reader.h"
#include "file_names.h"
#include "geometry.h"
#include "job.h"
#include "job_list.h"
#include "job_split.h"
#include "names.h"
#include "output_file.h"
#include "statement_writer.h"

#include <cstdio>
#include <set>

namespace vorl::dxf {

namespace {

// Only '/' separates directories here: out/PART.dxf gives PART.dxf, and a path without a slash
// comes back whole.
std::string file_part(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the ASCII letters a to z change, whatever the locale; other bytes, such as those of
// accented letters, stay as they are.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The result is the run's status, so that a caller can report and leave in one statement.
int fail(std::ostream& err, const std::string& message)
{
    err << "vorldxf: " << message << '\n';
    return 1;
}

// Each warning once, in the order first met: one entity can be met by two steps of the reading.
void warn(std::ostream& err, const std::vector<std::string>& warnings, std::set<std::string>& said)
{
    // insert tells whether the text is new to the set. The caller keeps one set for the warnings
    // of the reading and of the geometry, so a text met in both is written once.
    for (const std::string& w : warnings)
        if (said.insert(w).second)
            err << "vorldxf: warning: " << w << '\n';
}

// `path` up to the first dot of its file name, then `extension`: PART.regions for PART.src.
std::string beside(const std::string& path, const std::string& extension)
{
    // The search for the dot starts after the last slash, so a dot in a directory name does not
    // count: out.d/PART.v2.src gives out.d/PART.regions.
    const std::size_t name_at = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    // Without a dot find returns npos and the whole path is kept: PART gives PART.regions.
    return path.substr(0, path.find('.', name_at)) + extension;
}

// The list of parts an earlier run left goes before anything is written: no list names parts
// that this run did not write. A file of that name that is no such list stays.
void forget_earlier_parts(const std::string& list)
{
    // Both are only filled for the call; what counts is whether the file reads as a job list.
    std::vector<std::string> parts;
    std::string problem;
    if (read_job_list(list, parts, problem))
        std::remove(list.c_str());
}

// A job too big for one part program, as several: cut where the parts fit, planned again with
// the names it began with, each part written whole with its own regions, then the job's regions
// and last the list, which names only parts written whole.
int write_parts(const Options& o, const Geometry& g, const std::vector<Statement>& header, const JobResult& whole,
                const NameBook& names_before, const std::string& too_big, std::ostream& out, std::ostream& err)
{
    // The split works on the job as first planned, and its part starts go into the second planning
    // below.
    const JobSplit split = split_job(g.statements, whole.statements, whole.units);
    if (!split.fault.empty())
        return fail(err, o.input + ": " + split.fault);
    // The starts leave out the first part: three of them make four parts.
    if (split.part_starts.size() + 1 > most_job_parts)
        return fail(err, o.input + ": the job needs " + std::to_string(split.part_starts.size() + 1) +
                             " part programs, more than " + std::to_string(most_job_parts) +
                             ": take fewer entities (--layer) or simplify the drawing");
    // A copy taken before the first planning. With the book that planning used, the second would
    // find its names already taken.
    NameBook names = names_before;
    const JobResult job = plan_job(g, o.layer, o.job_options, names, split.part_starts);
    if (!job.fault.empty())
        return fail(err, o.input + ": " + job.fault);
    // The number of parts comes from the second plan, whose parts and part_regions index its own
    // statements and regions.
    const std::size_t parts = job.parts.size();
    const std::string list = beside(o.output, ".job");
    // An output named PART.job would itself be the list's name. This is refused before any file is
    // touched.
    if (list == o.output || same_file(list, o.input))
        return fail(err, "the job list '" + list + "' would replace '" + (list == o.output ? o.output : o.input) +
                             "': give the program another name");
    // Every part is built and checked in memory first, so a fault in the last one leaves no
    // earlier part on disk.
    std::vector<std::string> files, texts(parts), shown;
    for (std::size_t k = 0; k < parts; ++k) {
        // A part runs to the start of the next, the last to the end: starts 0 and 40 of 70
        // statements give 0 to 39 and 40 to 69.
        const std::size_t begin = job.parts[k], end = k + 1 < parts ? job.parts[k + 1] : job.statements.size();
        const std::vector<Statement> body(job.statements.begin() + static_cast<std::ptrdiff_t>(begin),
                                          job.statements.begin() + static_cast<std::ptrdiff_t>(end));
        // Each part must run by itself, so it gets the header, the definitions its body uses, its
        // statements and its own FIN.
        std::vector<Statement> program = header;
        const std::vector<Statement> used = geometry_used(g.statements, body);
        program.insert(program.end(), used.begin(), used.end());
        program.push_back({"REM/ PART " + std::to_string(k + 1) + " OF " + std::to_string(parts) +
                               ": THE JOB IS TOO BIG FOR ONE PROGRAM",
                           true});
        program.insert(program.end(), body.begin(), body.end());
        program.push_back({"FIN"});
        const std::string file = part_file_name(o.output, k + 1);
        // Checked on the finished program, since the header, the geometry, the REM line and FIN
        // take room beside the body.
        if (const std::string why = capacity_fault(program); !why.empty())
            return fail(err, o.input + ": part " + std::to_string(k + 1) + ": " + why);
        if (const std::string why = statements_text(program, texts[k]); !why.empty())
            return fail(err, why);
        // Neither the part nor its regions file may be the drawing that was read.
        for (const std::string& name : {file, beside(file, ".regions")})
            if (same_file(name, o.input))
                return fail(err, "the part '" + name + "' would replace the drawing '" + o.input +
                                     "': give the program another name");
        files.push_back(file);
        // The list and the message give the file name without its directory.
        shown.push_back(file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1));
    }
    std::string problem;
    // From here on files change. The old list goes first, so a write that fails below does not
    // leave it naming a mixture of old and new parts.
    forget_earlier_parts(list);
    for (std::size_t k = 0; k < parts; ++k) {
        if (!write_output_file(files[k], texts[k], problem))
            return fail(err, problem);
        // part_regions holds the index of each part's first region; as with the statements, the
        // last part takes the rest.
        const auto first = job.regions.begin() + static_cast<std::ptrdiff_t>(job.part_regions[k]);
        const auto last = k + 1 < parts ? job.regions.begin() + static_cast<std::ptrdiff_t>(job.part_regions[k + 1])
                                        : job.regions.end();
        const std::string regions = beside(files[k], ".regions");
        if (!write_output_file(regions, regions_text(o.job_options.top, {first, last}), problem))
            return fail(err, regions + ": " + problem);
    }
    const std::string regions = beside(o.output, ".regions");
    if (!write_output_file(regions, regions_text(o.job_options.top, job.regions), problem))
        return fail(err, regions + ": " + problem);
    // Reached only when every part and regions file has been written.
    if (!write_output_file(list, job_list_text(shown), problem))
        return fail(err, list + ": " + problem);
    std::string named;
    for (const std::string& name : shown)
        named += " " + name;
    // One part is possible: with only the geometry it uses, a job can fit where the program with
    // the whole drawing's geometry did not.
    out << "vorldxf: the job does not fit one part program (" << too_big << "): wrote " << parts
        << (parts == 1 ? " part program with the geometry it uses," : " part programs to run in turn,") << named
        << ", listed in " << list << "\n";
    return 0;
}

} // namespace

// Returns 0 when all is written and 1 after the first fault. Names are taken in the order
// geometry, contour, job from one book, so later steps cannot reuse a name of an earlier one. No
// file is changed before the statements are made, measured and turned into text.
int run_dxf(const Options& o, std::ostream& out, std::ostream& err)
{
    // No output name and "-" both mean standard output, where no file name can clash.
    const bool to_standard_output = o.output.empty() || o.output == "-";
    if (!to_standard_output && same_file(o.output, o.input))
        return fail(err, "the output '" + o.output + "' would replace the drawing '" + o.input + "'");
    // What a job cuts goes beside its program: PART.regions for PART.src.
    const std::string regions = beside(o.output, ".regions");
    // The names are equal when the output itself ends in .regions, as PART.regions; the program
    // would then be overwritten by its own regions.
    if (o.job && !to_standard_output && (regions == o.output || same_file(regions, o.input)))
        return fail(err, "the regions file '" + regions + "' would replace '" +
                             (regions == o.output ? o.output : o.input) + "': give the program another name");
    NameBook names;
    if (!o.names.empty())
        if (const std::string why = names.choose(o.names); !why.empty())
            return fail(err, "--names: " + why);
    const Drawing drawing = read_drawing(o.input, o.layer);
    if (!drawing.fault.empty())
        return fail(err, drawing.fault);
    // Shared by both calls of warn, so the geometry does not repeat a warning of the reading.
    std::set<std::string> said;
    warn(err, drawing.warnings, said);
    if (drawing.entities.empty())
        return fail(err, o.input + ": no geometry" + (o.layer.empty() ? " in the drawing" : " on layer " + o.layer));
    Geometry g = define_geometry(drawing, names);
    // Warnings come out before the fault is looked at, as they may help to explain it.
    warn(err, g.warnings, said);
    if (!g.fault.empty())
        return fail(err, o.input + ": " + g.fault);
    std::vector<Statement> statements;
    std::vector<JobRegion> job_regions;
    // At most 60 characters of the file name go into the PNO and REM lines.
    const std::string drawing_name = upper(file_part(o.input)).substr(0, 60);
    if (o.program)
        statements.push_back({"PNO/ " + drawing_name, true});
    statements.push_back({"REM/ GEOMETRY OF " + drawing_name, true});
    // Kept before the geometry is added: if the job is split, each part starts with this and adds
    // only the definitions it needs.
    const std::vector<Statement> header = statements;
    statements.insert(statements.end(), g.statements.begin(), g.statements.end());
    if (o.profile) {
        Chain chain;
        if (const std::string why = find_chain(g, o.profile_layer, chain); !why.empty())
            return fail(err, o.input + ": " + why);
        // The options are const, so the layer of the profile is set in a copy.
        ContourOptions c = o.contour;
        c.layer = o.profile_layer;
        ContourResult contour = plan_contour(g, chain, c, names);
        if (!contour.fault.empty())
            return fail(err, o.input + ": " + contour.fault);
        statements.insert(statements.end(), contour.statements.begin(), contour.statements.end());
    }
    // Taken after the geometry and the contour but before the job, so a second planning starts
    // from the same names as the first.
    const NameBook names_before = names;
    JobResult job;
    if (o.job) {
        job = plan_job(g, o.layer, o.job_options, names);
        if (!job.fault.empty())
            return fail(err, o.input + ": " + job.fault);
        statements.insert(statements.end(), job.statements.begin(), job.statements.end());
        job_regions = job.regions;
    }
    // Added before the program is measured, so that FIN counts too.
    if (o.program)
        statements.push_back({"FIN"});
    // Splitting needs whole programs and a file name to derive the part names from; without these
    // a job that is too big is a fault.
    if (const CanonNeed need = canon_need(statements); !capacity_fault(need).empty()) {
        // A whole program of a job that does not fit becomes several.
        if (o.job && o.program && !to_standard_output)
            return write_parts(o, g, header, job, names_before,
                               "it needs " + std::to_string(need.words) + " canon words and " +
                                   std::to_string(need.statements) + " statements, one holds " +
                                   std::to_string(canon_room()) + " and " + std::to_string(most_statements),
                               out, err);
        return fail(err, o.input + ": " + capacity_fault(need) +
                             (o.job ? "; a job is made into several part programs with --program and --output" : ""));
    }
    // The text is complete before anything is written, so a statement that cannot be written out
    // leaves the output untouched.
    std::string text;
    if (const std::string why = statements_text(statements, text); !why.empty())
        return fail(err, why);
    if (to_standard_output) {
        out << text;
        // Buffered text may fail only when it is flushed; without this the test below could miss
        // the failure. A job sent to standard output gets no regions file.
        out.flush();
        if (!out)
            return fail(err, "the statements could not be written");
        return 0;
    }
    std::string problem;
    // This job fits one program, so a list left by an earlier, split run must go too.
    if (o.job)
        forget_earlier_parts(beside(o.output, ".job"));
    if (!write_output_file(o.output, text, problem))
        return fail(err, problem);
    if (o.job) {
        if (!write_output_file(regions, regions_text(o.job_options.top, job_regions), problem))
            return fail(err, regions + ": " + problem);
    }
    return 0;
}

} // namespace vorl::dxf
