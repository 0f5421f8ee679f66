// Each entity becomes its definition under a REM line that names it; end points are defined
// first, as points of their own, and reused by every entity that meets there.
#include "geometry.h"

#include "real_text.h"
#include "spline_curve.h"

#include <cmath>
#include <map>

namespace vorl::dxf {

std::string origin_text(const Origin& o)
{
    std::string text = o.kind + " " + o.handle;
    // Segment 0 means the entity is not a segment of a larger one.
    if (o.segment > 0)
        text += " SEGMENT " + std::to_string(o.segment);
    for (const std::string& insert : o.inserts)
        text += " INSERT " + insert;
    std::string layer = o.layer;
    // Only 72 columns of a line count: a long layer name is cut.
    const std::size_t room = 66 - std::min<std::size_t>(66, text.size() + 7);
    // The 7 is the length of " LAYER ", and the min keeps the unsigned difference from wrapping. A
    // text of 30 characters leaves 29 for the layer: a name of 40 becomes 26 characters and three
    // dots. With "REM/ " in front the line is then 71 columns. Where 3 or fewer are left, a name
    // that does not fit is dropped.
    if (layer.size() > room)
        layer = room > 3 ? layer.substr(0, room - 3) + "..." : "";
    return text + " LAYER " + layer;
}

namespace {

// Written from single precision, so the text shows the value as a REAL holds it.
std::string number(double v) { return real_text(static_cast<float>(v)); }

// Turns entities one by one into named points, curves and statements in one Geometry. A method
// collects the statements of its entity in a body and hands them over at the end, so an entity
// given up halfway adds no statements. The names and the geometry are held by reference and must
// outlive the builder.
class Builder {
public:
    Builder(NameBook& names, Geometry& g) : names_(names), g_(g) {}

    void add(const Entity& e)
    {
        // After the first fault the remaining entities are passed over, so the fault reported is
        // the first one.
        if (!g_.fault.empty())
            return;
        switch (e.shape) {
        case Shape::point:
            point_entity(e);
            break;
        case Shape::line:
            line(e);
            break;
        case Shape::arc:
            arc(e);
            break;
        case Shape::circle:
            circle(e);
            break;
        case Shape::spline:
            spline(e);
            break;
        }
    }

private:
    NameBook& names_;
    Geometry& g_;
    // Indices into g_.points by grid cell, for shared points only. Indices stay valid when the
    // vector grows, where pointers would not.
    std::map<std::pair<long long, long long>, std::vector<int>> grid_;

