// ORBISCO's driver: start-up and banner, the loop of plots, and the report at the end of each plot.
#include "plotter.h"

#include "clock.h"
#include "console_format.h"
#include "file_names.h"
#include "keyboard.h"
#include "platform.h"
#include "video_kit.h"
#include "viewer.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace vorl::plot {

namespace {

// Lines of the end-of-plot listing of the parameter file, at most this long.
constexpr std::size_t parameter_line_length = 80;
// The recommended scale fits the part's x extent into 8.9 and its y extent into 7.0 plot
// units, inside the 9.95 by 7.0 window.
constexpr Real fit_x = 8.9f;
constexpr Real fit_y = 7.0f;
// An x or y extent no greater than this counts as none, which keeps the divisors in
// recommendations away from 0.
constexpr Real smallest_extent = 0.0001f;

// The blanks centre each name under the banner's rule: 28 blanks before 25 characters and 29
// before 23 have the same middle. An unknown mode gives an empty string, for which print_banner
// prints no line.
std::string mode_line(int mode)
{
    using fmt::blanks;
    switch (mode) {
    case mode_cga_colour:
        return blanks(28) + "320x200 CGA Color Monitor";
    case mode_cga_mono:
        return blanks(29) + "640x200 CGA B&W Monitor";
    case mode_ega_colour:
        return blanks(28) + "640x200 EGA Color Monitor";
    case mode_ega_mono:
        return blanks(29) + "640x350 EGA B&W Monitor";
    case mode_vga_mono:
        return blanks(29) + "640x480 VGA B&W Monitor";
    default:
        return {};
    }
}

std::string three_values(const Vec3& v)
{
    return fmt::real_field(v[0], 12, 5) + fmt::real_field(v[1], 12, 5) + fmt::real_field(v[2], 12, 5);
}

// Works on the extents of the untransformed points, which motion_point gathers without the plot
// matrix, so the figures do not depend on the matrix the plot was drawn with.
void recommendations(Plotter& p)
{
    const Extents& e = p.state.extents;
    std::ostream& out = p.out;
    Vec3 translation{};
    Real scale_x = std::fabs(e.largest[0] - e.smallest[0]);
    Real scale_y = std::fabs(e.largest[1] - e.smallest[1]);
    // Written as !(a > b) so that a NaN extent is refused too. A path that is flat in x or y, such
    // as one straight cut along x, also ends here, since its scale would divide by 0.
    if (!e.first_point || !(scale_x > smallest_extent) || !(scale_y > smallest_extent)) {
        out << '\n' << fmt::blanks(10) << "**** WARNING: PLOT IS OFF WINDOW OR CANCELLED...\n\n";
        return;
    }
    // 0 - mid rather than a negation, so that a mid of 0 does not show as -0.00000.
    for (std::size_t i = 0; i < 3; ++i)
        translation[i] = 0.0f - (e.smallest[i] + e.largest[i]) / 2.0f;
    // A part 20 wide and 10 high gets 8.9 / 20 = 0.445 in x and 7 / 10 = 0.7 in y; the two are not
    // brought to one value.
    scale_x = fit_x / scale_x;
    scale_y = fit_y / scale_y;
    out << '\n' << fmt::blanks(3) << "RECOMMENDED TRANSLATION:" << three_values(translation) << '\n';
    out << '\n' << fmt::blanks(1) << "RECOMMENDED SCALE [X,Y,Z]:" << three_values(Vec3{scale_x, scale_y, 1.0f}) << '\n';
    out << '\n' << fmt::blanks(8) << "LOWER  LEFT CORNER:" << three_values(e.smallest) << '\n';
    out << '\n' << fmt::blanks(8) << "UPPER RIGHT CORNER:" << three_values(e.largest) << '\n';
    out << '\n';
}

} // namespace

Plotter::Plotter(Surface& surface_in, Keyboard& keys_in, std::ostream& out_in)
    : surface(surface_in), keys(keys_in), screen(surface_in, keys_in), out(out_in),
      end_program([](int status) { platform::end_program(status); })
{
    errors.out = &out_in;
    // The callback holds this, so the Plotter must stay at the address it was built at for as long
    // as screen can call it.
    screen.on_abort = [this] {
        print_banner(*this, true);
        out << '\n' << fmt::blanks(19) << "***** VIDEO ABORTED BY USER ACTION *****\n\n";
        end(1);
    };
}

// The report of lost output comes first because it writes to out and can turn a status of 0 into
// 1; out is then flushed before the terminal is restored.
void Plotter::end(int status)
{
    if (report_lost_output())
        status = 1;
    out.flush();
    restore_terminal();
    end_program(status);
    std::exit(status); // end_program does not come back; this keeps the promise if it did
}

// Enter alone or a single character just lets the caller go on; a longer reply is handed to the
// platform as a command line, with the text so far flushed and the terminal restored first.
void Plotter::pause(std::string_view text)
{
    out << text << '\n';
    std::string reply = keys.read_line(128);
    // Only blanks and tabs at the end go: "dir  " is cut to 3 characters and a reply of blanks to
    // none, while leading blanks still count towards the length.
    const std::size_t last = reply.find_last_not_of(" \t");
    reply.resize(last == std::string::npos ? 0 : last + 1);
    if (reply.size() >= 2) {
        out.flush();
        restore_terminal();
        platform::run_command_line(reply);
    }
}

