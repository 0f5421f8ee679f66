// The DXF library hands entities over one by one, each in its own block and coordinate system;
// here they are collected per block and then placed into world coordinates through the INSERTs.
#include "drawing_reader.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>

namespace vorl::dxf {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double flat = 1.0e-6;     // a z this small is on the XY plane
constexpr int deepest_nesting = 16; // blocks within blocks
// Counts placed copies, not entities as drawn: a block of 10 lines inserted 5 times uses up 50.
constexpr std::size_t most_entities = 200000;
// Placements of blocks, counted apart from the entities they place: arrays of empty blocks,
// nested, would otherwise run on without placing anything.
constexpr std::size_t most_placements = 200000;
// Bounds the absolute value of x and y and also the radius, after placement into world
// coordinates.
constexpr double largest_coordinate = 1.0e7;

// 2-D affine placement: p -> m p + t.
struct Placement {
    double m[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    Vec2 t;
    Vec2 apply(Vec2 p) const { return {m[0][0] * p.x + m[0][1] * p.y + t.x, m[1][0] * p.x + m[1][1] * p.y + t.y}; }
    Vec2 turn(Vec2 v) const { return {m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y}; }
    double det() const { return m[0][0] * m[1][1] - m[0][1] * m[1][0]; }
    // The factor of a similarity (rotation, uniform scale, mirror), or 0 for anything else.
    double similarity() const
    {
        // The matrix columns are the images of the x and y axes. A similarity keeps them equally
        // long and perpendicular, so their lengths and dot product decide. Rotation by 30 degrees
        // with scale 2 gives lengths 2 and 2 and skew 0, hence 2; scales of 2 and 1 give unequal
        // lengths, hence 0. A mirror passes too and shows only in the sign of det().
        const double c0 = std::hypot(m[0][0], m[1][0]), c1 = std::hypot(m[0][1], m[1][1]);
        const double skew = m[0][0] * m[0][1] + m[1][0] * m[1][1];
        if (!(c0 > 0.0) || std::fabs(c0 - c1) > 1.0e-9 * c0 || std::fabs(skew) > 1.0e-9 * c0 * c0)
            return 0.0;
        return c0;
    }
    Placement then(const Placement& outer) const
    {
        // The result applies this placement first and outer second, so the product is outer.m
        // times m. Swapping the two would rotate and scale about the wrong origin in nested
        // blocks.
        Placement r;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                r.m[i][j] = outer.m[i][0] * m[0][j] + outer.m[i][1] * m[1][j];
        r.t = outer.apply(t);
        return r;
    }
};

// One INSERT as collected, not yet resolved: the block is kept by name, so it may be defined later
// in the file than the INSERT that uses it.
struct Insert {
    std::string block, handle, layer;
    // A neutral insert: unit scales, no rotation, one column and one row. It fills the field in an
    // Item that holds a plain entity.
    DL_InsertData data{"", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0};
    bool mirrored_ocs = false;
};

// Either an entity or an insert, as is_insert tells; the other member keeps its defaults. One list
// for both preserves the order of the file through the expansion.
struct Item {
    bool is_insert = false;
    Entity entity;
    Insert insert;
};

// Entities and inserts in the block's own coordinates; base is the point that lands on the
// insertion point of an INSERT.
struct Block {
    Vec2 base;
    std::vector<Item> items;
};

std::string hex_handle(int handle)
{
    // A negative handle, such as the -1 the collector's states start with, has no hexadecimal form
    // and prints as a dash. 255 prints as FF.
    if (handle < 0)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(handle));
    return text;
}

// Receives the library's callbacks and files each entity under the block being read, or under
// model outside blocks. Polylines and splines arrive in pieces, so their parts gather in polyline_
// or spline_ until finish_open() turns them into entities. Callbacks that begin something new call
// finish_open() first, which keeps the file order and puts the pending entity in the right block.
// current_ may point at the object's own model, so a copied Collector would write into the
// original.
class Collector : public DL_CreationAdapter {
public:
    std::map<std::string, Block> blocks;
    Block model;
    std::vector<std::string> warnings;
    std::string fault;

