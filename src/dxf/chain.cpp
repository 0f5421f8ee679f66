// Closed chains: the curves of a layer joined end to end into the one outline a profile runs round.
#include "chain.h"

#include "chain_crossing.h"
#include "outline_chains.h"
#include "real_text.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

std::string where(Vec2 p)
{
    return "(" + real_text(static_cast<float>(p.x)) + ", " + real_text(static_cast<float>(p.y)) + ")";
}

} // namespace

// Circles are closed by themselves, while the other curves go through chain_pieces; exactly one
// closed result is accepted. Several closed chains are reported before a branch, and a branch
// before a gap.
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
    // ends runs parallel to open_curves, so a step's piece number indexes both; skipping a curve
    // here would shift every later one.
    std::vector<PieceEnds> ends;
    for (const Curve* c : open_curves)
        ends.push_back({c->from, c->to});
    PieceChains pieces = chain_pieces(ends, g.points.size());
    std::vector<std::vector<ChainElement>> closed;
    for (const Curve* c : circles)
        closed.push_back({{c, false}});
    for (const std::vector<ChainStep>& walk : pieces.closed) {
        std::vector<ChainElement> elements;
        for (const ChainStep& step : walk)
            elements.push_back({open_curves[step.piece], step.reversed});
        closed.push_back(std::move(elements));
    }
    std::vector<int>& dangling = pieces.dangling;
    const std::vector<int>& branches = pieces.branches;
    // With exactly one closed chain, loose ends and branches left by other curves are not
    // reported.
    if (closed.size() == 1) {
        // The chain is filled before the crossing test, which reads it, so a crossing fault leaves
        // the elements in it; the other faults leave it untouched.
        chain.elements = std::move(closed.front());
        if (const auto crossing = find_crossing(g, chain))
            return "the outline " + on_layer + " crosses itself at " + where(crossing->at) + ": " +
                   crossing->first->label + " and " + crossing->second->label;
        return {};
    }
    // Circles count too: an outline with one hole on the same layer makes two.
    if (closed.size() > 1)
        return std::to_string(closed.size()) + " closed chains " + on_layer +
               (layer.empty() ? ": choose one with --profile=LAYER" : ": put the outline on a layer of its own");
    if (!branches.empty())
        return "the outline " + on_layer + " branches at " +
               where(g.points[static_cast<std::size_t>(branches.front())].at);
    // The smallest gap between two loose ends.
    std::sort(dangling.begin(), dangling.end());
    // unique drops only adjacent equals, hence the sort. A point left in twice would pair with
    // itself as a gap of 0.
    dangling.erase(std::unique(dangling.begin(), dangling.end()), dangling.end());
    // Negative means no pair was measured, which keeps a true distance of 0 distinct; a single
    // loose end leaves it so.
    double best = -1.0;
    int a = dangling.empty() ? 0 : dangling.front(), b = a;
    for (std::size_t i = 0; i < dangling.size(); ++i)
        for (std::size_t j = i + 1; j < dangling.size(); ++j) {
            const double d = length(g.points[static_cast<std::size_t>(dangling[i])].at -
                                    g.points[static_cast<std::size_t>(dangling[j])].at);
            // For ends at x = 0, 10 and 10.5, best goes from 10 to 0.5 and the last two are named.
            // On a tie the earlier pair stays.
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
