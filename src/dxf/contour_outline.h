// The outline a contour runs round: its elements in the order and sense of travel, their
// offsets at the cutter radius, and the distance and side of a point.
#pragma once

#include "chain.h"
#include "spline_curve.h"

#include <numbers>
#include <utility>
#include <vector>

namespace vorl::dxf {

constexpr double pi = std::numbers::pi;

// One element of the outline, parameter t from 0 at its start to 1 at its end in the sense of
// travel.
struct Element {
    const Curve* curve = nullptr;
    Shape shape = Shape::line;
    std::string name;
    Vec2 a, b;                   // its ends in the sense of travel
    Vec2 curve_from, curve_to;   // the ends of the curve as the canon holds it
    Vec2 centre;
    double radius = 0.0, sigma = 1.0, start_angle = 0.0, sweep = 0.0;
    SplineCurve fit;

    bool round() const { return shape == Shape::arc || shape == Shape::circle; }
    Vec2 point(double t) const;
    Vec2 tangent(double t) const;
    double length() const;
    // A spline's parameter from 0 to 1 over all its segments: the segment and the parameter in it.
    std::pair<std::size_t, double> segment_at(double t) const;
    void reverse();
};

std::vector<Element> elements_of(const Geometry& g, const Chain& chain);

// The parameter of e's point nearest p between lo and hi, where the distance has one minimum:
// `steps` steps of a ternary search.
double nearest_between(const Element& e, Vec2 p, double lo, double hi, int steps);

// The side the cutter runs on and its radius: offsets of the elements and of their points.
struct CutterSide {
    double r = 0.0;    // the cutter radius
    double side = 1.0; // +1: the tool left of the direction of travel
    Vec2 tool_side(Vec2 tangent) const { return side * left_of(unit(tangent)); }
    Vec2 offset(const Element& e, double t) const { return e.point(t) + r * tool_side(e.tangent(t)); }
};

// Distances and sides of points against the whole outline: in closed form to lines and arcs,
// to a fine polyline of each spline.
class Outline {
public:
    explicit Outline(const std::vector<Element>& elements);
    double distance(Vec2 p) const;
    bool inside(Vec2 p) const;
    // Positive when the elements run counter-clockwise.
    double signed_area() const;

private:
    struct Piece {
        bool arc = false;
        Vec2 a, b, centre;
        double radius = 0.0, from = 0.0, sweep = 0.0; // counter-clockwise from `from`
        int spline = -1;                              // a chord of splines_[spline] from ta to tb
        double ta = 0.0, tb = 0.0;
    };
    double spline_distance(Vec2 p, const Piece& chord) const;
    std::vector<Piece> pieces_;
    std::vector<Element> splines_;
    std::vector<Vec2> polygon_; // for the side and the area
    Vec2 low_, high_;           // the polygon's box
};

} // namespace vorl::dxf
