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
#include "names.h"
#include "output_file.h"
#include "statement_writer.h"

#include <set>

namespace vorl::dxf {

namespace {

std::string file_part(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int fail(std::ostream& err, const std::string& message)
{
    err << "vorldxf: " << message << '\n';
    return 1;
}

// Each warning once, in the order first met: one entity can be met by two steps of the reading.
void warn(std::ostream& err, const std::vector<std::string>& warnings, std::set<std::string>& said)
{
    for (const std::string& w : warnings)
        if (said.insert(w).second)
            err << "vorldxf: warning: " << w << '\n';
}

} // namespace

int run_dxf(const Options& o, std::ostream& out, std::ostream& err)
{
    const bool to_standard_output = o.output.empty() || o.output == "-";
    if (!to_standard_output && same_file(o.output, o.input))
        return fail(err, "the output '" + o.output + "' would replace the drawing '" + o.input + "'");
    // What a job cuts goes beside its program: PART.regions for PART.src.
    const std::size_t name_at = o.output.rfind('/') == std::string::npos ? 0 : o.output.rfind('/') + 1;
    const std::string regions = o.output.substr(0, o.output.find('.', name_at)) + ".regions";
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
    std::set<std::string> said;
    warn(err, drawing.warnings, said);
    if (drawing.entities.empty())
        return fail(err, o.input + ": no geometry" + (o.layer.empty() ? " in the drawing" : " on layer " + o.layer));
    Geometry g = define_geometry(drawing, names);
    warn(err, g.warnings, said);
    if (!g.fault.empty())
        return fail(err, o.input + ": " + g.fault);
    std::vector<Statement> statements;
    std::vector<JobRegion> job_regions;
    const std::string drawing_name = upper(file_part(o.input)).substr(0, 60);
    if (o.program)
        statements.push_back({"PNO/ " + drawing_name, true});
    statements.push_back({"REM/ GEOMETRY OF " + drawing_name, true});
    statements.insert(statements.end(), g.statements.begin(), g.statements.end());
    if (o.profile) {
        Chain chain;
        if (const std::string why = find_chain(g, o.profile_layer, chain); !why.empty())
            return fail(err, o.input + ": " + why);
        ContourOptions c = o.contour;
        c.layer = o.profile_layer;
        ContourResult contour = plan_contour(g, chain, c, names);
        if (!contour.fault.empty())
            return fail(err, o.input + ": " + contour.fault);
        statements.insert(statements.end(), contour.statements.begin(), contour.statements.end());
    }
    if (o.job) {
        JobResult job = plan_job(g, o.layer, o.job_options, names);
        if (!job.fault.empty())
            return fail(err, o.input + ": " + job.fault);
        statements.insert(statements.end(), job.statements.begin(), job.statements.end());
        job_regions = std::move(job.regions);
    }
    if (o.program)
        statements.push_back({"FIN"});
    if (const std::string why = capacity_fault(statements); !why.empty())
        return fail(err, o.input + ": " + why);
    std::string text;
    if (const std::string why = statements_text(statements, text); !why.empty())
        return fail(err, why);
    if (to_standard_output) {
        out << text;
        out.flush();
        if (!out)
            return fail(err, "the statements could not be written");
        return 0;
    }
    std::string problem;
    if (!write_output_file(o.output, text, problem))
        return fail(err, problem);
    if (o.job) {
        if (!write_output_file(regions, regions_text(o.job_options.top, job_regions), problem))
            return fail(err, regions + ": " + problem);
    }
    return 0;
}

} // namespace vorl::dxf