    void addBlock(const DL_BlockData& d) override
    {
        finish_open();
        // A std::map never moves its elements, so this pointer stays valid while later blocks are
        // added. A repeated name reopens the same block: new items are appended and the base is
        // replaced.
        current_ = &blocks[d.name];
        current_->base = {d.bpx, d.bpy};
    }
    void endBlock() override
    {
        finish_open();
        current_ = &model;
    }
    void addPoint(const DL_PointData& d) override
    {
        finish_open();
        // POINT and LINE hold world coordinates in DXF, so they need the z test but not the
        // extrusion handling of ocs().
        if (!on_plane("POINT", {d.z}))
            return;
        Entity e = start(Shape::point, "POINT");
        e.a = {d.x, d.y};
        add(std::move(e));
    }
    void addLine(const DL_LineData& d) override
    {
        finish_open();
        if (!on_plane("LINE", {d.z1, d.z2}))
            return;
        Entity e = start(Shape::line, "LINE");
        e.a = {d.x1, d.y1};
        e.b = {d.x2, d.y2};
        add(std::move(e));
    }
    void addArc(const DL_ArcData& d) override
    {
        finish_open();
        bool mirror = false;
        // The extrusion is tested first and the || stops there on failure, so a tilted arc yields
        // one warning rather than two.
        if (!ocs("ARC", mirror) || !on_plane("ARC", {d.cz}))
            return;
        Entity e = start(Shape::arc, "ARC");
        const Vec2 c{d.cx, d.cy};
        e.centre = c;
        e.radius = d.radius;
        // The angles come in degrees and run counter-clockwise from angle1 to angle2. Centre
        // (0,0), radius 10 and angles 0 and 90 give a = (10,0) and b = (0,10).
        e.a = c + d.radius * at_angle(d.angle1 * pi / 180.0);
        e.b = c + d.radius * at_angle(d.angle2 * pi / 180.0);
        e.ccw = true;
        add(mirrored(std::move(e), mirror));
    }
    void addCircle(const DL_CircleData& d) override
    {
        finish_open();
        bool mirror = false;
        if (!ocs("CIRCLE", mirror) || !on_plane("CIRCLE", {d.cz}))
            return;
        Entity e = start(Shape::circle, "CIRCLE");
        e.centre = {d.cx, d.cy};
        e.radius = d.radius;
        add(mirrored(std::move(e), mirror));
    }
    void addEllipse(const DL_EllipseData&) override
    {
        finish_open();
        warnings.push_back("ELLIPSE " + hex_handle(attributes.getHandle()) + " is not read: skipped");
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        finish_open();
        open_ = Open::polyline;
        polyline_ = {};
        polyline_.closed = (d.flags & 1) != 0;
        polyline_.skip = (d.flags & (16 | 64)) != 0; // polygon and polyface meshes
        // Handle and layer are copied now because the entities are built later, in
        // finish_polyline(), when the library's current attributes may belong to another entity.
        polyline_.handle = attributes.getHandle();
        polyline_.layer = attributes.getLayer();
        polyline_.kind = ended_kind_ == "LWPOLYLINE" ? "LWPOLYLINE" : "POLYLINE";
        bool mirror = false;
        polyline_.plane_ok = ocs(polyline_.kind, mirror) && std::fabs(d.elevation) <= flat;
        polyline_.mirror = mirror;
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (open_ != Open::polyline)
            return;
        // Sets a flag instead of warning here, so many raised vertices lead to one warning when
        // the polyline is finished.
        if (std::fabs(d.z) > flat)
            polyline_.plane_ok = false;
        polyline_.vertices.push_back({{d.x, d.y}, d.bulge});
    }
    void addSpline(const DL_SplineData& d) override
    {
        finish_open();
        open_ = Open::spline;
        spline_ = {};
        spline_.handle = attributes.getHandle();
        spline_.layer = attributes.getLayer();
        spline_.closed = (d.flags & 1) != 0;
        // Tangents that are all zeros stay zero through unit() later on, so a zero tangent means
        // that no direction is given.
        spline_.t0 = {d.tangentStartX, d.tangentStartY};
        spline_.t1 = {d.tangentEndX, d.tangentEndY};
        spline_.plane_ok = std::fabs(d.tangentStartZ) <= flat && std::fabs(d.tangentEndZ) <= flat;
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        if (open_ != Open::spline)
            return;
        if (std::fabs(d.z) > flat)
            spline_.plane_ok = false;
        spline_.control.push_back({d.x, d.y});
    }
    void addFitPoint(const DL_FitPointData& d) override
    {
        if (open_ != Open::spline)
            return;
        if (std::fabs(d.z) > flat)
            spline_.plane_ok = false;
        spline_.fit.push_back({d.x, d.y});
    }
    void addInsert(const DL_InsertData& d) override
    {
        finish_open();
        bool mirror = false;
        if (!ocs("INSERT", mirror) || !on_plane("INSERT", {d.ipz}))
            return;
        Item item;
        item.is_insert = true;
        item.insert.block = d.name;
        item.insert.handle = hex_handle(attributes.getHandle());
        item.insert.layer = attributes.getLayer();
        item.insert.data = d;
        // The mirror is only noted here; expand_insert() applies it once the insert's own
        // rotation, scale and position are combined.
        item.insert.mirrored_ocs = mirror;
        current_->items.push_back(std::move(item));
    }
    void endEntity() override { finish_open(); }
    void processCodeValuePair(unsigned int code, const std::string& value) override
    {
        // The library reports both polyline kinds alike, and an entity only once the next one
        // begins: the name of the entity that ended tells them apart.
        if (code == 0) {
            ended_kind_ = starting_kind_;
            starting_kind_ = value;
        }
    }
    // Completes whatever polyline or spline is pending and does nothing otherwise, so extra calls
    // are harmless. It must run before current_ changes, or the pending entity would land in the
    // wrong block.
    void finish_open()
    {
        if (open_ == Open::polyline)
            finish_polyline();
        else if (open_ == Open::spline)
            finish_spline();
        open_ = Open::none;
    }

private:
    enum class Open { none, polyline, spline };
    struct Vertex {
        Vec2 p;
        double bulge = 0.0;
    };
    struct PolylineState {
        std::vector<Vertex> vertices;
        bool closed = false, skip = false, plane_ok = true, mirror = false;
        int handle = -1;
        std::string layer, kind = "POLYLINE";
    } polyline_;
    struct SplineState {
        std::vector<Vec2> control, fit;
        Vec2 t0, t1;
        bool closed = false, plane_ok = true;
        int handle = -1;
        std::string layer;
    } spline_;
    Open open_ = Open::none;
    std::string starting_kind_, ended_kind_;
    Block* current_ = &model;

