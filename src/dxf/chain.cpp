// Closed chains: the curves of a layer joined end to end into the one outline a profile runs round.
#include "chain.h"

#include "chain_crossing.h"
#include "real_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace vorl::dxf {

namespace {

std::string where(Vec2 p)
{
    return "(" + real_text(static_cast<float>(p.x)) + ", " + real_text(static_cast<float>(p.y)) + ")";
}

int find_root(std::vector<int>& parent, int i)
{
    while (parent[static_cast<std::size_t>(i)] != i)
        i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    return i;
}

} // namespace

std::string find_chain(const Geometry& g, const std::string& layer, Chain& chain)
{
    std::vector<const Curve*> circles, open_curves;
    for (const Curve& c : g.curves) {
        if (!layer.empty() && c.layer != layer)
            continue;
        (c.shape == Shape::circle ? circles : open_curves).push_back(&c);
    }
    const std::string on_layer = layer.empty() ? "in the drawing" : "on layer " + layer;
    if (circles.empty() && open_curves.empty())
        return "no lines, arcs, circles or splines " + on_layer;
    // Components of the curves joined at their end points.
    std::vector<int> parent(g.points.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::map<int, std::vector<const Curve*>> at_point;
    for (const Curve* c : open_curves) {
        at_point[c->from].push_back(c);
        at_point[c->to].push_back(c);
        parent[static_cast<std::size_t>(find_root(parent, c->from))] = find_root(parent, c->to);
    }
    std::map<int, std::vector<const Curve*>> components;
    for (const Curve* c : open_curves)
        components[find_root(parent, c->from)].push_back(c);
    std::vector<std::vector<ChainElement>> closed;
    for (const Curve* c : circles)
        closed.push_back({{c, false}});
    std::vector<int> dangling;
    std::vector<int> branches;
    for (const auto& [root, curves] : components) {
        bool is_closed = true;
        for (const Curve* c : curves)
            for (int p : {c->from, c->to}) {
                const std::size_t degree = at_point[p].size();
                if (degree == 1) {
                    dangling.push_back(p);
                    is_closed = false;
                } else if (degree > 2) {
                    branches.push_back(p);
                    is_closed = false;
                }
            }
        if (!is_closed)
            continue;
        // Walk from the first curve, each next curve the other one at the point reached.
        std::vector<ChainElement> walk{{curves.front(), false}};
        int at = curves.front()->to;
        const Curve* last = curves.front();
        while (walk.size() < curves.size()) {
            const auto& here = at_point[at];
            const Curve* next = here[0] == last ? here[1] : here[0];
            const bool reversed = next->to == at && next->from != at;
            walk.push_back({next, reversed});
            at = reversed ? next->from : next->to;
            last = next;
        }
        closed.push_back(std::move(walk));
    }
    if (closed.size() == 1) {
        chain.elements = std::move(closed.front());
        if (const auto crossing = find_crossing(g, chain))
            return "the outline " + on_layer + " crosses itself at " + where(crossing->at) + ": " +
                   crossing->first->label + " and " + crossing->second->label;
        return {};
    }
    if (closed.size() > 1)
        return std::to_string(closed.size()) + " closed chains " + on_layer +
               (layer.empty() ? ": choose one with --profile=LAYER" : ": put the outline on a layer of its own");
    if (!branches.empty())
        return "the outline " + on_layer + " branches at " +
               where(g.points[static_cast<std::size_t>(branches.front())].at);
    // The smallest gap between two loose ends.
    std::sort(dangling.begin(), dangling.end());
    dangling.erase(std::unique(dangling.begin(), dangling.end()), dangling.end());
    double best = -1.0;
    int a = dangling.empty() ? 0 : dangling.front(), b = a;
    for (std::size_t i = 0; i < dangling.size(); ++i)
        for (std::size_t j = i + 1; j < dangling.size(); ++j) {
            const double d = length(g.points[static_cast<std::size_t>(dangling[i])].at -
                                    g.points[static_cast<std::size_t>(dangling[j])].at);
            if (best < 0.0 || d < best) {
                best = d;
                a = dangling[i];
                b = dangling[j];
            }
        }
    const Vec2 pa = g.points[static_cast<std::size_t>(a)].at, pb = g.points[static_cast<std::size_t>(b)].at;
    if (best < 0.0)
        return "the outline " + on_layer + " does not close: it ends at " + where(pa);
    return "the outline " + on_layer + " does not close: a gap of " + real_text(static_cast<float>(best)) +
           " between " + where(pa) + " and " + where(pb);
}

} // namespace vorl::dxf
