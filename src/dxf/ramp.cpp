// Ramp legs: as many as the drop needs at the angle, rounded up to an even number; a helix: the
// language's HLX on a circle whose centre stands at the helix's top.
#include "ramp.h"

#include "contour_outline.h"
#include "contour_start.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {
// A drop this close to a whole number of legs takes no extra pair.
constexpr double leg_rounding = 1.0e-9;
// The helix keeps this much farther from the walls than the cutter radius: the G-code's
// rounding of its centre and ends (half of 0.001 on each axis), with room.
constexpr double helix_clearance = 0.005;
// The chords of the helix, as those of the pockets' arcs.
constexpr double helix_tolerance = 0.005;
// A helix of more chords than this (an angle of a hundredth of a degree down a pass of a few
// millimetres) makes CL data of megabytes for one entry; Section 2 refuses one of 200000.
constexpr double most_helix_chords = 50000.0;
} // namespace

std::vector<RampPoint> ramp_legs(Vec2 from, Vec2 to, double above, double down, double degrees)
{
    const double per_leg = length(to - from) * std::tan(degrees * pi / 180.0);
    int legs = static_cast<int>(std::ceil((above - down) / per_leg - leg_rounding));
    legs = std::max(2, legs + legs % 2);
    std::vector<RampPoint> out;
    for (int k = 1; k <= legs; ++k)
        out.push_back({k % 2 ? to : from, k == legs ? down : above - (above - down) * k / legs});
    return out;
}

double helix_radius(double cutter_radius, double room, double drop, double degrees)
{
    const double radius = std::min(helix_share * cutter_radius, room - cutter_radius - helix_clearance);
    if (!(radius >= least_helix_share * cutter_radius) || !(radius > 0.5 * helix_tolerance))
        return 0.0;
    // The chords as HLX counts them: one turn's from the chord tolerance, the ramp's from the
    // drop of one chord at the angle.
    const double h = radius - helix_tolerance;
    const double step = 2.0 * std::atan2(std::sqrt(radius * radius - h * h), radius);
    const double chords = 2.0 * pi / step + drop / (radius * std::sin(step) * std::tan(degrees * pi / 180.0));
    return chords <= most_helix_chords ? radius : 0.0;
}

std::vector<Statement> helix_statements(Vec2 centre, double radius, double from, double down, double degrees,
                                        NameBook& names, std::string& fault)
{
    const std::string top = names.take(Family::point);
    if (top.empty()) {
        fault = "the helical entries need more points than the names allow";
        return {};
    }
    // HLX circles the centre from the circle's own height down by its depth; ON: it ends on the
    // bottom circle, where the cut continues.
    return {{"PNT/" + top + "=" + number(centre.x) + "," + number(centre.y) + "," + number(from)},
            {"HLX/ON,0," + number(from - down) + "," + number(helix_tolerance) + ",0," + number(degrees) + "," + top +
             "," + number(radius)}};
}

} // namespace vorl::dxf
