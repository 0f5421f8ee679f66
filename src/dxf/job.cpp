// The job as a pipeline: the chains found and sorted by nesting, the holes drilled size by size
// in a short order, the cutouts and parts inside them profiled, the outlines last, each profile
// in passes entered from above at the plunge feed, down a ramp, or round a helix in a round
// cutout.
#include "job.h"

#include "contour.h"
#include "contour_outline.h"
#include "contour_start.h"
#include "drill_order.h"
#include "job_chains.h"
#include "pocket_job.h"
#include "ramp.h"
#include "tabs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <set>

namespace vorl::dxf {

namespace {

// Circles whose diameters agree this closely (REAL's own precision with room) take one drill.
constexpr double same_diameter = 1.0e-6;
// The plane above the top where each hole's cycle starts and ends: room for the chips to clear,
// lower than the travel height so that the cycle wastes no time in the air.
constexpr double drill_retract = 2.0;
// Rapid down to this far above the material, then the plunge feed.
constexpr double entry_gap = 1.0;
// A depth of pass this close to a whole number of steps takes no extra pass.
constexpr double step_rounding = 1.0e-9;
// The text of a REM line: its statement stays within the 72 columns.
constexpr std::size_t remark_width = 66;

struct Hole {
    Vec2 at;
    double diameter = 0.0;
    const Curve* circle = nullptr;
};

class JobWriter {
public:
    JobWriter(const Geometry& g, const JobOptions& o, const std::string& layer, NameBook& names,
              const std::vector<std::size_t>& part_starts)
        : g_(g), o_(o), layer_(layer), names_(names), part_starts_(part_starts.begin(), part_starts.end())
    {
    }

    JobResult write(const std::vector<NestedChain>& chains, const std::vector<Hole>& holes,
                    const std::vector<NestedChain>& pocket_chains)
    {
        travel_ = o_.top + o_.clearance;
        for (const auto* found : {&chains, &pocket_chains})
            for (const NestedChain& c : *found)
                drawn_.emplace_back(elements_of(g_, c.chain));
        holes_ = &holes;
        home_ = home_position();
        start_part();
        drill(holes);
        if (result_.fault.empty())
            pockets(pocket_chains);
        // Deepest first: a part inside a cutout before its cutout, the outlines last.
        std::vector<const NestedChain*> order;
        for (const NestedChain& c : chains)
            order.push_back(&c);
        std::stable_sort(order.begin(), order.end(),
                         [](const NestedChain* a, const NestedChain* b) { return a->nesting > b->nesting; });
        int cutouts = 0, cutout = 0;
        for (const NestedChain* c : order)
            cutouts += c->nesting % 2;
        for (const NestedChain* c : order) {
            if (!result_.fault.empty())
                break;
            std::string what;
            if (c->nesting % 2)
                what = "CUTOUT " + std::to_string(++cutout) + " OF " + std::to_string(cutouts) + ", CUT INSIDE:";
            else
                what = c->nesting == 0 ? "OUTLINE, CUT OUTSIDE:" : "PART INSIDE A CUTOUT, CUT OUTSIDE:";
            profile(*c, what);
        }
        if (result_.fault.empty()) {
            rapid_to(home_, travel_);
        }
        return std::move(result_);
    }

private:
    const Geometry& g_;
    const JobOptions& o_;
    const std::string& layer_;
    NameBook& names_;
    JobResult result_;
    Vec2 home_, at_;
    double travel_ = 0.0;
    int tool_ = 0;
    std::vector<Tab> tabs_; // of the outline being cut
    std::set<std::size_t> part_starts_;

    // Each part program starts at the travel height beside the job and loads its own tools.
    void start_part()
    {
        result_.parts.push_back(result_.statements.size());
        result_.part_regions.push_back(result_.regions.size());
        say("FROM/" + number(home_.x) + "," + number(home_.y) + "," + number(travel_));
        at_ = home_;
        tool_ = 0;
    }
    // Unit `k` begins a new part program when asked: the one before ends where it started.
    bool part_begins(std::size_t k) const { return part_starts_.count(k) != 0; }
    void unit()
    {
        if (part_begins(result_.units.size())) {
            rapid_to(home_, travel_);
            start_part();
        }
        result_.units.push_back(result_.statements.size());
    }

    std::vector<Outline> drawn_;                 // every chain of the job but the holes
    const std::vector<Hole>* holes_ = nullptr;