    // Takes handle and layer as arguments for entities finished after their callback; the shorter
    // overload reads the library's current attributes and suits entities complete within one
    // callback.
    Entity start(Shape shape, const std::string& kind, int handle, const std::string& layer)
    {
        Entity e;
        e.shape = shape;
        e.origin.kind = kind;
        e.origin.handle = hex_handle(handle);
        e.origin.layer = layer;
        return e;
    }
    Entity start(Shape shape, const std::string& kind)
    {
        return start(shape, kind, attributes.getHandle(), attributes.getLayer());
    }
    void add(Entity e)
    {
        Item item;
        item.entity = std::move(e);
        current_->items.push_back(std::move(item));
    }
    bool on_plane(const std::string& kind, std::initializer_list<double> zs)
    {
        for (double z : zs)
            if (!(std::fabs(z) <= flat)) {
                warnings.push_back(kind + " " + hex_handle(attributes.getHandle()) + " is off the XY plane: skipped");
                return false;
            }
        return true;
    }
    // Entities drawn in their own coordinate system: only those whose extrusion is +Z or -Z lie
    // in the XY plane; -Z mirrors x.
    bool ocs(const std::string& kind, bool& mirror)
    {
        const DL_Extrusion* x = getExtrusion();
        const double* d = x != nullptr ? x->getDirection() : nullptr;
        mirror = false;
        // Without an extrusion the entity counts as drawn along +Z, unmirrored.
        if (d == nullptr)
            return true;
        if (std::fabs(d[0]) <= 1.0e-9 && std::fabs(d[1]) <= 1.0e-9 && std::fabs(std::fabs(d[2]) - 1.0) <= 1.0e-9) {
            mirror = d[2] < 0.0;
            return true;
        }
        warnings.push_back(kind + " " + hex_handle(attributes.getHandle()) + " is off the XY plane: skipped");
        return false;
    }
    static Entity mirrored(Entity e, bool mirror)
    {
        if (!mirror)
            return e;
        // Negating x reverses the sense of rotation, so ccw flips while a and b keep their roles.
        // The arc from (10,0) to (0,10), counter-clockwise about the origin, becomes (-10,0) to
        // (0,10), clockwise.
        const auto flip = [](Vec2 p) { return Vec2{-p.x, p.y}; };
        e.a = flip(e.a);
        e.b = flip(e.b);
        e.centre = flip(e.centre);
        e.ccw = !e.ccw;
        return e;
    }
    void finish_polyline()
    {
        // Moves the gathered state out and resets the member, so nothing carries over into the
        // next polyline.
        PolylineState s = std::move(polyline_);
        polyline_ = {};
        const std::string handle = hex_handle(s.handle);
        if (s.skip) {
            warnings.push_back(s.kind + " " + handle + " is a mesh: skipped");
            return;
        }
        if (!s.plane_ok) {
            warnings.push_back(s.kind + " " + handle + " is off the XY plane: skipped");
            return;
        }
        const std::size_t n = s.vertices.size();
        // A closed polyline has one more segment, from the last vertex back to the first. The test
        // for n == 0 keeps the unsigned n - 1 from wrapping round to a huge count.
        const std::size_t segments = s.closed ? n : (n == 0 ? 0 : n - 1);
        for (std::size_t k = 0; k < segments && n >= 2; ++k) {
            const Vertex& v0 = s.vertices[k];
            // The modulo matters only for the closing segment. With the n >= 2 condition above, a
            // lone closed vertex does not produce a segment onto itself.
            const Vertex& v1 = s.vertices[(k + 1) % n];
            Entity e = start(std::fabs(v0.bulge) > 1.0e-12 ? Shape::arc : Shape::line, s.kind, s.handle, s.layer);
            // Numbered from 1 by position in the polyline, so a skipped segment leaves a gap and
            // the later numbers still match the drawing.
            e.origin.segment = static_cast<int>(k + 1);
            e.a = v0.p;
            e.b = v1.p;
            if (e.shape == Shape::arc) {
                // A bulge is the tangent of a quarter of the included angle, positive counter-clockwise.
                const double sweep = 4.0 * std::atan(v0.bulge);
                const Vec2 chord = v1.p - v0.p;
                const double c = length(chord);
                // An arc between coincident points has no defined centre, and h / c below would
                // divide by zero.
                if (!(c > 0.0))
                    continue;
                // Half the chord is r times the sine of half the sweep. For a bulge of 0.5 from
                // (0,0) to (2,0), the sweep is about 106 degrees, r = 2 / (2 * 0.8) = 1.25, h =
                // sqrt(1.5625 - 1) = 0.75, and the centre falls at (1, 0.75), left of the chord.
                const double r = c / (2.0 * std::sin(std::fabs(sweep) / 2.0));
                const Vec2 mid = 0.5 * (v0.p + v1.p);
                // For a half circle r equals c / 2 and rounding can make the difference slightly
                // negative; the max keeps the square root from returning NaN.
                const double h = std::sqrt(std::max(0.0, r * r - c * c / 4.0));
                // The centre lies to the left of the chord for a counter-clockwise arc below 180 degrees.
                const double towards = (sweep > 0.0) == (std::fabs(sweep) < pi) ? 1.0 : -1.0;
                e.centre = mid + (towards * h / c) * left_of(chord);
                e.radius = r;
                e.ccw = sweep > 0.0;
            }
            add(mirrored(std::move(e), s.mirror));
        }
    }
    void finish_spline()
    {
        SplineState s = std::move(spline_);
        spline_ = {};
        const std::string handle = hex_handle(s.handle);
        if (!s.plane_ok) {
            warnings.push_back("SPLINE " + handle + " is off the XY plane: skipped");
            return;
        }
        Entity e = start(Shape::spline, "SPLINE", s.handle, s.layer);
        // Two or more fit points take precedence; otherwise the control points are used.
        const bool through_fit = s.fit.size() >= 2;
        e.points = through_fit ? s.fit : s.control;
        // Must come before the front(), back() and index accesses below, which need at least two
        // points.
        if (e.points.size() < 2) {
            warnings.push_back("SPLINE " + handle + " has fewer than 2 points: skipped");
            return;
        }
        // Repeats the first point to close the loop, unless the file already ends where it began;
        // a second copy would add a leg of zero length.
        if (s.closed && length(e.points.front() - e.points.back()) > 1.0e-9)
            e.points.push_back(e.points.front());
        if (through_fit) {
            e.start_tangent = unit(s.t0);
            e.end_tangent = unit(s.t1);
        } else {
            // A clamped curve leaves along its first leg of control points and arrives along its last.
            e.start_tangent = unit(e.points[1] - e.points[0]);
            e.end_tangent = unit(e.points[e.points.size() - 1] - e.points[e.points.size() - 2]);
        }
        add(std::move(e));
    }
};

// Tests a placed entity: coordinates and radius must be finite and within largest_coordinate,
// tangents merely finite. Members a shape does not use stay at or near their defaults or the
// placement's offset, and are tested as well.
bool finite_entity(const Entity& e)
{
    const auto ok = [](Vec2 p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= largest_coordinate &&
               std::fabs(p.y) <= largest_coordinate;
    };
    if (!ok(e.a) || !ok(e.b) || !ok(e.centre) || !std::isfinite(e.radius) || e.radius > largest_coordinate)
        return false;
    for (Vec2 p : e.points)
        if (!ok(p))
            return false;
    return std::isfinite(e.start_tangent.x) && std::isfinite(e.start_tangent.y) && std::isfinite(e.end_tangent.x) &&
           std::isfinite(e.end_tangent.y);
}

// Walks the collected blocks and writes world-space entities to the drawing. expand() and
// expand_insert() call each other, one level per nested block, passing down the combined
// placement, the inherited layer and the chain of INSERT handles. A non-empty fault ends the whole
// walk, whereas a warning skips one item. It holds references to the collector, the layer name and
// the output, which must outlive it.
class Expander {
public:
    Expander(const Collector& c, const std::string& layer, Drawing& out) : c_(c), layer_(layer), out_(out) {}
    std::string fault;

