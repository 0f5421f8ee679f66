// An entry down a ramp: to and fro along a stretch the cut runs anyway, each leg dropping no
// more than the angle lets it; or round a helix where a circle of room is clear.
#pragma once

#include "geometry.h"
#include "names.h"

#include <string>

#include <vector>

namespace vorl::dxf {

struct RampPoint {
    Vec2 at;
    double z = 0.0;
};

// The legs' ends from `from` (at z `above`) to and fro to `to` and back, an even number of
// them, the last at `from` at z `down`, each dropping at most |to - from| tan(degrees).
std::vector<RampPoint> ramp_legs(Vec2 from, Vec2 to, double above, double down, double degrees);

// The helix's radius where it has the room, of the cutter radius: the circle it runs round is
// cut to its centre with a quarter of the radius to spare.
constexpr double helix_share = 0.75;
// A smaller helix turns nearly on the spot, as good as a plunge: no helix.
constexpr double least_helix_share = 0.25;

// The helix for a cutter of radius `cutter_radius` with `room` between the centre it goes down
// round and the nearest wall (or what else it must keep clear of), dropping at most `drop` at
// `degrees`: its radius, or 0 where none of a useful radius fits, or it would take more chords
// than a helix is worth.
double helix_radius(double cutter_radius, double room, double drop, double degrees);

// The statements of a helix down round `centre` at `radius` from z `from` to z `down`, dropping
// at most `degrees`: the point at its top (from `names`) and the language's HLX, ending on its
// bottom circle at `down`. Empty with `fault` set when the names are used up.
std::vector<Statement> helix_statements(Vec2 centre, double radius, double from, double down, double degrees,
                                        NameBook& names, std::string& fault);

} // namespace vorl::dxf
