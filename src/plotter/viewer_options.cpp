// The viewer's options: /FT fits the part, /GE and /CU read the canon and the cutters beside the CL file.
#include "viewer.h"

#include "file_names.h"
#include "video_kit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace vorl::plot {

namespace {

// The report's recommendation fits the x extent into 8.9 and the y extent into 7.0 plot units;
// the fit takes the smaller and leaves 5 % more room.
constexpr Real fit_x = 8.9f;
constexpr Real fit_y = 7.0f;
constexpr Real fit_margin = 0.95f;
constexpr Real smallest_extent = 0.0001f;
// The records read for the extents, at most.
constexpr long most_records = 10'000'000;

} // namespace

std::optional<ViewerOption> viewer_option(std::string_view name)
{
    if (name == "/FT")
        return ViewerOption::fit;
    if (name == "/GE")
        return ViewerOption::geometry;
    if (name == "/CU")
        return ViewerOption::cutter_band;
    return std::nullopt;
}

bool take_viewer_option(PlotOptions& o, ViewerOption option, std::string_view text)
{
    const std::string_view value = text.substr(std::min<std::size_t>(3, text.size()));
    const bool none = value.empty() || value == ".";
    switch (option) {
    case ViewerOption::fit:
        o.fit = o.fit || none;
        return none;
    case ViewerOption::geometry:
        o.geometry = o.geometry || none;
        return none;
    case ViewerOption::cutter_band: {
        if (none) {
            o.cutter_band = true;
            o.cutter_diameter = 0.0f;
            return true;
        }
        const std::optional<Real> d = read_real_field(value, 12, 5);
        if (!d || !(*d > 0.0f))
            return false;
        o.cutter_band = true;
        o.cutter_diameter = *d;
        return true;
    }
    }
    return false;
}

std::optional<Extents> part_extents(const std::string& cl_file_name)
{
    RecordReader file;
    if (!file.open(cl_file_name))
        return std::nullopt;
    Extents e;
    cl::ClRecord r;
    for (long count = 0; count < most_records; ++count) {
        const cl::ClReadStatus status = cl::read_cl_record(file, r);
        if (status == cl::ClReadStatus::refused)
            continue;
        if (status != cl::ClReadStatus::ok || (r.type == cl::type_post && r.subtype == cl::subtype_fin))
            break;
        // As the plot takes them: motion points widen the extents, start points do not.
        if (r.type != cl::type_motion || r.subtype == cl::subtype_from || r.n <= 5)
            continue;
        for (int i = 0; i < (r.n / 2) / 3; ++i)
            for (int k = 0; k < 3; ++k) {
                const Real v = r.real(3 * i + k + 1);
                if (!std::isfinite(v))
                    continue;
                e.smallest[static_cast<std::size_t>(k)] = std::min(e.smallest[static_cast<std::size_t>(k)], v);
                e.largest[static_cast<std::size_t>(k)] = std::max(e.largest[static_cast<std::size_t>(k)], v);
            }
    }
    return e;
}

void fit_options(PlotOptions& o, const Extents& e)
{
    const Real dx = std::fabs(e.largest[0] - e.smallest[0]);
    const Real dy = std::fabs(e.largest[1] - e.smallest[1]);
    Real scale = std::numeric_limits<Real>::infinity();
    if (dx > smallest_extent)
        scale = fit_x / dx;
    if (dy > smallest_extent)
        scale = std::min(scale, fit_y / dy);
    scale = std::isfinite(scale) ? scale * fit_margin : 1.0f;
    o.scales = {scale, scale, scale};
    for (std::size_t i = 0; i < 3; ++i)
        o.position[i] = (e.smallest[i] + e.largest[i]) / 2.0f;
    o.given = true;
}

void prepare_viewer(Plotter& p, const std::string& cl_file_name)
{
    PlotOptions& o = p.state.options;
    p.viewer = std::make_shared<ViewerData>();
    ViewerData& v = *p.viewer;
    v.cl_file_name = cl_file_name;
    p.surface.set_caption("ORBISCO - " + cl_file_name);
    if (o.fit)
        if (const auto extents = part_extents(cl_file_name))
            fit_options(o, *extents);
    if (o.geometry) {
        const std::string canon_file = derive_name(cl_file_name, "CAN");
        std::string message;
        v.geometry = geometry_of_canon_file(canon_file, message);
        if (!message.empty())
            p.out << " GEOMETRY NOT DRAWN: " << canon_file << " (" << message << ")\n";
    }
    if (o.cutter_band && o.cutter_diameter > 0.0f) {
        v.band = true;
    } else if (o.cutter_band) {
        const std::string program_file = derive_name(cl_file_name, "PRO");
        std::string message;
        v.cutters = cutters_of_program_file(program_file, message);
        v.band = !v.cutters.empty();
        if (!message.empty())
            p.out << " CUTTER BAND NOT DRAWN: " << program_file << " (" << message << ")\n";
    }
    p.screen.on_mode_set = [&p] { draw_viewer_layers(p); };
}

void draw_viewer_layers(Plotter& p)
{
    if (p.viewer && !p.viewer->geometry.empty())
        draw_geometry(p.screen, p.state.plot_matrix, p.viewer->geometry);
}

void band_for_segment(Plotter& p, const Vec3& from, const Vec3& to)
{
    if (!p.viewer || !p.viewer->band)
        return;
    const PlotOptions& o = p.state.options;
    const Real diameter = o.cutter_diameter > 0.0f ? o.cutter_diameter : cutter_at(p.viewer->cutters, p.state.area.isn).diameter;
    draw_band_segment(p.screen, p.state.plot_matrix, from, to, diameter);
}

void show_title(Plotter& p, const std::string& title)
{
    if (p.viewer)
        p.surface.set_caption("ORBISCO - " + p.viewer->cl_file_name + " - " + title);
}

} // namespace vorl::plot
