// A drawing as the programs read it: flat entities in world coordinates, in the order of the file.
#pragma once

#include <string>
#include <vector>

namespace vorl::drawing {

// Ends closer than this are one point: a CAD program writes coordinates to six or more decimals.
constexpr double shared_point_tolerance = 1.0e-4;
constexpr const char* shared_point_tolerance_text = "0.0001";

struct Vec2 {
    double x = 0.0, y = 0.0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
double dot(Vec2 a, Vec2 b);
double cross(Vec2 a, Vec2 b);
double length(Vec2 a);
Vec2 unit(Vec2 a);
// The vector turned 90 degrees counter-clockwise.
Vec2 left_of(Vec2 a);
Vec2 at_angle(double radians);

// The value as the part program holds it: rounded to a REAL.
double as_real(double v);
Vec2 as_real(Vec2 p);

// Where an entity came from: its kind and handle ("at line 412" for one without a handle), its
// layer (after the block rule), the handles of the INSERTs that placed it and, for a polyline,
// the segment number.
struct Origin {
    std::string kind;
    std::string handle;
    std::string layer;
    std::vector<std::string> inserts;
    int segment = 0;
};

enum class Shape { point, line, arc, circle, spline };

struct Entity {
    Shape shape = Shape::point;
    Origin origin;
    // point: a; line: a to b; arc: a to b around centre, counter-clockwise when ccw.
    Vec2 a, b;
    Vec2 centre;
    double radius = 0.0;
    bool ccw = true;
    // spline: the points it passes through and its unit end tangents.
    std::vector<Vec2> points;
    Vec2 start_tangent, end_tangent;
};

// A step that can fail answers with a fault: the message saying why, empty when the step went
// well (a string of its own, or the `fault` of the record it fills).
struct Drawing {
    std::vector<Entity> entities;
    std::vector<std::string> warnings;
    std::string fault;
};

} // namespace vorl::drawing