    void expand(const Block& block, const Placement& place, const std::string& insert_layer,
                const std::vector<std::string>& inserts, int depth)
    {
        for (const Item& item : block.items) {
            // Checked before each item because a fault may have been set by the item before it or
            // deep inside a nested block.
            if (!fault.empty())
                return;
            if (item.is_insert)
                expand_insert(item.insert, place, insert_layer, inserts, depth);
            else
                place_entity(item.entity, place, insert_layer, inserts);
        }
    }

private:
    const Collector& c_;
    const std::string& layer_;
    Drawing& out_;
    std::size_t placed_ = 0;
    // Runs over the whole expansion and is not reset per block, so nested arrays add up: 100
    // copies of a block that itself holds 100 copies count 10100.
    std::size_t placements_ = 0;

    void expand_insert(const Insert& ins, const Placement& outer, const std::string& insert_layer,
                       const std::vector<std::string>& inserts, int depth)
    {
        const auto found = c_.blocks.find(ins.block);
        if (found == c_.blocks.end()) {
            out_.warnings.push_back("INSERT " + ins.handle + " of the missing block " + ins.block + ": skipped");
            return;
        }
        // Inserts in the model have depth 0, so 16 levels are accepted and the next is refused.
        // This also ends the recursion for a block that inserts itself.
        if (depth >= deepest_nesting) {
            fault = "blocks nested more than " + std::to_string(deepest_nesting) + " deep (INSERT " + ins.handle + ")";
            return;
        }
        const DL_InsertData& d = ins.data;
        // A count of 0 or less still places one copy.
        const int cols = std::max(1, std::min(d.cols, 1000)), rows = std::max(1, std::min(d.rows, 1000));
        const double a = d.angle * pi / 180.0, ca = std::cos(a), sa = std::sin(a);
        // A scale of 0 would flatten the block onto a line or a point, so it is read as 1.
        const double sx = d.sx == 0.0 ? 1.0 : d.sx, sy = d.sy == 0.0 ? 1.0 : d.sy;
        // An INSERT on layer 0 hands on the layer of the INSERT around it. At the top that is
        // empty, and place_entity() then leaves the entities on layer 0.
        const std::string layer = ins.layer == "0" ? insert_layer : ins.layer;
        std::vector<std::string> chain = inserts;
        // The handles run from the outermost INSERT to the innermost, so back() names the one
        // nearest to the entity.
        chain.push_back(ins.handle);
        const Vec2 base = found->second.base;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                if (++placements_ > most_placements) {
                    fault = "more than " + std::to_string(most_placements) + " placements of blocks";
                    return;
                }
                Placement p;
                p.m[0][0] = ca * sx;
                p.m[0][1] = -sa * sy;
                p.m[1][0] = sa * sx;
                p.m[1][1] = ca * sy;
                // The array offset is rotated with the insert but not scaled. With a column
                // spacing of 20 and an angle of 90 degrees, column 1 lies at (0,20) from column 0.
                const Vec2 cell{k * d.colSp, r * d.rowSp};
                // Subtracting the turned base makes the block's base land on the insertion point.
                // For base (1,0), insertion point (10,5) and 90 degrees, turn(base) is (0,1), t is
                // (10,4), and the base maps to (10,5).
                p.t = Vec2{d.ipx, d.ipy} + Vec2{ca * cell.x - sa * cell.y, sa * cell.x + ca * cell.y} - p.turn(base);
                if (ins.mirrored_ocs) {
                    Placement flip;
                    flip.m[0][0] = -1.0;
                    // The flip comes last because the insertion point is itself given in the
                    // mirrored system: an INSERT at (10,5) with extrusion -Z puts its base at
                    // (-10,5).
                    p = p.then(flip);
                }
                expand(found->second, p.then(outer), layer, chain, depth + 1);
                if (!fault.empty())
                    return;
            }
    }

