// Closed chains walked from point to shared point; nesting from a point of each chain tested
// against the larger ones.
#include "job_chains.h"

#include "chain_crossing.h"
#include "contour_outline.h"
#include "contour_start.h"

#include <cmath>
#include <map>

namespace vorl::dxf {

// Gathers the chosen curves into closed chains, checks each for crossings, then counts how deep it
// lies. Circles come first, the walked chains after them in drawing order. The elements point into
// g.curves, so g must outlive the chains with its curves unmoved. A failure can leave chains
// partly filled.
std::string nested_chains(const Geometry& g, const std::string& layer, std::vector<NestedChain>& chains)
{
    chains.clear();
    std::map<int, std::vector<const Curve*>> at_point;
    std::vector<const Curve*> open_curves;
    for (const Curve& c : g.curves) {
        if (!layer.empty() && c.layer != layer)
            continue;
        if (c.shape == Shape::circle) {
            chains.push_back({Chain{{{&c, false}}}, 0, 0.0});
            continue;
        }
        open_curves.push_back(&c);
        // A curve that starts and ends at one point is entered there twice, so it passes as the
        // two ends a closed chain needs.
        at_point[c.from].push_back(&c);
        at_point[c.to].push_back(&c);
    }
    // This has to pass before the walk, which reads two entries at each point without checking.
    for (const auto& [point, curves] : at_point) {
        const Vec2 at = g.points[static_cast<std::size_t>(point)].at;
        if (curves.size() == 1)
            return "the chain through " + curves.front()->label + " does not close: it ends at " + where(at);
        if (curves.size() > 2)
            return "the chains branch at " + where(at) + ": " + curves[0]->label + ", " + curves[1]->label + " and " +
                   curves[2]->label;
    }
    std::map<const Curve*, bool> walked;
    for (const Curve* first : open_curves) {
        if (walked[first])
            continue;
        Chain chain;
        const Curve* c = first;
        bool reversed = false;
        // Every point joins exactly two curves, so the walk comes back to the first one.
        while (!walked[c]) {
            walked[c] = true;
            chain.elements.push_back({c, reversed});
            const int end = reversed ? c->from : c->to;
            const auto& here = at_point[end];
            const Curve* next = here[0] == c ? here[1] : here[0];
            if (here[0] == here[1])
                break; // a curve closed on itself
            // A neighbour that ends here is walked backwards: after A from 1 to 2, B from 3 to 2
            // is taken reversed and the walk goes on from 3.
            reversed = next->to == end && next->from != end;
            c = next;
        }
        chains.push_back({std::move(chain), 0, 0.0});
    }
    std::vector<Outline> outlines;
    for (NestedChain& n : chains) {
        if (const auto crossing = find_crossing(g, n.chain))
            return "the chain through " + crossing->first->label + " crosses itself at " + where(crossing->at) +
                   ": " + crossing->first->label + " and " + crossing->second->label;
        // Kept in step with chains, so one index serves both in the nesting loops.
        outlines.emplace_back(elements_of(g, n.chain));
        n.area = std::fabs(outlines.back().signed_area());
    }
    for (std::size_t i = 0; i < chains.size(); ++i) {
        // One point stands for the whole chain. Only strictly larger chains are tried: a cutout of
        // area 400 inside a plate of 8000 gets 1, the plate stays 0, and equal areas never count
        // each other.
        const Vec2 probe = elements_of(g, chains[i].chain).front().point(0.5);
        for (std::size_t j = 0; j < chains.size(); ++j)
            if (j != i && chains[j].area > chains[i].area && outlines[j].inside(probe))
                ++chains[i].nesting;
    }
    return {};
}

} // namespace vorl::dxf
