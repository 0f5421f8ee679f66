// Tabs placed at equal distances round the outline, each moved to the nearest stretch of a line
// long enough to hold it with the cutter clear of the corners.
#include "tabs.h"

#include "contour_outline.h"
#include "contour_start.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

// The check lines reach this many cutter radii to either side of the line, across the path.
constexpr double check_reach = 3.0;

struct Stretch {
    std::string line;
    Vec2 a, b;           // the line in the sense of travel
    double from = 0.0;   // distance round the outline where it begins
    double lo = 0.0, hi = 0.0; // where a tab's centre may stand, along it
};

} // namespace

TabPlan plan_tabs(const Geometry& g, const Chain& chain, const std::set<std::string>& allowed, bool ccw,
                  int count, double width, double radius, NameBook& names)
{
    TabPlan plan;
    std::vector<Element> elements = elements_of(g, chain);
    if ((Outline(elements).signed_area() > 0.0) != ccw) {
        std::reverse(elements.begin(), elements.end());
        for (Element& e : elements)
            e.reverse();
    }
    // The tab's centre stands half its width and the cutter's diameter from the line's ends:
    // the cutter rises and falls a radius off the tab, and clear of the corner's roll.
    const double clear = width / 2.0 + 2.0 * radius;
    std::vector<Stretch> stretches;
    double perimeter = 0.0;
    for (const Element& e : elements) {
        const double len = e.length();
        if (e.shape == Shape::line && allowed.count(e.name) && len > 2.0 * clear)
            stretches.push_back({e.name, e.a, e.b, perimeter, clear, len - clear});
        perimeter += len;
    }
    if (stretches.empty()) {
        plan.fault = "no line of the outline is long enough for a tab of width " + number(width);
        return plan;
    }
    struct Placed {
        const Stretch* on;
        double at;
    };
    std::vector<Placed> placed;
    for (int k = 0; k < count; ++k) {
        const double want = perimeter * (k + 0.5) / count;
        // The nearest free place along the outline (round it both ways).
        double best = 1e300;
        Placed choice{nullptr, 0.0};
        for (const Stretch& s : stretches) {
            const double at = std::clamp(want - s.from, s.lo, s.hi);
            double d = std::fabs(s.from + at - want);
            d = std::min(d, perimeter - d);
            bool free = true;
            for (const Placed& p : placed)
                free = free && !(p.on == &s && std::fabs(p.at - at) < width + 2.0 * radius);
            if (free && d < best) {
                best = d;
                choice = {&s, at};
            }
        }
        if (!choice.on) {
            plan.fault = "no room on the outline's lines for " + std::to_string(count) + " tabs of width " + number(width);
            return plan;
        }
        placed.push_back(choice);
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& x, const Placed& y) { return x.on->from + x.at < y.on->from + y.at; });
    int number_of_tab = 0;
    for (const Placed& p : placed) {
        const Stretch& s = *p.on;
        const Vec2 along = unit(s.b - s.a), across = left_of(along);
        Tab tab;
        tab.line = s.line;
        tab.centre = s.a + p.at * along;
        tab.along = along;
        ++number_of_tab;
        for (int end = 0; end < 2; ++end) {
            const Vec2 at = tab.centre + (end == 0 ? -1.0 : 1.0) * (width / 2.0 + radius) * along;
            const std::string name = names.take(Family::line);
            if (name.empty()) {
                plan.fault = "more items than names: no line names left for the tabs";
                return plan;
            }
            const Vec2 p0 = at - check_reach * radius * across, p1 = at + check_reach * radius * across;
            plan.helpers.push_back({"REM/ " + name + ": where the cutter " + (end == 0 ? "rises over" : "comes down after") +
                                        " tab " + std::to_string(number_of_tab) + " on " + s.line,
                                    true});
            plan.helpers.push_back({"LIN/" + name + "=" + number(p0.x) + "," + number(p0.y) + "," + number(p1.x) + "," +
                                    number(p1.y)});
            (end == 0 ? tab.rise : tab.fall) = name;
        }
        plan.tabs.push_back(tab);
    }
    return plan;
}

} // namespace vorl::dxf