    void place_entity(const Entity& local, const Placement& p, const std::string& insert_layer,
                      const std::vector<std::string>& inserts)
    {
        // Works on a copy, since the same block entity may be placed again by another cell or
        // INSERT.
        Entity e = local;
        if (e.origin.layer == "0" && !insert_layer.empty())
            e.origin.layer = insert_layer;
        e.origin.inserts = inserts;
        // Compared after layer inheritance, so an entity drawn on layer 0 is matched by the layer
        // it takes from its INSERT. An empty filter accepts every layer, and entities filtered out
        // do not count towards the limit.
        if (!layer_.empty() && e.origin.layer != layer_)
            return;
        if (++placed_ > most_entities) {
            fault = "more than " + std::to_string(most_entities) + " entities";
            return;
        }
        // Placing by a rotation leaves values like 2.4E-16 where the drawing means 0.
        const auto place = [&p](Vec2 q) {
            Vec2 r = p.apply(q);
            r.x = std::fabs(r.x) < 1.0e-9 ? 0.0 : r.x;
            r.y = std::fabs(r.y) < 1.0e-9 ? 0.0 : r.y;
            return r;
        };
        e.a = place(e.a);
        e.b = place(e.b);
        e.centre = place(e.centre);
        for (Vec2& q : e.points)
            q = place(q);
        // Directions take the matrix without the offset, and unit() removes the scale that the
        // matrix brings in.
        e.start_tangent = unit(p.turn(e.start_tangent));
        e.end_tangent = unit(p.turn(e.end_tangent));
        if (e.shape == Shape::arc || e.shape == Shape::circle) {
            const double s = p.similarity();
            // Unequal scales turn a circle into an ellipse, which Entity cannot express. Model
            // entities are placed by the identity, with factor 1, so inserts has at least one
            // handle whenever back() is called here.
            if (!(s > 0.0)) {
                out_.warnings.push_back(e.origin.kind + " " + e.origin.handle + " (INSERT " + inserts.back() +
                                        ") becomes an ellipse: skipped");
                return;
            }
            e.radius *= s;
            // The determinant of the combined placement is negative after an odd number of
            // mirrors, so two nested mirrors cancel and leave the direction as drawn.
            if (p.det() < 0.0)
                e.ccw = !e.ccw;
        }
        if (!finite_entity(e)) {
            // This ends the read instead of skipping the entity. The number in the text is written
            // out by hand and has to follow largest_coordinate if that changes.
            fault = e.origin.kind + " " + e.origin.handle + " has a coordinate beyond 10000000";
            return;
        }
        out_.entities.push_back(std::move(e));
    }
};

} // namespace