    // The drive surface of a contouring move ("GFW/L3,ON,L40": L3), empty for any other.
    static std::string driven(const std::string& text)
    {
        static const char* words[] = {"GFW/", "GLF/", "GRT/", "GBK/", "GO/"};
        for (const char* w : words) {
            const std::string word = w;
            if (text.rfind(word, 0) != 0)
                continue;
            std::string rest = text.substr(word.size());
            if (rest.rfind("TO,", 0) == 0)
                rest = rest.substr(3);
            return rest.substr(0, rest.find(','));
        }
        return {};
    }

    void say(const std::string& text) { result_.statements.push_back({text}); }
    void remark(const std::string& text) { result_.statements.push_back({"REM/ " + text, true}); }
    // A heading and a list of names, on as many REM lines as they need.
    void remarks(const std::string& head, const std::vector<std::string>& items)
    {
        std::string line = head;
        for (const std::string& item : items) {
            if (line.size() + 1 + item.size() > remark_width) {
                remark(line);
                line = " ";
            }
            line += " " + item;
        }
        remark(line);
    }
    void rapid_to(Vec2 p, double z)
    {
        say("RPD");
        say("GTO/" + number(p.x) + "," + number(p.y) + "," + number(z));
        at_ = p;
    }
    void load(int tool, double diameter)
    {
        if (tool == tool_)
            return;
        // Chosen, loaded with its length offset, and its diameter for the offsets that follow.
        const std::string n = std::to_string(tool);
        say("TNO/" + n);
        say("LTL/" + n);
        say("TLO/" + n);
        say("CUTR/" + number(diameter));
        tool_ = tool;
    }

    // Beside the lower left corner of the job, where it starts and ends at the travel height.
    Vec2 home_position() const
    {
        double x = 0.0, y = 0.0;
        bool first = true;
        auto take = [&](Vec2 p) {
            x = first ? p.x : std::min(x, p.x);
            y = first ? p.y : std::min(y, p.y);
            first = false;
        };
        for (const Curve& c : g_.curves) {
            if (!layer_.empty() && c.layer != layer_)
                continue;
            if (c.shape == Shape::circle) {
                take(c.centre - Vec2{c.radius, c.radius});
            } else {
                take(g_.points[static_cast<std::size_t>(c.from)].at);
                take(g_.points[static_cast<std::size_t>(c.to)].at);
            }
        }
        return {x - o_.cutter, y - o_.cutter};
    }

    // Each pocket round the islands inside it: the pocket chains held by an even number of the
    // others are walls, the rest islands of the smallest wall holding them.
    void pockets(const std::vector<NestedChain>& found)
    {
        std::vector<Outline> outlines;
        for (const NestedChain& c : found)
            outlines.emplace_back(elements_of(g_, c.chain));
        std::vector<int> held(found.size(), 0), wall(found.size(), -1);
        for (std::size_t i = 0; i < found.size(); ++i) {
            const Vec2 probe = elements_of(g_, found[i].chain).front().point(0.5);
            for (std::size_t j = 0; j < found.size(); ++j)
                if (j != i && found[j].area > found[i].area && outlines[j].inside(probe)) {
                    ++held[i];
                    if (wall[i] < 0 || found[j].area < found[static_cast<std::size_t>(wall[i])].area)
                        wall[i] = static_cast<int>(j);
                }
        }
        int walls = 0, number = 0;
        for (int h : held)
            walls += h % 2 == 0;
        for (std::size_t i = 0; i < found.size() && result_.fault.empty(); ++i) {
            if (held[i] % 2)
                continue;
            std::vector<const NestedChain*> islands;
            for (std::size_t j = 0; j < found.size(); ++j)
                if (held[j] % 2 && wall[j] == static_cast<int>(i))
                    islands.push_back(&found[j]);
            unit();
            load(job_cutter_tool, o_.cutter);
            const std::string what = "POCKET " + std::to_string(++number) + " OF " + std::to_string(walls) +
                                     " TO Z " + vorl::dxf::number(o_.pocket_depth) +
                                     (islands.empty() ? "" : ", " + std::to_string(islands.size()) +
                                                                 (islands.size() == 1 ? " ISLAND" : " ISLANDS"));
            PocketPlan plan = plan_pocket(g_, found[i], islands, o_, travel_, what, names_);
            if (!plan.fault.empty()) {
                result_.fault = plan.fault;
                return;
            }
            result_.statements.insert(result_.statements.end(), plan.statements.begin(), plan.statements.end());
            at_ = plan.end;
            // The simulator holds the floor to the pocket's depth and the islands to the top.
            result_.regions.push_back(chain_region(RegionKind::pocket, found[i], o_.pocket_depth));
            for (const NestedChain* island : islands)
                result_.regions.push_back(chain_region(RegionKind::island, *island, o_.top));
        }
    }

