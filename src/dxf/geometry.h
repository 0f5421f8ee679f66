// The drawing's items as named definitions of the language, end points shared.
#pragma once

#include "drawing.h"
#include "names.h"

#include <string>
#include <vector>

namespace vorl::dxf {

// The drawing as the shared reader gives it.
using namespace vorl::drawing;

// One statement of the output: a text statement (REM) is never continued.
struct Statement {
    std::string text;
    bool is_text = false;
};

// A line, arc, circle or spline of the drawing as the part program holds it: coordinates
// rounded to REAL, end points by their index in Geometry::points.
struct Curve {
    Shape shape = Shape::line;
    std::string name, layer;
    std::string label; // "LINE 2F", "POLYLINE 30 SEGMENT 4": the entity, in messages
    int from = -1, to = -1;
    Vec2 centre;
    double radius = 0.0;
    bool ccw = true;
    std::vector<Vec2> points;
    Vec2 start_tangent, end_tangent;
};

struct NamedPoint {
    Vec2 at;
    std::string name;
};

struct Geometry {
    std::vector<Statement> statements;
    std::vector<NamedPoint> points;
    std::vector<Curve> curves;
    std::vector<std::string> warnings;
    std::string fault;
};

Geometry define_geometry(const Drawing& drawing, NameBook& names);

// "LINE 2F LAYER OUTLINE INSERT 40": the REM text of an entity, at most 66 characters.
std::string origin_text(const Origin& origin);

} // namespace vorl::dxf
