// The viewer's options: /FT fits the part, /GE and /CU read the canon and the cutters beside the CL file.
#include "viewer.h"

#include "file_names.h"
#include "video_kit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace vorl::plot {

namespace {

// The report's recommendation fits the x extent into 8.9 and the y extent into 7.0 plot units;
// the fit takes the smaller and leaves 5 % more room.
constexpr double fit_x = 8.9;
constexpr double fit_y = 7.0;
constexpr double fit_margin = 0.95;
constexpr double smallest_extent = 0.0001;
// The records read for the extents, at most.
constexpr long most_records = 10'000'000;

// The cutter's diameter for a record of the ISN: /CUd's, or the program's CUTR in force.
Real diameter_for(const Plotter& p, int isn)
{
    const Real given = p.state.options.cutter_diameter;
    return given > 0.0f ? given : cutter_at(p.viewer->cutters, isn).diameter;
}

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

// The value is what follows the three characters of the name: "/CU0.5" hands "0.5" to
// read_real_field, while "/CU" and "/CU." give none. False refuses the text and leaves the options
// unchanged, so an earlier good /FT or /GE stays on.
bool take_viewer_option(PlotOptions& o, ViewerOption option, std::string_view text)
{
    // substr throws when it starts past the end, so a shorter text is cut at its own length.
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
            // Zero means that no diameter was given and sends prepare_viewer to the program file;
            // a bare /CU thus also drops a diameter given before it.
            o.cutter_diameter = 0.0f;
            return true;
        }
        const std::optional<Real> d = read_real_field(value, 12, 5);
        // The negated test refuses a NaN too, which "<= 0" would let through.
        if (!d || !(*d > 0.0f))
            return false;
        o.cutter_band = true;
        o.cutter_diameter = *d;
        return true;
    }
    }
    return false;
}

std::optional<Extents> part_extents(const std::string& cl_file_name, const std::function<Real(int)>& band_radius)
{
    RecordReader file;
    if (is_special_file(cl_file_name) || !file.open(cl_file_name))
        return std::nullopt;
    Extents e;
    auto take = [&e](Real x, Real y, Real z) {
        const Vec3 v{x, y, z};
        for (std::size_t k = 0; k < 3; ++k) {
            if (!std::isfinite(v[k]))
                continue;
            e.smallest[k] = std::min(e.smallest[k], v[k]);
            e.largest[k] = std::max(e.largest[k], v[k]);
        }
    };
    // The band as the plot draws it: along the feed moves, from the point before each.
    Vec3 previous{};
    bool rapid = false;
    cl::ClRecord r;
    for (long count = 0; count < most_records; ++count) {
        const cl::ClReadStatus status = cl::read_cl_record(file, r);
        if (status == cl::ClReadStatus::refused)
            continue;
        if (status != cl::ClReadStatus::ok || (r.type == cl::type_post && r.subtype == cl::subtype_fin))
            break;
        if (r.type == cl::type_post && r.subtype == cl::subtype_dashed)
            rapid = true;
        if (r.type != cl::type_motion || r.n <= 5)
            continue;
        if (r.subtype == cl::subtype_from) {
            // As the plot takes them: start points do not widen the extents.
            previous = {r.real(1), r.real(2), r.real(3)};
            continue;
        }
        const Real radius = band_radius ? band_radius(r.isn) : 0.0f;
        for (int i = 0; i < (r.n / 2) / 3; ++i) {
            const Vec3 point{r.real(3 * i + 1), r.real(3 * i + 2), r.real(3 * i + 3)};
            take(point[0], point[1], point[2]);
            if (radius > 0.0f && !rapid)
                for (const Vec3& c : {previous, point}) {
                    take(c[0] - radius, c[1] - radius, c[2]);
                    take(c[0] + radius, c[1] + radius, c[2]);
                }
            previous = point;
            rapid = false;
        }
    }
    return e;
}

double pixel_aspect(const Viewport& viewport)
{
    const double across = static_cast<double>(viewport.matrix.rotation[0]) * static_cast<double>(window_scale_x);
    const double down = static_cast<double>(viewport.matrix.rotation[4]) * static_cast<double>(window_scale_y);
    return std::fabs(across / down);
}

void fit_options(PlotOptions& o, const Extents& e, double aspect)
{
    // In double, rounded once: the scale that fits x, and the one that fits y once its row is
    // multiplied by the aspect.
    const double dx = std::fabs(static_cast<double>(e.largest[0]) - static_cast<double>(e.smallest[0]));
    const double dy = std::fabs(static_cast<double>(e.largest[1]) - static_cast<double>(e.smallest[1]));
    double scale = std::numeric_limits<double>::infinity();
    if (dx > smallest_extent)
        scale = fit_x / dx;
    if (dy > smallest_extent)
        scale = std::min(scale, fit_y / (dy * aspect));
    const Real fitted = std::isfinite(scale) ? static_cast<Real>(scale * fit_margin) : 1.0f;
    o.scales = {fitted, fitted, fitted};
    o.y_factor = static_cast<Real>(aspect);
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
    if (o.fit) {
        // With the band, the fit takes it in, so that it is not cut at the picture's edge.
        std::function<Real(int)> radius;
        if (v.band)
            radius = [&p](int isn) { return diameter_for(p, isn) / 2.0f; };
        if (const auto extents = part_extents(cl_file_name, radius))
            fit_options(o, *extents, pixel_aspect(p.screen.viewport()));
    }
    p.screen.on_mode_set = [&p] {
        if (p.viewer)
            p.viewer->band_circles.forget();
        draw_viewer_layers(p);
    };
}

void draw_viewer_layers(Plotter& p)
{
    if (p.viewer && !p.viewer->geometry.empty())
        draw_geometry(p.screen, p.state.plot_matrix, p.viewer->geometry);
}

void band_for_segment(Plotter& p, const Vec3& from, const Vec3& to, bool rapid)
{
    if (!p.viewer || !p.viewer->band)
        return;
    // The band is what the cutter cuts: a rapid through the air keeps its dashed line alone. Its
    // dashes write the background over the band, so the next circle is drawn whole again.
    if (rapid) {
        p.viewer->band_circles.forget();
        return;
    }
    p.viewer->band_circles.draw_segment(p.screen, p.state.plot_matrix, from, to, diameter_for(p, p.state.area.isn));
}

void show_title(Plotter& p, const std::string& title)
{
    if (p.viewer)
        p.surface.set_caption("ORBISCO - " + p.viewer->cl_file_name + " - " + title);
}

} // namespace vorl::plot
