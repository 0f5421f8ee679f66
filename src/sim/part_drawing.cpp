// Reading a drawing's outlines with the shared drawing reader: every curve of the layer in
// chords, chained where their ends meet.
#include "part_drawing.h"

#include "drawing_reader.h"
#include "outline_chains.h"

namespace vorl::sim {

// On false, outlines is as the caller left it, since polygons are appended only after the last
// check, but warnings may already have grown.
bool read_outlines(const std::string& file, const std::string& layer, std::vector<Outline>& outlines,
                   std::vector<std::string>& warnings, std::string& problem)
{
    const std::string on_layer = layer.empty() ? "" : " on layer " + layer;
    const drawing::Drawing d = drawing::read_drawing(file, layer);
    if (!d.fault.empty()) {
        problem = d.fault;
        return false;
    }
    warnings.insert(warnings.end(), d.warnings.begin(), d.warnings.end());
    const drawing::Outlines found = drawing::closed_outlines(d.entities, chord_tolerance);
    warnings.insert(warnings.end(), found.warnings.begin(), found.warnings.end());
    if (!found.fault.empty()) {
        problem = file + on_layer + ": " + found.fault;
        return false;
    }
    // Finding nothing is not a fault to the chaining, so it is refused here: file a.dxf with layer
    // CUT gives "a.dxf on layer CUT has no closed outline".
    if (found.polygons.empty()) {
        problem = file + on_layer + " has no closed outline";
        return false;
    }
    // Corners go into two parallel lists, so x and y must be pushed together to keep index k one
    // corner.
    for (const drawing::Polygon& polygon : found.polygons) {
        Outline o;
        for (const drawing::Vec2& p : polygon) {
            o.x.push_back(p.x);
            o.y.push_back(p.y);
        }
        outlines.push_back(std::move(o));
    }
    return true;
}

} // namespace vorl::sim
