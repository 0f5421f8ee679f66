// The contour round a closed chain, as a pipeline: the elements in the sense of travel, the
// cutter checked against their radii, the start chosen, the statements written.
#include "contour.h"

#include "contour_corners.h"
#include "contour_drive.h"
#include "contour_outline.h"
#include "contour_start.h"

#include <algorithm>
#include <cmath>

namespace vorl::dxf {

namespace {

// An arc and the cutter whose radii agree this closely (a part of the radius, REAL's own
// precision with room) are one: the cutter fits the arc exactly and its offset is a point.
constexpr double same_radius = 1.0e-6;

// Climbing outside runs clockwise, inside counter-clockwise; conventional milling the other way.
void orient(std::vector<Element>& elements, const Outline& outline, const ContourOptions& o)
{
    const bool want_ccw = o.inside == o.climb;
    if ((outline.signed_area() > 0.0) == want_ccw)
        return;
    std::reverse(elements.begin(), elements.end());
    for (Element& e : elements)
        e.reverse();
}

// The arcs the cutter runs inside of must be larger than it. One of its own radius fits where
// the elements on either side join it tangentially: its offset is a point, where their offsets
// meet, and it is left out of the path.
std::string fit_arcs(std::vector<Element>& elements, const CutterSide& cs, const ContourOptions& o)
{
    std::vector<Element> kept;
    const std::size_t n = elements.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Element& e = elements[k];
        const bool inside_arc = e.round() && -cs.side * e.sigma < 0.0;
        if (!inside_arc || e.radius > cs.r * (1.0 + same_radius)) {
            kept.push_back(e);
            continue;
        }
        const bool fits = e.shape == Shape::arc && e.radius >= cs.r * (1.0 - same_radius) && n > 2 &&
                          corner_kind(turn_at_corner(elements[(k + n - 1) % n], e, cs.r), cs.side) == Corner::tangent &&
                          corner_kind(turn_at_corner(e, elements[(k + 1) % n], cs.r), cs.side) == Corner::tangent;
        if (!fits)
            return "the cutter of diameter " + number(o.cutter) + " does not fit inside " + e.name + " (radius " +
                   number(e.radius) + ")";
    }
    elements = std::move(kept);
    return {};
}

} // namespace

ContourResult plan_contour(const Geometry& g, const Chain& chain, const ContourOptions& o, NameBook& names)
{
    if (!(o.cutter > 0.0))
        return {{}, "a contour needs the cutter: give --cutter D"};
    std::vector<Element> elements = elements_of(g, chain);
    for (const Element& e : elements)
        if (e.shape == Shape::spline && e.fit.points.size() < 2)
            return {{}, "the spline " + e.name + " cannot be fitted through its points"};
    // The outline as drawn: distances and sides do not depend on the way round.
    const Outline outline(elements);
    orient(elements, outline, o);
    const CutterSide cs{o.cutter / 2.0, o.climb ? 1.0 : -1.0};
    if (std::string fault = fit_arcs(elements, cs, o); !fault.empty())
        return {{}, fault};
    const StartChoice start = choose_start(elements, outline, cs, o);
    if (!start.fault.empty())
        return {{}, start.fault};
    std::rotate(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(start.first), elements.end());
    return write_contour(g, elements, outline, cs, o, start, names);
}

} // namespace vorl::dxf
