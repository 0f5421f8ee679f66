// The band the cutter sweeps: the cutters of the program data file by ISN, and each segment's outlines and end circles.
#include "viewer.h"

#include "program_data.h"
#include "record_file.h"
#include "vocab_codes.h"

#include <algorithm>
#include <cmath>

namespace vorl::plot {

namespace {

// The records of a program data file read for its cutters, at most; a larger file keeps those found.
constexpr long most_records = 1'000'000;
constexpr int most_cutters = 10'000;

// The diameter of a CUTR statement as Section 2 takes it: CUTR/d [, r [, h]] with d above 0,
// r not below 0 and h above 0; nothing for a statement Section 2 refuses.
std::optional<Real> cutr_diameter(const Statement& statement)
{
    const TokenList& t = statement.tokens;
    auto number = [&](int i) -> std::optional<Real> {
        if (i > t.count || !token::is_number(t[i]) || token::token_value(t[i]) > NumberTable::capacity)
            return std::nullopt;
        return statement.numbers.values[static_cast<std::size_t>(token::token_value(t[i]))];
    };
    auto is_end = [&](int i) { return i <= t.count && t[i] == token::line_feed; };
    auto is_comma = [&](int i) { return i <= t.count && t[i] == token::comma; };
    const auto d = number(2);
    if (!d || !(*d > 0.0f))
        return std::nullopt;
    if (is_end(3))
        return d;
    const auto r = number(4);
    if (!is_comma(3) || !r || *r < 0.0f)
        return std::nullopt;
    if (is_end(5))
        return d;
    const auto h = number(6);
    if (!is_comma(5) || !h || !(*h > 0.0f) || !is_end(7))
        return std::nullopt;
    return d;
}

} // namespace

std::vector<CutterChange> cutters_of_program_file(const std::string& path, std::string& message)
{
    std::vector<CutterChange> cutters;
    RecordReader file;
    if (is_special_file(path)) {
        message = "PROGRAM DATA FILE IS NOT A PLAIN FILE";
        return cutters;
    }
    if (!file.open(path)) {
        message = "PROGRAM DATA FILE CANNOT BE OPENED";
        return cutters;
    }
    Statement statement;
    for (long count = 0; count < most_records; ++count) {
        int isn = 0;
        const Message* problem = nullptr;
        const sec2::RecordRead read = sec2::read_statement_record(file, statement, isn, problem);
        if (read == sec2::RecordRead::end)
            break;
        if (read == sec2::RecordRead::damaged) {
            message = problem->text;
            break;
        }
        if (read != sec2::RecordRead::statement || statement.tokens[1] != code::cutr)
            continue;
        if (const auto d = cutr_diameter(statement); d && cutters.size() < static_cast<std::size_t>(most_cutters))
            cutters.push_back({isn, *d});
    }
    if (cutters.empty() && message.empty())
        message = "NO CUTTER DEFINED";
    return cutters;
}

Real cutter_at(const std::vector<CutterChange>& cutters, int isn)
{
    Real diameter = 0.0f;
    // The statements come in ISN order; a later one of the same ISN wins.
    for (const CutterChange& c : cutters)
        if (c.isn <= isn)
            diameter = c.diameter;
    return diameter;
}

BandCircles::BandCircles()
{
    // The angles as the band has always drawn them, so the polygons keep their pixels.
    for (std::size_t k = 1; k <= circle_sides; ++k) {
        const Real angle = 6.2831853f * static_cast<Real>(k) / static_cast<Real>(circle_sides);
        cosines_[k - 1] = std::cos(angle);
        sines_[k - 1] = std::sin(angle);
    }
}

void BandCircles::draw_segment(Screen& screen, const Transform& m, const Vec3& from, const Vec3& to, Real diameter)
{
    const Real r = diameter / 2.0f;
    if (!(r > 0.0f))
        return;
    auto image = [&m](const Vec3& p) {
        Vec3 q;
        xf_apply(m, p, q);
        return q;
    };
    auto circle = [&](const Vec3& c) {
        std::array<Vec3, circle_sides + 1> corners;
        corners[0] = image({c[0] + r, c[1], c[2]});
        for (std::size_t k = 0; k < circle_sides; ++k)
            corners[k + 1] = image({c[0] + r * cosines_[k], c[1] + r * sines_[k], c[2]});
        screen.polyline(corners.data(), corners.size());
    };
    // A path of feed moves ends each segment where the next begins: that circle is drawn once.
    const bool start_drawn = last_drawn_ && last_centre_ == from && last_diameter_ == diameter &&
                             last_matrix_.rotation == m.rotation && last_matrix_.translation == m.translation;
    screen.on_layer(Layer::band, [&] {
        const Real dx = to[0] - from[0], dy = to[1] - from[1];
        const Real length = std::sqrt(dx * dx + dy * dy);
        if (length > 1.0e-6f) {
            // The outlines at the radius to the left and the right of the motion in XY.
            const Real nx = -dy / length * r, ny = dx / length * r;
            for (const Real side : {1.0f, -1.0f}) {
                screen.move_to(image({from[0] + side * nx, from[1] + side * ny, from[2]}));
                screen.draw_to(image({to[0] + side * nx, to[1] + side * ny, to[2]}));
            }
        }
        if (!start_drawn)
            circle(from);
        circle(to);
    });
    last_drawn_ = true;
    last_centre_ = to;
    last_diameter_ = diameter;
    last_matrix_ = m;
}

} // namespace vorl::plot
