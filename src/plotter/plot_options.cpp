// The command-line plot options, the plot matrix they build, and the fixed-field number reading.
#include "plotter.h"

#include "console_format.h"
#include "viewer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace vorl::plot {

namespace {

// The options' values stand in a 12-character field with 5 implied decimals.
constexpr int option_field_width = 12;
constexpr int option_implied_decimals = 5;
// Longer arguments are cut to this many characters before they are read; the messages still show
// them whole.
constexpr std::size_t option_buffer = 80;

enum class Option { mn, mx, sc, sx, sy, sz, px, py, pz, xy, yz, zx };

struct OptionName {
    const char* text;
    Option option;
};

// Compared in this order, exactly (upper case only).
constexpr std::array<OptionName, 12> option_names{{
    // clang-format off
    {"/MN", Option::mn}, {"/MX", Option::mx}, {"/SC", Option::sc}, {"/SX", Option::sx},
    {"/SY", Option::sy}, {"/SZ", Option::sz}, {"/PX", Option::px}, {"/PY", Option::py},
    {"/PZ", Option::pz}, {"/XY", Option::xy}, {"/YZ", Option::yz}, {"/ZX", Option::zx},
    // clang-format on
}};

// Clamped before the cast, as converting a float outside the range of int is undefined. The
// fraction is dropped: 12.9 gives 12, and 40000 gives 32767.
int isn_value(Real value) { return static_cast<int>(std::clamp(value, -32768.0f, 32767.0f)); }

// Later options overwrite earlier ones, so order matters between /SC and the single axes: /SC2
// /SX3 gives scales 3, 2, 2, but /SX3 /SC2 gives 2, 2, 2.
void store(PlotOptions& o, Option option, Real value)
{
    switch (option) {
    case Option::mn:
        o.minimum_isn = isn_value(value);
        break;
    case Option::mx:
        o.maximum_isn = isn_value(value);
        break;
    case Option::sc:
        o.scales = {value, value, value};
        break;
    case Option::sx:
        o.scales[0] = value;
        break;
    case Option::sy:
        o.scales[1] = value;
        break;
    case Option::sz:
        o.scales[2] = value;
        break;
    case Option::px:
        o.position[0] = value;
        break;
    case Option::py:
        o.position[1] = value;
        break;
    case Option::pz:
        o.position[2] = value;
        break;
    case Option::xy:
        o.xy = value;
        break;
    case Option::yz:
        o.yz = value;
        break;
    case Option::zx:
        o.zx = value;
        break;
    }
}

// Composes a pure rotation with m and puts the result back in m; the zero translation keeps the
// step from adding a shift of its own.
void rotate(Transform& m, const Mat3& rows)
{
    Transform rotation;
    rotation.rotation = rows;
    rotation.translation = {0.0f, 0.0f, 0.0f};
    xf_compose(rotation, m, m);
}

} // namespace

// Reads sign, digits with at most one point, and an optional exponent; anything else, a blank
// field included, gives nullopt. With 5 implied decimals "12345" reads as 0.12345, while "1.5E2"
// and "1.5+2" both read as 150.
std::optional<Real> read_real_field(std::string_view text, int width, int implied_decimals)
{
    std::string field;
    // The width is cut before the blanks are dropped, so blanks use up places: "1 2 3" at width 3
    // reads as 12.
    for (char c : text.substr(0, static_cast<std::size_t>(std::max(width, 0))))
        if (c != ' ')
            field.push_back(c);
    std::size_t i = 0;
    std::string mantissa;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        if (field[i] == '-')
            mantissa.push_back('-');
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            mantissa.push_back(c);
            // Digits on either side of the point count, so ".5" is accepted and a lone "." is not.
            ++digits;
        } else if (c == '.' && !point) {
            mantissa.push_back(c);
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    long exponent = 0;
    // Whatever stopped the mantissa must begin an exponent. In "1.2.3" the second point gets here,
    // is no digit, and the field is refused.
    if (i < field.size()) {
        // An exponent: E or D with an optional sign, or a sign alone, then digits.
        if (field[i] == 'E' || field[i] == 'e' || field[i] == 'D' || field[i] == 'd')
            ++i;
        int sign = 1;
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
            sign = field[i] == '-' ? -1 : 1;
            ++i;
        }
        // A letter or sign with no digits after it, as in "1E" or "1+", is refused.
        if (i >= field.size())
            return std::nullopt;
        for (; i < field.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(field[i])))
                return std::nullopt;
            // The cap keeps a long row of digits from overflowing the integer; an exponent that
            // large is already far outside the range of Real.
            exponent = std::min(exponent * 10 + (field[i] - '0'), 100000L);
        }
        exponent *= sign;
    }
    // The implied decimals apply with an exponent as well: "5E2" with 5 of them becomes 5e-3.
    if (!point)
        exponent -= implied_decimals;
    const std::string number = mantissa + "e" + std::to_string(exponent);
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE has to
    // be removed first.
    errno = 0;
    const Real value = std::strtof(number.c_str(), nullptr);
    // Overflow comes back as infinity and is refused; underflow also sets ERANGE but gives a tiny
    // value or 0, which is accepted, so 1E-50 reads as about 0.
    if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0f))
        return std::nullopt;
    return value;
}