    JobRegion chain_region(RegionKind kind, const NestedChain& c, double depth) const
    {
        JobRegion region;
        region.kind = kind;
        region.name = c.chain.elements.front().curve->name;
        region.depth = depth;
        region.corners = chain_corners(g_, c.chain);
        return region;
    }

    void drill(const std::vector<Hole>& holes)
    {
        std::vector<double> sizes;
        for (const Hole& h : holes)
            if (std::none_of(sizes.begin(), sizes.end(), [&](double d) { return std::fabs(d - h.diameter) <= same_diameter * d; }))
                sizes.push_back(h.diameter);
        std::sort(sizes.begin(), sizes.end());
        if (!o_.drill_tools.empty() && o_.drill_tools.size() != sizes.size()) {
            std::string list;
            for (double d : sizes)
                list += (list.empty() ? "" : ", ") + number(d);
            const std::size_t named = o_.drill_tools.size();
            result_.fault = "--drill-tools names " + std::to_string(named) + (named == 1 ? " tool" : " tools") + " for " +
                            std::to_string(sizes.size()) + " drill sizes" + (list.empty() ? "" : " (" + list + ")");
            return;
        }
        const double retract = o_.top + drill_retract;
        const double bottom = o_.has_drill_depth ? o_.drill_depth : o_.depth;
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            std::vector<Vec2> points;
            std::vector<const Curve*> circles;
            for (const Hole& h : holes)
                if (std::fabs(h.diameter - sizes[s]) <= same_diameter * sizes[s]) {
                    points.push_back(h.at);
                    circles.push_back(h.circle);
                }
            const std::vector<std::size_t> order = drill_order(points, at_);
            const int tool = o_.drill_tools.empty() ? job_cutter_tool + 1 + static_cast<int>(s) : o_.drill_tools[s];
            const bool peck = o_.peck > 0.0 && o_.top - bottom > o_.peck;
            // In runs, one for each part program the holes fall in; each hole is a unit.
            const std::size_t base = result_.units.size();
            std::vector<std::size_t> runs{0};
            for (std::size_t j = 1; j < order.size(); ++j)
                if (part_begins(base + j))
                    runs.push_back(j);
            runs.push_back(order.size());
            for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
                const std::vector<std::size_t> run(order.begin() + static_cast<std::ptrdiff_t>(runs[r]),
                                                   order.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]));
                std::vector<std::size_t> drawn = run;
                std::sort(drawn.begin(), drawn.end());
                unit();
                remark("DRILL " + std::to_string(run.size()) + (run.size() == 1 ? " HOLE" : " HOLES") +
                       " OF DIAMETER " + number(sizes[s]) + " TO Z " + number(bottom) + (peck ? ", PECKING" : ""));
                remark("TRAVEL " + number(travel_of(points, drawn)) + " IN THE DRAWING'S ORDER, " +
                       number(travel_of(points, run)) + " IN THIS ORDER");
                std::vector<std::string> names;
                for (std::size_t k : run) {
                    names.push_back(circles[k]->name);
                    JobRegion hole;
                    hole.kind = RegionKind::hole;
                    hole.name = circles[k]->name;
                    hole.depth = bottom;
                    hole.centre = points[k];
                    hole.diameter = sizes[s];
                    result_.regions.push_back(hole);
                }
                remarks("HOLES", names);
                load(tool, sizes[s]);
                say("FED/" + number(o_.plunge_feed));
                const std::string depth = number(retract - bottom);
                say(peck ? "CYC/PEK," + depth + "," + number(o_.peck) + "," + number(o_.plunge_feed)
                         : "CYC/DRL," + depth + "," + number(o_.plunge_feed));
                for (std::size_t k : run) {
                    if (k != run.front())
                        unit();
                    say("GTO/" + number(points[k].x) + "," + number(points[k].y) + "," + number(retract));
                }
                say("CCO");
                at_ = points[run.back()];
                rapid_to(at_, travel_);
            }
        }
    }

    // The contour's statements taken apart: its helper lines, where it plunges, and the moves
    // round the chain that each pass repeats on its own part surface.
    struct Planned {
        std::vector<Statement> statements;
        std::size_t moves = 0, end = 0; // the moves round: statements[moves, end)
        std::size_t helpers = 0;        // the helper lines: statements[0, helpers)
        Vec2 plunge, start;             // start: where the approach reaches the path
        double helix = 0.0;             // the radius of the helix down round the plunge point; 0: none
    };
    // How many contouring moves of the planned contour drive along `name`.
    static int drives(const Planned& p, const std::string& name)
    {
        int n = 0;
        for (std::size_t i = p.moves; i < p.end; ++i)
            n += driven(p.statements[i].text) == name;
        return n;
    }

    // The contour for a cutter of `diameter`: the real one, or one larger by the finishing
    // allowance on each side, whose offsets the roughing passes follow.
    bool plan(const NestedChain& c, double diameter, Planned& p, const Vec2* start = nullptr)
    {
        ContourOptions co;
        if (start) {
            co.has_start = true;
            co.start = *start;
        }
        co.cutter = diameter;
        co.inside = c.nesting % 2 == 1;
        co.climb = o_.climb;
        co.depth = o_.depth;
        co.clearance = travel_ - o_.depth;
        co.layer = c.chain.elements.front().curve->layer;
        ContourResult contour = plan_contour(g_, c.chain, co, names_);
        if (!contour.fault.empty()) {
            result_.fault = contour.fault;
            return false;
        }
        p.statements = std::move(contour.statements);
        const std::vector<Statement>& s = p.statements;
        const std::size_t n = s.size();
        while (p.helpers < n && s[p.helpers].text.rfind("REM/ CONTOUR", 0) != 0)
            ++p.helpers;
        std::size_t from = p.helpers;
        while (from < n && s[from].text.rfind("FROM/", 0) != 0)
            ++from;
        if (from + 4 > n || s[from + 1].text.rfind("GDL/", 0) != 0 || s[n - 2].text.rfind("GTO/", 0) != 0 ||
            s[n - 1].text.rfind("GDL/", 0) != 0) {
            result_.fault = "the contour round " + c.chain.elements.front().curve->label + " cannot be cut in passes";
            return false;
        }
        char* rest = nullptr;
        p.plunge.x = std::strtod(s[from].text.c_str() + 5, &rest);
        p.plunge.y = std::strtod(rest + 1, nullptr);
        p.moves = from + 2;
        p.end = n - 2;
        // The approach ends where its check line begins: "GO/TO,L3,ON,L40" and "LIN/L40=x,y,...".
        p.start = p.plunge;
        for (std::size_t i = p.moves; i < p.end; ++i) {
            const std::string& t = s[i].text;
            if (t.rfind("GO/TO,", 0) != 0)
                continue;
            const std::string check = "LIN/" + t.substr(t.rfind(',') + 1) + "=";
            for (std::size_t h = 0; h < p.helpers; ++h)
                if (s[h].text.rfind(check, 0) == 0) {
                    char* after = nullptr;
                    p.start.x = std::strtod(s[h].text.c_str() + check.size(), &after);
                    p.start.y = std::strtod(after + 1, nullptr);
                }
            break;
        }
        p.helix = helix_in(c, p.plunge, diameter);
        return true;
    }

    // A round cutout goes down round a helix about its plunge point (where the contour leaves
    // the slug whole, as a straight ramp would), kept clear of every chain of the job by the
    // cutter and of its wall by what the passes leave on it too (the cutter of `diameter` is
    // larger by that on each side).
    double helix_in(const NestedChain& c, Vec2 plunge, double diameter) const
    {
        const Curve& circle = *c.chain.elements.front().curve;
        if (!(o_.ramp > 0.0) || c.nesting % 2 == 0 || circle.shape != Shape::circle)
            return 0.0;
        const double allowance = (diameter - o_.cutter) / 2.0;
        double room = std::fabs(length(plunge - circle.centre) - circle.radius) - allowance;
        for (const Outline& o : drawn_)
            room = std::min(room, o.distance(plunge));
        for (const Hole& h : *holes_)
            room = std::min(room, std::fabs(length(plunge - h.at) - h.diameter / 2.0));
        return helix_radius(o_.cutter / 2.0, room, pass_height() + entry_gap, o_.ramp);
    }

    void profile(const NestedChain& c, const std::string& what)
    {
        unit();
        Planned finish, rough;
        if (!plan(c, o_.cutter, finish))
            return;
        // The roughing passes plunge where the finishing pass does, which the contour chose clear
        // of the chain for the real cutter.
        if (o_.finish > 0.0 && !plan(c, o_.cutter + 2.0 * o_.finish, rough, &finish.plunge))
            return;
        std::vector<std::string> names;
        for (const ChainElement& e : c.chain.elements)
            names.push_back(e.curve->name);
        remarks(what, names);
        result_.regions.push_back(chain_region(c.nesting % 2 ? RegionKind::cutout : RegionKind::outline, c, o_.depth));
        const double height = o_.top - o_.depth;
        const int passes = pass_count();
        remark(std::to_string(passes) + (passes == 1 ? " PASS" : " PASSES") + " TO Z " + number(o_.depth) +
               ", CUTTER " + number(o_.cutter) + (o_.finish > 0.0 ? ", AND A FINISHING PASS" : ""));
        const Planned& passes_of = o_.finish > 0.0 ? rough : finish;
        for (const Planned* p : {&finish, &rough})
            result_.statements.insert(result_.statements.end(), p->statements.begin(),
                                      p->statements.begin() + static_cast<std::ptrdiff_t>(p->helpers));
        tabs_.clear();
        if (c.nesting == 0 && o_.tabs > 0) {
            // Lines that each contour drives in one statement, the start's line excepted.
            std::set<std::string> allowed;
            for (const ChainElement& e : c.chain.elements)
                if (e.curve->shape == Shape::line && drives(finish, e.curve->name) == 1 &&
                    (o_.finish > 0.0 ? drives(rough, e.curve->name) : 1) == 1)
                    allowed.insert(e.curve->name);
            TabPlan plan = plan_tabs(g_, c.chain, allowed, !o_.climb, o_.tabs, o_.tab_width, o_.cutter / 2.0, names_);
            if (!plan.fault.empty()) {
                result_.fault = plan.fault;
                return;
            }
            remark(std::to_string(o_.tabs) + (o_.tabs == 1 ? " TAB" : " TABS") + " OF WIDTH " + number(o_.tab_width) +
                   " AND HEIGHT " + number(o_.tab_height) + " ON THE PASSES BELOW Z " +
                   number(o_.depth + o_.tab_height));
            result_.statements.insert(result_.statements.end(), plan.helpers.begin(), plan.helpers.end());
            tabs_ = std::move(plan.tabs);
            for (const Tab& t : tabs_) {
                JobRegion tab;
                tab.kind = RegionKind::tab;
                tab.name = t.line;
                tab.depth = o_.depth + o_.tab_height;
                tab.centre = t.centre;
                tab.along = t.along;
                tab.width = o_.tab_width;
                result_.regions.push_back(tab);
            }
        }
        load(job_cutter_tool, o_.cutter);
        double above = o_.top;
        for (int k = 1; k <= passes; ++k) {
            const double z = k == passes ? o_.depth : o_.top - height * k / passes;
            remark("PASS " + std::to_string(k) + " OF " + std::to_string(passes) + " AT Z " + number(z) +
                   (o_.finish > 0.0 ? ", LEAVING " + number(o_.finish) : "") + entered(passes_of));
            // The drive and check surfaces thickened: the cutter follows the larger contour.
            if (o_.finish > 0.0 && k == 1)
                say("THK/0," + number(o_.finish));
            pass(passes_of, above, z);
            above = z;
        }
        if (o_.finish > 0.0) {
            remark("FINISHING PASS AT Z " + number(o_.depth) + entered(finish));
            say("THK/0");
            // Its plunge point has been cut down only if it is the roughing passes' own.
            const bool same = length(finish.plunge - rough.plunge) < shared_point_tolerance;
            pass(finish, same ? above : o_.top, o_.depth);
        }
    }

    int pass_count() const
    {
        const double height = o_.top - o_.depth;
        return o_.step > 0.0 ? std::max(1, static_cast<int>(std::ceil(height / o_.step - step_rounding))) : 1;
    }
    double pass_height() const { return (o_.top - o_.depth) / pass_count(); }

    static std::string entered(const Planned& p) { return p.helix > 0.0 ? ", ENTERED BY A HELIX" : ""; }

    // One pass at z: down through the air and the passes already cut at rapid (to `above`),
    // into the material round a helix, or at the plunge feed, round, back and up.
    void pass(const Planned& p, double above, double z)
    {
        const Vec2 plunge = p.plunge;
        say("PS/0,0,1," + number(z));
        if (p.helix > 0.0) {
            // Down round the plunge point from the plunge clearance and back to it, where the
            // contour begins, within the circle the helix cleared.
            rapid_to(plunge, travel_);
            rapid_to(plunge, above + entry_gap);
            say("FED/" + number(o_.feed));
            const std::vector<Statement> helix =
                helix_statements(plunge, p.helix, above + entry_gap, z, o_.ramp, names_, result_.fault);
            result_.statements.insert(result_.statements.end(), helix.begin(), helix.end());
            say("GTO/" + number(plunge.x) + "," + number(plunge.y) + "," + number(z));
        } else {
            rapid_to(plunge, travel_);
            rapid_to(plunge, above + entry_gap);
            say("FED/" + number(o_.plunge_feed));
            if (o_.ramp > 0.0 && length(p.start - plunge) >= o_.cutter / 2.0) {
                // Down to the material, then to and fro along the approach at the ramp's angle,
                // ending where the contour begins.
                say("GTO/" + number(plunge.x) + "," + number(plunge.y) + "," + number(above));
                say("FED/" + number(o_.feed));
                for (const RampPoint& r : ramp_legs(plunge, p.start, above, z, o_.ramp))
                    say("GTO/" + number(r.at.x) + "," + number(r.at.y) + "," + number(r.z));
            } else {
                say("GTO/" + number(plunge.x) + "," + number(plunge.y) + "," + number(z));
                say("FED/" + number(o_.feed));
            }
        }
        const double tab_top = o_.depth + o_.tab_height;
        for (std::size_t i = p.moves; i < p.end; ++i) {
            const Statement& move = p.statements[i];
            const std::string drive = driven(move.text);
            if (tabs_.empty() || !(z < tab_top - step_rounding) || drive.empty() || move.text.rfind("GO/", 0) == 0) {
                result_.statements.push_back(move);
                continue;
            }
            std::string word = move.text.substr(0, 3);
            for (const Tab& t : tabs_) {
                if (t.line != drive)
                    continue;
                const std::string along = "IDV/" + number(t.along.x) + "," + number(t.along.y) + ",0";
                say(word + "/" + drive + ",ON," + t.rise);
                say("GDL/" + number(tab_top - z));
                say("PS/0,0,1," + number(tab_top));
                say(along);
                say("GFW/" + drive + ",ON," + t.fall);
                say("FED/" + number(o_.plunge_feed));
                say("GDL/" + number(z - tab_top));
                say("FED/" + number(o_.feed));
                say("PS/0,0,1," + number(z));
                say(along);
                word = "GFW";
            }
            say(word + move.text.substr(3));
        }
        say("GTO/" + number(plunge.x) + "," + number(plunge.y) + "," + number(z));
        rapid_to(plunge, travel_);
    }
};

} // namespace