    // An empty name means the family has run out. Callers must test for it and stop; the fault is
    // already set.
    std::string take(Family f)
    {
        std::string name = names_.take(f);
        if (name.empty() && g_.fault.empty())
            g_.fault = std::string("more items than names: every letter for the ") + NameBook::family_key(f) +
                       " family is used up";
        return name;
    }
    // The REM line first, then the body, in which new points stand before the curve that names
    // them.
    void emit(const Entity& e, std::vector<Statement> body)
    {
        g_.statements.push_back({"REM/ " + origin_text(e.origin), true});
        for (Statement& s : body)
            g_.statements.push_back(std::move(s));
    }
    std::pair<long long, long long> cell(Vec2 p) const
    {
        // Cells are as wide as the tolerance, so two points within it lie at most one cell apart
        // each way. floor keeps the cells equal across zero, where a plain cast would put -0.5 and
        // 0.5 of a cell together.
        return {static_cast<long long>(std::floor(p.x / shared_point_tolerance)),
                static_cast<long long>(std::floor(p.y / shared_point_tolerance))};
    }
    // The named point at p: one already defined within the tolerance, or a new one.
    int shared_point(Vec2 p, std::vector<Statement>& body)
    {
        const int found = find_point(p);
        return found >= 0 ? found : new_point(as_real(p), body, true);
    }
    // The point already defined within the tolerance of p, or -1.
    int find_point(Vec2 p) const
    {
        // Rounded first, because the stored points are REAL values as well.
        const Vec2 r = as_real(p);
        const auto [cx, cy] = cell(r);
        int best = -1;
        // Starts at the tolerance and is compared with <=, so a point exactly that far away still
        // counts, and the nearest of several wins.
        double best_d = shared_point_tolerance;
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto found = grid_.find({cx + dx, cy + dy});
                if (found == grid_.end())
                    continue;
                for (int i : found->second) {
                    const double d = length(g_.points[static_cast<std::size_t>(i)].at - r);
                    if (d <= best_d) {
                        best_d = d;
                        best = i;
                    }
                }
            }
        return best;
    }
    // Whether a and b would be one named point: then the line between them cannot be defined.
    bool one_point(Vec2 a, Vec2 b) const
    {
        // Only looks, defining nothing, so that a line that is skipped uses up no point names.
        const int ia = find_point(a), ib = find_point(b);
        const Vec2 pa = ia >= 0 ? g_.points[static_cast<std::size_t>(ia)].at : as_real(a);
        const Vec2 pb = ib >= 0 ? g_.points[static_cast<std::size_t>(ib)].at : as_real(b);
        if (ia >= 0 && ib >= 0)
            return ia == ib;
        // With neither point defined yet, the second would be found at the first as soon as that
        // one was made.
        return length(pa - pb) <= shared_point_tolerance;
    }
    // Returns the point's index, or -1 when names run out; the name is taken first, so that no
    // nameless point is stored. A point that is not shared stays out of the grid and is never
    // found as the end of another entity.
    int new_point(Vec2 r, std::vector<Statement>& body, bool shared)
    {
        const std::string name = take(Family::point);
        if (name.empty())
            return -1;
        const int index = static_cast<int>(g_.points.size());
        g_.points.push_back({r, name});
        if (shared)
            grid_[cell(r)].push_back(index);
        body.push_back({"PNT/" + name + "=" + number(r.x) + "," + number(r.y)});
        return index;
    }
    // The index must not be -1. The reference lasts only until the next new point, which may move
    // the vector.
    const std::string& name_of(int point) const { return g_.points[static_cast<std::size_t>(point)].name; }

