// Reading the CL records of one plot: the ISN window, plot commands, cycles, start and motion points.
#include "plotter.h"

#include "video_kit.h"
#include "viewer.h"

#include <algorithm>
#include <cmath>

namespace vorl::plot {

namespace {

// Minor word indices of the cycle record and the mark each gives (its cycle type).
struct CycleMark {
    int minor;
    int type;
};
constexpr std::array<CycleMark, 5> cycle_marks{{
    {code::vocabulary_index(code::cycle_drill), 2},       // diamond
    {code::vocabulary_index(code::cycle_bore), 3},        // rectangle
    {code::vocabulary_index(code::cycle_tap), 4},         // triangle
    {code::vocabulary_index(code::cycle_counterbore), 5}, // octagon
    {code::vocabulary_index(code::cycle_peck), 15},       // hourglass
}};

// A REAL as a 16-bit integer the way a truncating conversion gives it, bounded to the word.
int truncated_word(Real value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -32768.0f, 32767.0f));
}

void take_isn(PlotState& s, int isn)
{
    if (isn > s.isn.highest_seen)
        s.isn.highest_seen = isn;
    s.draw = !s.switched_off && isn >= s.isn.minimum && isn <= s.isn.maximum;
    if (s.isn.first_seen == 0)
        s.isn.first_seen = isn;
}

void cycle_command(Plotter& p)
{
    PlotState& s = p.state;
    const cl::ClRecord& r = s.area;
    if (r.n <= 0 || !r.slot_is_minor(1)) {
        p.errors.report_error(msg::cycle_parameters_missing);
        return;
    }
    s.cycle_type = 0;
    for (const CycleMark& mark : cycle_marks)
        if (mark.minor == r.slot_minor(1))
            s.cycle_type = mark.type;
}

void plot_command(Plotter& p)
{
    PlotState& s = p.state;
    const cl::ClRecord& r = s.area;
    if (r.n == 2 && !r.slot_is_minor(1)) {
        p.screen.request_colour(truncated_word(r.real(1)));
    } else if (r.n == 2) {
        if (r.slot_minor(1) == cl::minor_on) {
            s.switched_off = false;
            s.draw = true;
        } else if (r.slot_minor(1) == cl::minor_off) {
            s.switched_off = true;
            s.draw = false;
        } else {
            p.errors.report_error(msg::plt_minor_word_error);
        }
    } else if (r.n == 24) {
        // Only a plot without a matrix from the command line or the menu takes the file's.
        if (s.isn.plot_count <= 0) {
            std::array<Real, 12> rows{};
            for (int k = 1; k <= 12; ++k)
                rows[static_cast<std::size_t>(k - 1)] = r.real(k);
            xf_from_canon(rows, s.plot_matrix);
        }
        s.switched_off = false;
        s.draw = true;
    } else {
        p.errors.report_error(msg::plt_parameter_error);
    }
}

void title_command(Plotter& p)
{
    // The end-of-plot report lists the titles from the parameter file.
    p.parameters.write_line("");
    const std::string title = title_text(p.state.area);
    p.parameters.write_line(" " + title);
    show_title(p, title);
}

void post_record(Plotter& p)
{
    PlotState& s = p.state;
    switch (s.area.subtype) {
    case cl::subtype_dashed:
        s.dashed_next = true;
        break;
    case cl::subtype_title:
        title_command(p);
        break;
    case cl::subtype_display_mode:
        p.screen.display_mode_command(s.area.real(1));
        break;
    case cl::subtype_cycle_off:
        s.cycle_type = 0;
        break;
    case cl::subtype_cycle:
        cycle_command(p);
        break;
    case cl::subtype_plt:
        plot_command(p);
        break;
    default:
        break;
    }
}

void start_point(Plotter& p, const Vec3& point)
{
    PlotState& s = p.state;
    if (!s.extents.first_point) {
        s.extents.smallest = point;
        s.extents.largest = point;
        s.extents.first_point = true;
    }
    s.current_point = point;
    xf_apply(s.plot_matrix, point, s.current_image);
    p.screen.move_to(s.current_image);
}

void motion_point(Plotter& p, const Vec3& point)
{
    PlotState& s = p.state;
    if (s.draw)
        band_for_segment(p, s.current_point, point, s.dashed_next);
    s.current_point = point;
    for (std::size_t i = 0; i < 3; ++i) {
        if (point[i] < s.extents.smallest[i])
            s.extents.smallest[i] = point[i];
        if (point[i] > s.extents.largest[i])
            s.extents.largest[i] = point[i];
    }
    xf_apply(s.plot_matrix, point, s.current_image);
    if (s.draw)
        p.screen.draw_to(s.current_image, s.dashed_next);
    else
        p.screen.move_to(s.current_image);
    if (s.cycle_type != 0 && s.draw && p.screen.previous().visible)
        p.screen.cycle_symbol(s.cycle_type);
    s.dashed_next = false;
}

void motion_record(Plotter& p)
{
    const cl::ClRecord& r = p.state.area;
    if (r.n <= 5) {
        p.errors.report_error(msg::linear_motion_error);
        return;
    }
    const int points = (r.n / 2) / 3;
    for (int i = 0; i < points; ++i) {
        Vec3 point{r.real(3 * i + 1), r.real(3 * i + 2), r.real(3 * i + 3)};
        if (r.subtype == cl::subtype_from) {
            // A start point is taken to 4 decimals; the rest of a pattern's points are not drawn.
            vec_round(point, 4);
            start_point(p, point);
            return;
        }
        motion_point(p, point);
    }
}

} // namespace

void plot_run(Plotter& p)
{
    PlotState& s = p.state;
    auto pause = [&p](std::string_view text) { p.pause(text); };
    for (;;) {
        const cl::ClReadStatus status = cl::cl_read_record(p.cl_file, s.area, p.errors, pause);
        if (status == cl::ClReadStatus::refused)
            continue;
        // The end of the file, or a framing that cannot be read past, ends the plot as the end
        // record would, rather than meeting the same failure again.
        const bool end_record =
            status == cl::ClReadStatus::ok && s.area.type == cl::type_post && s.area.subtype == cl::subtype_fin;
        if (status == cl::ClReadStatus::ok)
            take_isn(s, s.area.isn);
        if (status != cl::ClReadStatus::ok || end_record) {
            plot_finish(p);
            p.errors.print_summary();
            p.screen.set_single_step(false);
            return;
        }
        switch (s.area.type) {
        case cl::type_post:
            post_record(p);
            break;
        case cl::type_motion:
            p.screen.single_step_wait();
            motion_record(p);
            p.surface.show_record(s.area.isn, s.plot_matrix);
            break;
        default: // TRA, copy and index records, circles: nothing to draw
            break;
        }
    }
}

} // namespace vorl::plot
