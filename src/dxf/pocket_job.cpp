// Pocket statements: the passes, each loop entered where the pass before left the floor open,
// straight down at the plunge feed, down a ramp, or round a helix and over at the floor, the
// loops or the POC on the pass's part surface.
#include "pocket_job.h"

#include "contour_start.h"
#include "pocket_loops.h"
#include "ramp.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vorl::dxf {

namespace {

// The corners POC takes.
constexpr std::size_t poc_corners_min = 3, poc_corners_max = 20;
// A corner turning less than this (the sine) is no corner for POC, which refuses three on a line.
constexpr double poc_least_turn = 1.0e-4;
// The chords of an arc of a loop, as Section 2 cuts it.
constexpr double arc_tolerance = 0.005;
// Rapid down to this far above the material, then the plunge feed (as the profiles enter).
constexpr double entry_gap = 1.0;
// A depth of pass this close to a whole number of steps takes no extra pass.
constexpr double step_rounding = 1.0e-9;
// Far more statements than one part program holds: a tiny --step stops here, not in memory.
constexpr std::size_t most_statements = 200000;
// Names of at most four characters: this many keep a REM line within its 66 columns of text.
constexpr std::size_t names_per_remark = 10;
// An arc ending this near its start is a whole circle.
constexpr double whole_circle = 1.0e-6;
// A way at the floor may come this much nearer the walls than the cutter radius: Clipper's
// chords of the walls and the rounding of its loops, with room. It is sampled at this step, so
// that no point between two samples comes nearer by more.
constexpr double link_slack = 0.004;

// The circle an arc of a loop runs on, as its definition gives it.
std::string circle_key(const PocketMove& m)
{
    return number(m.centre.x) + "," + number(m.centre.y) + "," + number(m.radius);
}

double degrees(Vec2 v)
{
    double a = std::atan2(v.y, v.x) * 180.0 / pi;
    return a < 0.0 ? a + 360.0 : a;
}

// The wall's corners when it is a convex polygon POC can clear: lines only, 3 to 20 corners,
// each turning the same way; counter-clockwise when `ccw`, since POC's loops run the corners'
// way.
std::vector<std::string> poc_corners(const Geometry& g, const NestedChain& wall, bool ccw)
{
    std::vector<Vec2> at;
    std::vector<std::string> names;
    for (const ChainElement& e : wall.chain.elements) {
        if (e.curve->shape != Shape::line)
            return {};
        const auto& p = g.points[static_cast<std::size_t>(e.reversed ? e.curve->to : e.curve->from)];
        at.push_back(p.at);
        names.push_back(p.name);
    }
    const std::size_t n = at.size();
    if (n < poc_corners_min || n > poc_corners_max)
        return {};
    double sense = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 in = unit(at[i] - at[(i + n - 1) % n]), out = unit(at[(i + 1) % n] - at[i]);
        const double turn = cross(in, out);
        if (std::fabs(turn) < poc_least_turn || turn * sense < 0.0)
            return {};
        sense = turn;
    }
    if ((sense > 0.0) != ccw)
        std::reverse(names.begin(), names.end());
    return names;
}

// Whether the cutter's centre may go straight from a to b at the floor: every point of the way
// at least the cutter radius from the walls and islands (less the slack). Both ends lie in the
// pocket, so a way that never comes near a wall stays in it.
bool clear_way(const std::vector<Outline>& around, Vec2 a, Vec2 b, double radius)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(length(b - a) / link_slack)));
    for (int k = 0; k <= steps; ++k) {
        const Vec2 p = a + (static_cast<double>(k) / steps) * (b - a);
        for (const Outline& o : around)
            if (o.distance(p) < radius - 0.5 * link_slack)
                return false;
    }
    return true;
}

