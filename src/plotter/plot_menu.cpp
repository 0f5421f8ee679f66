// The plot parameter menu between plots, its value prompt, and the menu layout of PPLOT.TEM.
#include "plotter.h"

#include "console_format.h"
#include "keyboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>

namespace vorl::plot {

namespace {

// After this many keys the entry is taken as it stands, without waiting for Enter.
constexpr int prompt_keys = 32;
// Only this many characters of an entry are read: 12345.678901 is taken as 12345.6789.
constexpr int prompt_field_width = 10;
constexpr Real smallest_scale = 0.001f;
// The proposed scale fits the previous plot's extents into 8.9 by 7.0 plot units.
constexpr Real fit_x = 8.9f;
constexpr Real fit_y = 7.0f;
constexpr Real smallest_extent = 0.0001f;

bool yes_or_enter(int key) { return key == key_enter || key == 'Y' || key == 'y'; }

// The fraction is cut off after bounding to the 16-bit range, so 12.9 gives 12 and 40000 gives
// 32767. The bounding comes first because converting a float too large for an int is undefined.
int truncated_isn(Real value) { return static_cast<int>(std::clamp(value, -32768.0f, 32767.0f)); }

// A prompt that would only ask again: at the end of the input the program ends instead.
[[noreturn]] void input_ended(Plotter& p, std::string_view what)
{
    p.out << '\n' << fmt::blanks(10) << "**** END OF INPUT: " << what << " ****\n";
    p.end(1);
}

// Sets the ISN window to all that the last plot met, and the menu's centre to the middle of its
// extents. Since it writes the window straight into the state, this holds even if the user then
// answers SAME.
void propose_from_previous_plot(PlotState& s)
{
    s.isn.minimum = s.isn.first_seen;
    s.isn.maximum = s.isn.highest_seen;
    const Extents& e = s.extents;
    for (std::size_t i = 0; i < 3; ++i)
        s.menu.centre[i] = (e.smallest[i] + e.largest[i]) / 2.0f;
    const Real dx = std::fabs(e.largest[0] - e.smallest[0]);
    const Real dy = std::fabs(e.largest[1] - e.smallest[1]);
    // A flat axis gets the factor 1.0 instead of a division by almost nothing.
    const Real fx = dx > smallest_extent ? fit_x / dx : 1.0f;
    const Real fy = dy > smallest_extent ? fit_y / dy : 1.0f;
    // One scale serves all axes, so the smaller factor is the one that fits both. Extents of 4 by
    // 2 give 2.225 and 3.5, and 2.225 is proposed.
    s.menu.scale = std::min(fx, fy);
}

void print_header(std::ostream& out)
{
    out << fmt::blanks(24) << "=========== ORBISCO ===========\n";
    out << fmt::blanks(29) << "EDIT PLOT PARAMETERS\n";
    out << fmt::blanks(24) << "===============================\n";
    out << '\n';
}

// A range of one ISN (a file of one statement) has no minimum below its highest ISN; that one
// ISN is then the only answer, rather than none.
bool minimum_fits(const IsnWindow& w, int isn)
{
    if (w.first_seen >= w.highest_seen)
        return isn == w.first_seen;
    return isn >= w.first_seen && isn < w.highest_seen;
}

// The maximum has to lie above the chosen minimum. With ISNs 10 to 50 seen, the minimum may be 10
// to 49; after a minimum of 20, the maximum may be 21 to 50.
bool maximum_fits(const IsnWindow& w, int minimum, int isn)
{
    if (w.first_seen >= w.highest_seen)
        return isn == minimum;
    return isn > minimum && isn <= w.highest_seen;
}

int ask_isn(Plotter& p, std::string_view label, Real shown, auto fits)
{
    for (;;) {
        // Started afresh on each round, so a refused ISN is not offered again as the default.
        Real value = shown;
        value_prompt(p, label, value);
        const int isn = truncated_isn(value);
        if (fits(isn))
            return isn;
        // Looked at only after the ISN was refused, so a default that fits is still accepted at
        // the end of the input.
        if (p.keys.input_ended())
            input_ended(p, "ISN OUTSIDE ITS RANGE");
    }
}

void print_verification(Plotter& p)
{
    const MenuParameters& m = p.state.menu;
    std::ostream& out = p.out;
    auto value = [](Real v) { return fmt::real_field(v, 11, 5); };
    out << "\n\n";
    out << " INPUT VERIFICATION: PLOT CENTER = " << value(m.centre[0]) << value(m.centre[1]) << value(m.centre[2])
        << '\n';
    out << fmt::blanks(21) << "PLOT  SCALE = " << value(m.scale) << '\n';
    out << fmt::blanks(21) << "XY ROTATION = " << value(m.xy_rotation) << '\n';
    out << fmt::blanks(21) << "ZX ROTATION = " << value(m.zx_rotation) << '\n';
    out << fmt::blanks(21) << "YZ ROTATION = " << value(m.yz_rotation) << '\n';
    out << fmt::blanks(21) << "MINIMUM ISN = " << fmt::int_field(p.state.isn.minimum, 6) << '\n';
    out << fmt::blanks(21) << "MAXIMUM ISN = " << fmt::int_field(p.state.isn.maximum, 6) << '\n';
}

// The centre, scale and rotations are edited in place in the state. If the verification is turned
// down, the next round offers the values just typed, while the ISN prompts go back to the range
// seen in the file.
void edit_parameters(Plotter& p)
{
    PlotState& s = p.state;
    MenuParameters& m = s.menu;
    for (;;) {
        p.screen.restore_startup_mode();
        print_header(p.out);
        value_prompt(p, "PLOT CENTER X = ", m.centre[0]);
        value_prompt(p, "PLOT CENTER Y = ", m.centre[1]);
        value_prompt(p, "PLOT CENTER Z = ", m.centre[2]);
        for (;;) {
            value_prompt(p, "   PLOT SCALE = ", m.scale);
            // Also turns away zero and negative scales, which would flatten or mirror the picture.
            if (m.scale >= smallest_scale)
                break;
            if (p.keys.input_ended())
                input_ended(p, "PLOT SCALE BELOW 0.001");
        }
        value_prompt(p, "  XY ROTATION = ", m.xy_rotation);
        value_prompt(p, "  YZ ROTATION = ", m.yz_rotation);
        value_prompt(p, "  ZX ROTATION = ", m.zx_rotation);
        const IsnWindow& w = s.isn;
        const int minimum = ask_isn(p, "  MINIMUM ISN = ", static_cast<Real>(w.first_seen),
                                    [&](int isn) { return minimum_fits(w, isn); });
        const int maximum = ask_isn(p, "  MAXIMUM ISN = ", static_cast<Real>(w.highest_seen),
                                    [&](int isn) { return maximum_fits(w, minimum, isn); });
        // Stored only once both have been accepted, and before print_verification, which reads
        // them from the state.
        s.isn.minimum = minimum;
        s.isn.maximum = maximum;
        print_verification(p);
        if (yes_or_enter(p.ask_key(" [Y/N] OK? ")))
            break;
    }
    // Here Enter means no, unlike at the other two questions. plot_run switches single step off at
    // the end of each plot, so the choice lasts for one plot only.
    const int key = p.ask_key(" [Y/N] SINGLE STEP? ");
    p.screen.set_single_step(key == 'Y' || key == 'y');
    // Moves the chosen centre to the origin after scaling: with a scale of 2 and a centre of 3 the
    // translation is -6, and 2 * 3 - 6 = 0.
    const Vec3 translation{0.0f - m.scale * m.centre[0], 0.0f - m.scale * m.centre[1], 0.0f - m.scale * m.centre[2]};
    s.plot_matrix =
        plot_matrix_from(Vec3{m.scale, m.scale, m.scale}, translation, m.xy_rotation, m.yz_rotation, m.zx_rotation);
}

} // namespace

// The value changes only when a number has been read; Enter or a first Y keeps the one shown. The
// result is false only when nothing was typed and the input has ended.
bool value_prompt(Plotter& p, std::string_view label, Real& value)
{
    const std::string line = " " + std::string(label) + fmt::real_field(value, 10, 5) + " ? ";
    for (;;) {
        p.out << ' ' << line;
        std::string collected;
        bool restart = false;
        bool line_ended = false;
        for (int count = 0; count < prompt_keys; ++count) {
            const int key = p.keys.read_key(true);
            if (key == key_enter) {
                line_ended = true;
                break;
            }
            if (count == 0 && (key == 'Y' || key == 'y')) {
                p.out << '\n';
                return true;
            }
            // A minus is let through at any place and left to read_real_field to judge. There
            // "1.5-2" reads as 0.015, a sign alone starting an exponent, while "1-3" gets a point
            // added and is refused. Any other key discards the entry and prompts again.
            if (key == '-' || key == '.' || std::isdigit(key)) {
                collected.push_back(static_cast<char>(key));
            } else {
                restart = true;
                break;
            }
        }
        if (!line_ended)
            p.out << '\n';
        if (restart)
            continue;
        if (collected.empty())
            return !p.keys.input_ended();
        std::string field = collected;
        // Typed without a point, the keys are a whole number.
        if (field.find('.') == std::string::npos)
            field += '.';
        const std::optional<Real> number = read_real_field(field, prompt_field_width, 0);
        if (!number) {
            p.out << " NOT A NUMBER: \"" << collected << "\"\n";
            continue;
        }
        value = *number;
        return true;
    }
}

void parameter_menu(Plotter& p)
{
    PlotState& s = p.state;
    // A matrix from the command line or an earlier visit to the menu has already raised the count,
    // so the proposal is made once at most.
    if (s.isn.plot_count < 1)
        propose_from_previous_plot(s);
    if (!yes_or_enter(p.ask_key(" [Y/N] SAME? ")))
        edit_parameters(p);
    // Written after SAME as well, so the report at the end of the next plot has the matrix it was
    // drawn with. The 27 blanks below match the length of this label and line up the columns.
    p.parameters.write_line(" MANUAL INPUT PLOT MATRIX: " + matrix_row(s.plot_matrix, 0));
    p.parameters.write_line(fmt::blanks(27) + matrix_row(s.plot_matrix, 1));
    p.parameters.write_line(fmt::blanks(27) + matrix_row(s.plot_matrix, 2));
    // Any count above zero makes plot_command ignore the matrix in the CL file. The count stops at
    // highest_isn and so cannot overflow.
    if (s.isn.plot_count < highest_isn)
        ++s.isn.plot_count;
    p.screen.reset_graphics_mode();
}

} // namespace vorl::plot
