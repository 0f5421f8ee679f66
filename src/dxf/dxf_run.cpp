#include "dxf_run.h"

#include "chain.h"
#include "contour.h"
#include "drawing_reader.h"
#include "file_names.h"
#include "geometry.h"
#include "job.h"
#include "names.h"
#include "statement_writer.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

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

// Written beside the target and renamed at the end, so a failed run leaves no output file and
// an old one is replaced only by a whole new one.
bool write_file(const std::string& target, const std::vector<Statement>& statements, std::string& why)
{
    const std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
    std::ofstream file(temporary, std::ios::trunc);
    if (!file) {
        why = "cannot write '" + target + "'";
        return false;
    }
    std::string too_long;
    const bool written = write_statements(file, statements, too_long);
    file.close();
    if (!written || !file) {
        std::remove(temporary.c_str());
        why = written ? "cannot write '" + target + "'" : "a statement longer than 256 characters: " + too_long;
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        why = "cannot write '" + target + "'";
        return false;
    }
    return true;
}

} // namespace

int run_dxf(const Options& o, std::ostream& out, std::ostream& err)
{
    if (!o.output.empty() && same_file(o.output, o.input))
        return fail(err, "the output '" + o.output + "' would replace the drawing '" + o.input + "'");
    NameBook names;
    if (!o.names.empty())
        if (const std::string why = names.choose(o.names); !why.empty())
            return fail(err, "--names: " + why);
    ReadResult read = read_drawing(o.input, o.layer);
    if (!read.ok)
        return fail(err, read.message);
    for (const std::string& w : read.drawing.warnings)
        err << "vorldxf: warning: " << w << '\n';
    if (read.drawing.entities.empty())
        return fail(err, o.input + ": no geometry" + (o.layer.empty() ? " in the drawing" : " on layer " + o.layer));
    Geometry g = define_geometry(read.drawing, names);
    for (const std::string& w : g.warnings)
        err << "vorldxf: warning: " << w << '\n';
    if (!g.fault.empty())
        return fail(err, o.input + ": " + g.fault);
    std::vector<Statement> statements;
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
    }
    if (o.program)
        statements.push_back({"FIN"});
    if (o.output.empty() || o.output == "-") {
        std::string too_long;
        if (!write_statements(out, statements, too_long))
            return fail(err, "a statement longer than 256 characters: " + too_long);
        out.flush();
        if (!out)
            return fail(err, "the statements could not be written");
        return 0;
    }
    std::string why;
    if (!write_file(o.output, statements, why))
        return fail(err, why);
    return 0;
}

} // namespace vorl::dxf