std::string counted(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

class PocketWriter {
public:
    PocketWriter(const JobOptions& o, double travel, NameBook& names) : o_(o), travel_(travel), names_(names) {}
    PocketPlan plan;
    std::vector<Outline> around;     // the wall and the islands
    struct Helix {
        Vec2 centre;
        double radius = 0.0;
    };
    std::vector<Helix> helices;      // where a helix may go down
    std::map<std::string, std::string> circles; // the loops' circles by circle_key, named

    void say(const std::string& text) { plan.statements.push_back({text}); }
    void remark(const std::string& text) { plan.statements.push_back({"REM/ " + text, true}); }
    void rapid_to(Vec2 p, double z)
    {
        say("RPD");
        say("GTO/" + number(p.x) + "," + number(p.y) + "," + number(z));
        plan.end = p;
    }
    // A heading and the names of the drawing's items, as many lines as they need.
    void names_remark(const std::string& head, const std::vector<std::string>& items)
    {
        std::size_t k = 0;
        do {
            std::string line = k == 0 ? head : " ";
            for (std::size_t j = k; j < std::min(items.size(), k + names_per_remark); ++j)
                line += " " + items[j];
            remark(line);
            k += names_per_remark;
        } while (k < items.size());
    }
    std::string at(Vec2 p, double z) const { return number(p.x) + "," + number(p.y) + "," + number(z); }

    // Down at rapid to just above what the pass before left, into the material at the plunge
    // feed, or with a ramp to and fro along the loop's first line where it is a cutter radius
    // long.
    void enter(const PocketLoop& l, double above, double z)
    {
        const Vec2 p = l.start;
        rapid_to(p, travel_);
        rapid_to(p, above + entry_gap);
        say("FED/" + number(o_.plunge_feed));
        const PocketMove& first = l.moves.front();
        if (o_.ramp > 0.0 && !first.arc && length(first.to - p) >= o_.cutter / 2.0) {
            say("GTO/" + at(p, above));
            say("FED/" + number(o_.feed));
            for (const RampPoint& r : ramp_legs(p, first.to, above, z, o_.ramp))
                say("GTO/" + at(r.at, r.z));
            ++ramps_;
            return;
        }
        say("GTO/" + at(p, z));
        say("FED/" + number(o_.feed));
        ++plunges_;
    }

    // The pass's loops with a ramp asked for: each loop from its corner nearest the tool, over
    // at the floor from the loop before where the way is clear; otherwise up, and down round
    // the nearest helix from whose centre the way to the loop is clear (down its hole where it
    // went down on this pass already), or as `enter` does.
    void linked_loops(const std::vector<PocketLoop>& loops, double above,
                      double z)
    {
        const double radius = o_.cutter / 2.0;
        std::vector<const Helix*> used;
        bool down = false;
        Vec2 here;
        for (const PocketLoop& l : loops) {
            if (down) {
                const PocketLoop near = starting_near(l, here);
                if (clear_way(around, here, near.start, radius)) {
                    say("GTO/" + at(near.start, z));
                    here = cut(near, z);
                    continue;
                }
                rapid_to(here, travel_);
            }
            std::vector<const Helix*> spots;
            for (const Helix& h : helices)
                spots.push_back(&h);
            std::sort(spots.begin(), spots.end(), [&](const Helix* a, const Helix* b) {
                return length(a->centre - l.start) < length(b->centre - l.start);
            });
            const Helix* spot = nullptr;
            PocketLoop use = l;
            for (const Helix* h : spots) {
                use = starting_near(l, h->centre);
                if (clear_way(around, h->centre, use.start, radius)) {
                    spot = h;
                    break;
                }
            }
            if (spot && std::find(used.begin(), used.end(), spot) != used.end()) {
                // Down the hole this helix cut on this pass: at rapid to just above its floor.
                rapid_to(spot->centre, travel_);
                rapid_to(spot->centre, z + entry_gap);
                say("FED/" + number(o_.plunge_feed));
                say("GTO/" + at(spot->centre, z));
                say("FED/" + number(o_.feed));
                say("GTO/" + at(use.start, z));
            } else if (spot) {
                helix(*spot, above, z);
                used.push_back(spot);
                say("GTO/" + at(use.start, z));
            } else {
                use = l;
                enter(use, above, z);
            }
            here = cut(use, z);
            down = true;
        }
        if (down)
            rapid_to(here, travel_);
    }

    // Down round the spot's centre from the plunge clearance at the cutting feed, and back to the
    // centre at the floor.
    void helix(const Helix& spot, double above, double z)
    {
        rapid_to(spot.centre, travel_);
        rapid_to(spot.centre, above + entry_gap);
        say("FED/" + number(o_.feed));
        for (Statement& s : helix_statements(spot.centre, spot.radius, above + entry_gap, z, o_.ramp, names_, plan.fault))
            plan.statements.push_back(std::move(s));
        say("GTO/" + at(spot.centre, z));
        ++helices_;
    }

    // ", ENTERED BY 1 HELIX, 2 RAMPS": how the pass went down, since the last call.
    std::string entries()
    {
        std::vector<std::string> kinds;
        if (helices_)
            kinds.push_back(counted(helices_, "HELIX", "HELICES"));
        if (ramps_)
            kinds.push_back(counted(ramps_, "RAMP", "RAMPS"));
        if (plunges_)
            kinds.push_back(counted(plunges_, "PLUNGE", "PLUNGES"));
        helices_ = ramps_ = plunges_ = 0;
        std::string text;
        for (const std::string& k : kinds)
            text += (text.empty() ? ", ENTERED BY " : ", ") + k;
        return text;
    }

    void loop(const PocketLoop& l, double above, double z)
    {
        enter(l, above, z);
        rapid_to(cut(l, z), travel_);
    }

    // Round the loop at the floor from its start, back to it.
    Vec2 cut(const PocketLoop& l, double z)
    {
        Vec2 from = l.start;
        for (const PocketMove& m : l.moves) {
            if (!m.arc) {
                say("GTO/" + at(m.to, z));
            } else {
                const std::string sense = m.ccw ? "CCW," : "CLW,";
                const std::string start = number(degrees(from - m.centre));
                say("ARC/" + number(arc_tolerance) + "," + sense + start +
                    (length(m.to - from) < whole_circle ? "" : "," + number(degrees(m.to - m.centre))) + ",ON," +
                    circles.at(circle_key(m)));
            }
            from = m.to;
        }
        // Back to the start exactly after an arc, which ends where REAL's angle puts it.
        if (!l.moves.empty() && l.moves.back().arc)
            say("GTO/" + at(l.start, z));
        return l.start;
    }

private:
    const JobOptions& o_;
    double travel_;
    NameBook& names_;
    int helices_ = 0, ramps_ = 0, plunges_ = 0;
};

} // namespace