// A positive angle turns the x axis towards y: at 90 degrees the point (1, 0, 0) goes to about (0,
// 1, 0).
void rotate_xy(Transform& m, Real degrees)
{
    const Real c = std::cos(degrees * nearest_degrees_to_radians);
    const Real s = std::sin(degrees * nearest_degrees_to_radians);
    rotate(m, Mat3{c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f});
}

// The sine's signs are the reverse of those in rotate_xy: a positive angle turns z towards y, so
// at 90 degrees (0, 0, 1) goes to about (0, 1, 0).
void rotate_yz(Transform& m, Real degrees)
{
    const Real c = std::cos(degrees * nearest_degrees_to_radians);
    const Real s = std::sin(degrees * nearest_degrees_to_radians);
    rotate(m, Mat3{1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c});
}

// A positive angle turns x towards z: at 90 degrees (1, 0, 0) goes to about (0, 0, 1).
void rotate_zx(Transform& m, Real degrees)
{
    const Real c = std::cos(degrees * nearest_degrees_to_radians);
    const Real s = std::sin(degrees * nearest_degrees_to_radians);
    rotate(m, Mat3{c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c});
}

// The order xy, yz, zx is fixed and matters, since rotations about different axes do not commute.
// An angle of 0 is skipped, so a matrix without rotations keeps its scales and translation exactly
// as given.
Transform plot_matrix_from(const Vec3& scales, const Vec3& translation, Real xy, Real yz, Real zx)
{
    Transform m;
    m.rotation = {scales[0], 0.0f, 0.0f, 0.0f, scales[1], 0.0f, 0.0f, 0.0f, scales[2]};
    m.translation = translation;
    if (xy != 0.0f)
        rotate_xy(m, xy);
    if (yz != 0.0f)
        rotate_yz(m, yz);
    if (zx != 0.0f)
        rotate_zx(m, zx);
    return m;
}

// row runs from 0 to 2; the row's three rotation entries come first, then its translation.
std::string matrix_row(const Transform& m, int row)
{
    std::string text;
    for (int column = 0; column < 3; ++column)
        text += fmt::real_field(m.rotation[static_cast<std::size_t>(3 * row + column)], 10, 5);
    text += fmt::real_field(m.translation[static_cast<std::size_t>(row)], 10, 5);
    return text;
}