// Headless, the pictures are the run's product and PPLOT.TEM its record of the plot matrix:
// neither may be lost without a word.
bool Plotter::report_lost_output()
{
    bool lost = false;
    if (!parameters.write_problem().empty()) {
        out << fmt::blanks(20) << "***** PLOT PARAMETER FILE " << parameter_file_name
            << " NOT WRITTEN: " << parameters.write_problem() << " *****\n";
        lost = true;
    }
    // Checked even when the parameter file has failed, so that one run can report both losses.
    if (const int pictures = surface.pictures_lost(); pictures > 0) {
        out << fmt::blanks(20) << "***** PICTURES NOT WRITTEN: " << pictures << " *****\n";
        lost = true;
    }
    return lost;
}

int Plotter::ask_key(std::string_view question)
{
    out << question;
    const int key = keys.read_key(true);
    if (key != key_enter)
        out << '\n';
    return key;
}

// run_orbisco asks for no mode line in its first banner, which comes before graphics_start; the
// banners after a plot or an abort have one.
void print_banner(Plotter& p, bool with_mode)
{
    using fmt::blanks;
    p.surface.clear_text_screen();
    std::ostream& out = p.out;
    const std::string rule(40, '=');
    out << blanks(20) << rule << '\n';
    out << blanks(30) << "VORL  Post  Processor\n";
    out << blanks(30) << "IBM  PC & COMPATIBLES\n";
    if (with_mode) {
        const std::string line = mode_line(p.screen.graphics_mode());
        if (!line.empty())
            out << line << '\n';
    }
    out << blanks(27) << "Version 3,  Modification 01\n";
    out << '\n';
    out << blanks(20) << rule << '\n';
    out << '\n';
    out << blanks(30) << "Date:" << clock::date_string() << '\n';
}

void plot_finish(Plotter& p)
{
    p.screen.axes(p.state.plot_matrix);
    p.screen.border_and_wait();
    p.errors.print_summary();
    print_banner(p, true);
    // The matrix rows and titles were written to this file as the plot went on, so it has to go
    // back to its start before it can be listed.
    p.parameters.rewind();
    while (auto line = p.parameters.read_line(parameter_line_length))
        p.out << *line << '\n';
    recommendations(p);
}

void run_orbisco(Plotter& p, const std::string& cl_file_name, const std::vector<std::string>& arguments)
{
    using fmt::blanks;
    PlotState& s = p.state;
    if (is_special_file(cl_file_name)) {
        p.out << blanks(20) << "***** CL DATA FILE " << cl_file_name << " IS NOT A PLAIN FILE *****\n";
        p.end(1);
    }
    if (!p.cl_file.open(cl_file_name)) {
        p.out << blanks(20) << "***** UNABLE TO OPEN CL  DATA FILE *****\n";
        p.end(1);
    }
    // "ORBISCO PPLOT.TEM" or "ORBISCO PPLOT1.PNG": the CL data file is one of the outputs.
    std::string replaced = p.surface.protect_input(cl_file_name);
    // A match here replaces whatever name protect_input gave, so the message then names the
    // parameter file. Both tests must stay ahead of the opening of that file below.
    if (same_file(parameter_file_name, cl_file_name))
        replaced = parameter_file_name;
    if (!replaced.empty()) {
        p.out << blanks(20) << replaced_input_message(replaced, cl_file_name) << '\n';
        p.end(1);
    }
    print_banner(p, false);
    if (!p.parameters.open(parameter_file_name)) {
        if (p.parameters.not_regular())
            p.out << blanks(20) << "***** PLOT PARAMETER FILE " << parameter_file_name
                  << " IS NOT A PLAIN FILE *****\n";
        else
            p.out << blanks(20) << "***** UNABLE TO OPEN PLOT PARAMETER FILE " << parameter_file_name << " *****\n";
        p.end(1);
    }
    s.extents = Extents{};
    s.current_point = Vec3{};
    s.current_image = Vec3{};
    s.dashed_next = false;
    s.cycle_type = 0;

    p.out << "\n\n" << blanks(20) << "**** Press ENTER to begin plotting ****\n\n";
    p.keys.read_line(128);

    // Scales of 1 with no translation and no angles give the identity, which stays in force when
    // neither the options nor the CL file bring a matrix.
    s.plot_matrix = plot_matrix_from(Vec3{1.0f, 1.0f, 1.0f}, Vec3{}, 0.0f, 0.0f, 0.0f);
    p.screen.graphics_start();
    s.draw = true;
    s.isn.maximum = highest_isn;
    plot_options(p, arguments);
    prepare_viewer(p, cl_file_name);
    // Without this call plot_count is not set to 1 here, and plot_command takes a matrix from the
    // CL file only while the count is 0 or less.
    if (s.options.given)
        command_line_plot_matrix(p);
    draw_viewer_layers(p);

    for (;;) {
        // An OFF command in the CL file outlasts the plot it stood in, so each pass starts with
        // drawing switched on again.
        s.draw = true;
        s.switched_off = false;
        plot_run(p);
        p.out << '\n';
        // At the end of the input the answer is no, so a scripted run always ends.
        p.out << " [Y/N] PLOT AGAIN? ";
        int key = p.keys.read_key(false);
        if (p.keys.input_ended())
            key = 'N';
        if (key >= 32 && key < 127)
            p.out << static_cast<char>(key);
        p.out << '\n';
        if (key != 'Y' && key != 'y')
            break;
        // plot_run left the CL file at its end record or at the point where reading failed;
        // without the rewind the next plot would not start from the first record.
        p.cl_file.rewind();
        p.parameters.rewind();
        parameter_menu(p);
    }
    // Closed ahead of end, which asks the parameter file for its write problem and sets the exit
    // status by it.
    p.parameters.close();
    p.end(0);
}

} // namespace vorl::plot