PocketPlan plan_pocket(const Geometry& g, const NestedChain& wall, const std::vector<const NestedChain*>& islands,
                       const JobOptions& o, double travel, const std::string& what, NameBook& names)
{
    PocketWriter w(o, travel, names);
    const double height = o.top - o.pocket_depth;
    const int passes = o.step > 0.0 ? std::max(1, static_cast<int>(std::ceil(height / o.step - step_rounding))) : 1;
    const double stepover = o.stepover > 0.0 ? o.stepover : o.cutter * default_stepover;
    // POC plunges where it chooses: with a ramp asked for, loops.
    const std::vector<std::string> corners =
        islands.empty() && !(o.ramp > 0.0) ? poc_corners(g, wall, o.climb) : std::vector<std::string>{};
    auto names_of = [](const NestedChain& c) {
        std::vector<std::string> out;
        for (const ChainElement& e : c.chain.elements)
            out.push_back(e.curve->name);
        return out;
    };
    w.remark(what);
    for (const NestedChain* island : islands)
        w.names_remark("ISLAND LEFT STANDING:", names_of(*island));
    w.names_remark("WALL:", names_of(wall));
    w.remark(std::to_string(passes) + (passes == 1 ? " PASS" : " PASSES") + " TO Z " + number(o.pocket_depth) +
             ", STEPOVER " + number(stepover) + (corners.empty() ? ", IN LOOPS" : ", BY POC"));
    std::vector<PocketLoop> loops;
    if (corners.empty()) {
        std::vector<std::vector<Element>> island_elements;
        for (const NestedChain* island : islands)
            island_elements.push_back(elements_of(g, island->chain));
        const std::vector<Element> wall_elements = elements_of(g, wall.chain);
        loops = pocket_loops(wall_elements, island_elements, o.cutter / 2.0, stepover, !o.climb, w.plan.fault);
        if (!w.plan.fault.empty()) {
            w.plan.fault = "the pocket through " + wall.chain.elements.front().curve->label + ": " + w.plan.fault;
            return std::move(w.plan);
        }
        if (o.ramp > 0.0) {
            // The helices go down where the pocket has the most room, one in each part of it
            // where a helix of a useful radius fits clear of the walls and islands.
            const double radius = o.cutter / 2.0;
            for (const RoomySpot& spot :
                 roomy_spots(wall_elements, island_elements, radius * (1.0 + least_helix_share), stepover))
                if (const double r = helix_radius(radius, spot.room, height / passes + entry_gap, o.ramp); r > 0.0)
                    w.helices.push_back({spot.centre, r});
            w.around.emplace_back(wall_elements);
            for (const auto& island : island_elements)
                w.around.emplace_back(island);
        }
        // The circles the loops' arcs run on, each defined once for every pass.
        for (const PocketLoop& l : loops)
            for (const PocketMove& m : l.moves) {
                if (!m.arc)
                    continue;
                const std::string circle = circle_key(m);
                if (w.circles.count(circle))
                    continue;
                const std::string name = names.take(Family::circle);
                if (name.empty()) {
                    w.plan.fault = "the pocket through " + wall.chain.elements.front().curve->label +
                                   ": its loops need more circles than the names allow: choose a larger --stepover";
                    return std::move(w.plan);
                }
                w.say("CIR/" + name + "=" + circle);
                w.circles[circle] = name;
            }
    }
    Vec2 centre{0.0, 0.0};
    for (const ChainElement& e : wall.chain.elements)
        centre = centre + g.points[static_cast<std::size_t>(e.reversed ? e.curve->to : e.curve->from)].at;
    centre = (1.0 / static_cast<double>(wall.chain.elements.size())) * centre;
    double above = o.top;
    for (int k = 1; k <= passes; ++k) {
        const double z = k == passes ? o.pocket_depth : o.top - height * k / passes;
        if (w.plan.statements.size() > most_statements) {
            w.plan.fault = "the pocket through " + wall.chain.elements.front().curve->label + " needs more than " +
                           std::to_string(most_statements) + " statements: choose a larger --step or --stepover";
            return std::move(w.plan);
        }
        const std::size_t heading = w.plan.statements.size();
        w.remark("PASS " + std::to_string(k) + " OF " + std::to_string(passes) + " AT Z " + number(z));
        w.say("PS/0,0,1," + number(z));
        if (!corners.empty()) {
            // POC goes down from here to its innermost loop at the plunge feed, within the pocket;
            // no pass before went through this point, so the rapid stops above the top.
            w.rapid_to(centre, travel);
            w.rapid_to(centre, o.top + entry_gap);
            std::string poc = "POC/" + number(stepover) + "," + number(stepover) + "," + number(stepover) + "," +
                              number(o.plunge_feed) + "," + number(o.feed) + "," + number(o.feed) + ",1,0,0,1," +
                              number(z);
            for (const std::string& c : corners)
                poc += "," + c;
            w.say(poc);
            w.say("RPD");
            w.say("GDL/" + number(travel - z));
        } else if (o.ramp > 0.0) {
            w.linked_loops(loops, above, z);
            if (!w.plan.fault.empty())
                return std::move(w.plan);
            w.plan.statements[heading].text += w.entries();
        } else {
            for (const PocketLoop& l : loops)
                w.loop(l, above, z);
        }
        above = z;
    }
    return std::move(w.plan);
}

} // namespace vorl::dxf