void plot_options(Plotter& p, const std::vector<std::string>& arguments)
{
    PlotOptions& o = p.state.options;
    o.position = {0.0f, 0.0f, 0.0f};
    o.scales = {1.0f, 1.0f, 1.0f};
    o.xy = o.yz = o.zx = 0.0f;
    o.given = false;
    o.fit = o.geometry = o.cutter_band = false;
    o.cutter_diameter = 0.0f;
    o.y_factor = 1.0f;
    for (const std::string& argument : arguments) {
        // An empty argument ends the list, so whatever follows it is not looked at; a refused one
        // is only skipped.
        if (argument.empty())
            break;
        // Neither the CL data file (the first argument) nor an option: a second file, or an
        // option written the Linux way (-SC0.1), would otherwise be dropped without a word.
        if (argument.front() != '/') {
            p.out << " ILLEGAL OPTION: \"" << argument << "\"\n";
            p.pause("Ctrl-C to abort; Enter to continue.");
            continue;
        }
        std::string text = argument.substr(0, option_buffer);
        // A value written without a decimal point is a whole number, not one of 5 implied decimals.
        const std::size_t point = text.find('.');
        // A point within the first three characters belongs to the name and does not count. "/SC2"
        // becomes "/SC2." and reads as 2, where the implied decimals would make it 0.00002.
        if (point == std::string::npos || point + 1 < 4)
            text += '.';
        // The view refers to text, which must not change from here on. An argument shorter than
        // three characters gives a shorter name.
        const std::string_view name = std::string_view(text).substr(0, 3);
        // Viewer options are tried first and are finished here whether or not their value was
        // taken, so they never reach the table or store.
        if (const auto viewer = viewer_option(name)) {
            if (!take_viewer_option(o, *viewer, text)) {
                p.out << " ILLEGAL OPTION VALUE: \"" << argument << "\"\n";
                p.pause("Ctrl-C to abort; Enter to continue.");
            }
            continue;
        }
        const auto found =
            std::find_if(option_names.begin(), option_names.end(), [&](const OptionName& n) { return name == n.text; });
        if (found == option_names.end()) {
            p.out << " ILLEGAL OPTION: \"" << argument << "\"\n";
            p.pause("Ctrl-C to abort; Enter to continue.");
            continue;
        }
        // The name has matched a three-character entry by now, so text is long enough for
        // substr(3) not to throw.
        const std::optional<Real> value =
            read_real_field(std::string_view(text).substr(3), option_field_width, option_implied_decimals);
        if (!value) {
            p.out << " ILLEGAL OPTION VALUE: \"" << argument << "\"\n";
            p.pause("Ctrl-C to abort; Enter to continue.");
            continue;
        }
        store(o, found->option, *value);
        o.given = true;
    }
}

// The position is the part point that goes to the origin: with PX 2 and SX 3 the translation is
// -6, and x = 2 gives 3 * 2 - 6 = 0.
void command_line_plot_matrix(Plotter& p)
{
    PlotState& s = p.state;
    const PlotOptions& o = s.options;
    // 0 - PX SX rather than a negation, so that no position gives a translation of -0.0.
    const Vec3 translation{0.0f - o.position[0] * o.scales[0], 0.0f - o.position[1] * o.scales[1],
                           0.0f - o.position[2] * o.scales[2]};
    s.plot_matrix = plot_matrix_from(o.scales, translation, o.xy, o.yz, o.zx);
    // After the rotations, so that the part turns before the picture's pixels are made square.
    if (o.y_factor != 1.0f) {
        // Entries 3 to 5 are the matrix's y row; the translation's y is scaled with them, so the
        // whole picture stretches about y = 0.
        for (std::size_t column = 0; column < 3; ++column)
            s.plot_matrix.rotation[3 + column] *= o.y_factor;
        s.plot_matrix.translation[1] *= o.y_factor;
    }
    // plot_finish lists the parameter file, so these rows show up in the report at the end of the
    // plot.
    p.parameters.write_line("");
    p.parameters.write_line(" COMMAND LINE PLOT MATRIX : " + matrix_row(s.plot_matrix, 0));
    p.parameters.write_line(fmt::blanks(28) + matrix_row(s.plot_matrix, 1));
    p.parameters.write_line(fmt::blanks(28) + matrix_row(s.plot_matrix, 2));
    // A count above 0 makes plot_command pass over a matrix in the CL file, so the command line's
    // one stays.
    s.isn.plot_count = 1;
    s.isn.minimum = o.minimum_isn > 0 ? o.minimum_isn : 0;
    // The window is open upwards unless MX lies above the minimum: MN 10 with MX 20 gives 10 to
    // 20, but MN 10 with MX 10 or 5 leaves the maximum at highest_isn.
    s.isn.maximum = highest_isn;
    // Against the window's minimum, not MN itself: with a negative MN the default MX of 0
    // would otherwise close the window to ISN 0.
    if (o.maximum_isn > s.isn.minimum)
        s.isn.maximum = o.maximum_isn;
}

} // namespace vorl::plot