JobResult plan_job(const Geometry& g, const std::string& layer, const JobOptions& o, NameBook& names,
                   const std::vector<std::size_t>& part_starts)
{
    std::vector<NestedChain> found;
    if (std::string why = nested_chains(g, layer, found); !why.empty())
        return {{}, why, {}, {}, {}, {}};
    const double drill_max = o.drill_max > 0.0 ? o.drill_max : o.cutter;
    std::vector<NestedChain> chains, pockets;
    std::vector<Hole> holes;
    for (NestedChain& c : found) {
        const Curve& first = *c.chain.elements.front().curve;
        if (std::find(o.pocket_layers.begin(), o.pocket_layers.end(), first.layer) != o.pocket_layers.end())
            pockets.push_back(std::move(c));
        else if (first.shape == Shape::circle && 2.0 * first.radius <= drill_max * (1.0 + same_diameter))
            holes.push_back({first.centre, as_real(2.0 * first.radius), &first});
        else
            chains.push_back(std::move(c));
    }
    if (chains.empty() && holes.empty() && pockets.empty())
        return {{}, "no closed chains" + (layer.empty() ? std::string(" in the drawing") : " on layer " + layer), {}, {}, {}, {}};
    JobWriter writer(g, o, layer, names, part_starts);
    return writer.write(chains, holes, pockets);
}

} // namespace vorl::dxf