// Reads the file into memory, checks its structure, lets the library fill a Collector, then
// expands the model into the drawing. Blocks must all be collected before the expansion starts,
// because INSERTs are looked up by name. Failures come back in message rather than as exceptions
// for what the library throws as std::exception.
ReadResult read_drawing(const std::string& path, const std::string& layer)
{
    ReadResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.message = "cannot open '" + path + "'";
        return result;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    if (const std::string fault = structure_fault(text); !fault.empty()) {
        result.message = path + ": " + fault;
        return result;
    }
    Collector collector;
    std::istringstream stream(text);
    DL_Dxf dxf;
    try {
        if (!dxf.in(stream, &collector)) {
            result.message = path + ": not a DXF drawing";
            return result;
        }
    } catch (const std::exception& e) {
        result.message = path + ": damaged drawing (" + e.what() + ")";
        return result;
    }
    // Completes a polyline or spline still pending when the input ends; without this it would be
    // missing from the model.
    collector.finish_open();
    // Copied before the expansion, so warnings from reading come ahead of those the Expander
    // appends.
    result.drawing.warnings = collector.warnings;
    Expander expander(collector, layer, result.drawing);
    // The model starts with the identity placement, no inherited layer, no INSERT handles and
    // depth 0.
    expander.expand(collector.model, Placement{}, "", {}, 0);
    if (!expander.fault.empty()) {
        result.message = path + ": " + expander.fault;
        return result;
    }
    // Set only after the expansion has finished without a fault. On a fault the drawing may
    // already hold some entities, so callers have to test ok before using it.
    result.ok = true;
    return result;
}

} // namespace vorl::dxf