    // Each point entity gets a point of its own, even where one is already defined.
    void point_entity(const Entity& e)
    {
        std::vector<Statement> body;
        if (new_point(as_real(e.a), body, false) >= 0)
            emit(e, std::move(body));
    }
    void line(const Entity& e)
    {
        if (one_point(e.a, e.b)) {
            g_.warnings.push_back(e.origin.kind + " " + e.origin.handle + " is shorter than " +
                                  std::string(shared_point_tolerance_text) + ": skipped");
            return;
        }
        std::vector<Statement> body;
        // a is defined before b is looked up, and both add their PNT statements to the body ahead
        // of the line.
        const int a = shared_point(e.a, body), b = shared_point(e.b, body);
        if (a < 0 || b < 0)
            return;
        Curve c;
        c.shape = Shape::line;
        c.name = take(Family::line);
        if (c.name.empty())
            return;
        c.from = a;
        c.to = b;
        body.push_back({"LIN/" + c.name + "=" + name_of(a) + "," + name_of(b)});
        finish(e, std::move(c), std::move(body));
    }
    void finish(const Entity& e, Curve c, std::vector<Statement> body)
    {
        c.layer = e.origin.layer;
        // The label leaves out the inserts and the layer, which the REM line does give.
        c.label = e.origin.kind + " " + e.origin.handle +
                  (e.origin.segment > 0 ? " SEGMENT " + std::to_string(e.origin.segment) : std::string());
        g_.curves.push_back(std::move(c));
        emit(e, std::move(body));
    }
    bool radius_ok(const Entity& e)
    {
        // A radius of exactly the tolerance is refused too.
        if (e.radius > shared_point_tolerance)
            return true;
        g_.warnings.push_back(e.origin.kind + " " + e.origin.handle + " has a radius below " +
                              std::string(shared_point_tolerance_text) + ": skipped");
        return false;
    }
    std::string circle_statement(const Curve& c) const
    {
        return "CIR/" + c.name + "=" + number(c.centre.x) + "," + number(c.centre.y) + "," + number(c.radius);
    }
    // The statement defines the full circle; which part of it the arc covers is held only in the
    // curve, by its two ends and its sense.
    void arc(const Entity& e)
    {
        if (!radius_ok(e))
            return;
        std::vector<Statement> body;
        const int a = shared_point(e.a, body), b = shared_point(e.b, body);
        if (a < 0 || b < 0)
            return;
        Curve c;
        // Ends that come to one named point make the curve a circle, which still keeps that point
        // as from and to.
        c.shape = a == b ? Shape::circle : Shape::arc;
        c.name = take(Family::circle);
        if (c.name.empty())
            return;
        c.from = a;
        c.to = b;
        c.centre = as_real(e.centre);
        c.radius = as_real(e.radius);
        c.ccw = e.ccw;
        body.push_back({circle_statement(c)});
        finish(e, std::move(c), std::move(body));
    }
    void circle(const Entity& e)
    {
        if (!radius_ok(e))
            return;
        Curve c;
        c.shape = Shape::circle;
        c.name = take(Family::circle);
        if (c.name.empty())
            return;
        c.centre = as_real(e.centre);
        c.radius = as_real(e.radius);
        // c is copied, not moved: the order in which arguments are evaluated is not fixed, and a
        // move could empty it before circle_statement reads it. A circle has no end points to
        // define.
        finish(e, c, {{circle_statement(c)}});
    }
    void spline(const Entity& e)
    {
        const DrawnSpline drawn = drawn_spline(e, g_.warnings);
        // Nothing to define, and no name has been taken yet.
        if (drawn.curve.points.empty())
            return;
        std::vector<Vec2> points = drawn.points;
        const bool closed = drawn.closed;
        const Vec2 t0 = drawn.start_tangent, t1 = drawn.end_tangent;
        std::vector<Statement> body;
        const int a = shared_point(points.front(), body);
        // A closed spline ends on the very point it starts from, without a second search.
        const int b = closed ? a : shared_point(points.back(), body);
        if (a < 0 || b < 0)
            return;
        // The ends move onto the named points, so the curve meets its neighbours exactly, not just
        // within the tolerance.
        points.front() = g_.points[static_cast<std::size_t>(a)].at;
        points.back() = g_.points[static_cast<std::size_t>(b)].at;
        Curve c;
        c.shape = Shape::spline;
        c.from = a;
        c.to = b;
        c.start_tangent = as_real(t0);
        c.end_tangent = as_real(t1);
        std::vector<std::string> inner;
        // Inner points are not shared, so no other entity can join the spline there. With two
        // points the loop does not run.
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const int p = new_point(points[i], body, false);
            if (p < 0)
                return;
            inner.push_back(name_of(p));
        }
        c.name = take(Family::spline);
        if (c.name.empty())
            return;
        c.points = points;
        // After a start tangent the first point is given as numbers; the rest by name.
        std::string text = "SPL/" + c.name + "=TGT," + number(c.start_tangent.x) + "," + number(c.start_tangent.y) +
                           "," + number(points.front().x) + "," + number(points.front().y);
        for (const std::string& n : inner)
            text += "," + n;
        // For three points the text reads TGT, the start tangent, the first point as two numbers,
        // two point names, TGT and the end tangent. On a closed spline the last name is that of
        // the first point.
        text += "," + name_of(b) + ",TGT," + number(c.end_tangent.x) + "," + number(c.end_tangent.y);
        body.push_back({text});
        finish(e, std::move(c), std::move(body));
    }
};

} // namespace

// One builder serves all entities in the drawing's order, which is what lets them share end
// points. When fault is set the geometry is incomplete, so the caller must test it first.
Geometry define_geometry(const Drawing& drawing, NameBook& names)
{
    Geometry g;
    Builder builder(names, g);
    for (const Entity& e : drawing.entities)
        builder.add(e);
    return g;
}

} // namespace vorl::dxf
