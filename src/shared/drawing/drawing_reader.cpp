// The DXF library hands entities over one by one, each in its own block and coordinate system;
// here they are collected per block and then placed into world coordinates through the INSERTs.
#include "drawing_reader.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <numbers>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace vorl::drawing {

namespace {

constexpr double pi = std::numbers::pi;
constexpr int deepest_nesting = 16; // blocks within blocks
// Entities kept as read (in blocks and model space alike) and entities placed: far beyond what
// Section 1's canon holds, and a bound on the memory a drawing takes.
constexpr std::size_t most_entities = 200000;
// Placements of blocks, counted apart from the entities they place: arrays of empty blocks,
// nested, would otherwise run on without placing anything.
constexpr std::size_t most_placements = 200000;
// The fault text in place_entity spells this bound out as 10000000, so the two must change
// together.
constexpr double largest_coordinate = 1.0e7;

// 2-D affine placement: p -> m p + t.
struct Placement {
    // Indexed by row, then column. The default is the identity, with which the model block itself
    // is expanded.
    double m[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    Vec2 t;
    Vec2 apply(Vec2 p) const { return {m[0][0] * p.x + m[0][1] * p.y + t.x, m[1][0] * p.x + m[1][1] * p.y + t.y}; }
    // Leaves out the shift, as directions and a block's base point need.
    Vec2 turn(Vec2 v) const { return {m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y}; }
    double det() const { return m[0][0] * m[1][1] - m[0][1] * m[1][0]; }
    // The factor of a similarity (rotation, uniform scale, mirror), or 0 for anything else.
    double similarity() const
    {
        // The columns of m are the images of the two axes; a similarity keeps them equally long
        // and at right angles. Scales 2 and 2 give 2, scales 2 and 3 give 0. The tolerances are
        // relative to c0, and the negated test also turns away NaN.
        const double c0 = std::hypot(m[0][0], m[1][0]), c1 = std::hypot(m[0][1], m[1][1]);
        const double skew = m[0][0] * m[0][1] + m[1][0] * m[1][1];
        if (!(c0 > 0.0) || std::fabs(c0 - c1) > 1.0e-9 * c0 || std::fabs(skew) > 1.0e-9 * c0 * c0)
            return 0.0;
        return c0;
    }
    // This placement acts first and outer second: p.then(outer).apply(q) is
    // outer.apply(p.apply(q)). Swapping the two would turn an insertion point by the wrong block's
    // angle.
    Placement then(const Placement& outer) const
    {
        Placement r;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                r.m[i][j] = outer.m[i][0] * m[0][j] + outer.m[i][1] * m[1][j];
        r.t = outer.apply(t);
        return r;
    }
};

struct Insert {
    std::string block, handle, layer;
    // Starts as unit scale, no rotation and a single cell; addInsert replaces it whole.
    DL_InsertData data{"", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0};
    // Set for an extrusion of -Z; expand_insert then mirrors x after the INSERT's own placement.
    bool mirrored_ocs = false;
};

using Item = std::variant<Entity, Insert>;

// The items keep the order of the file. The base is the point of the block that comes to lie on
// the insertion point.
struct Block {
    Vec2 base;
    std::vector<Item> items;
};

// The checked text as the library's stream, read where it lies. Where the library stands in it
// tells which group it has just finished.
class TextBuffer : public std::streambuf {
public:
    // Nothing is copied: the text must outlive the buffer and must not be resized while the
    // library reads.
    explicit TextBuffer(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
    std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }
    // The library reads on to the end of its stream: an end here ends its reading.
    void stop() { setg(eback(), gptr(), gptr()); }

protected:
    // The base class refuses every seek, so positioning needs this override and the next. A target
    // outside the text is refused without moving; the end itself is allowed. After stop() the end
    // is the place where reading stopped, so no seek gets beyond it.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        if ((which & std::ios_base::in) == 0)
            return pos_type(off_type(-1));
        const off_type base = dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::cur ? gptr() - eback()
                                                          : egptr() - eback();
        const off_type to = base + off;
        if (to < 0 || to > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + to, egptr());
        return pos_type(to);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }
};

bool is_paper_space_block(const std::string& name)
{
    // Only the start of the name is compared, in either case, so "*Paper_Space0" counts as well.
    static constexpr std::string_view paper = "*PAPER_SPACE";
    if (name.size() < paper.size())
        return false;
    for (std::size_t i = 0; i < paper.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != paper[i])
            return false;
    return true;
}

// Receives the library's callbacks and sorts the entities into blocks, still in block coordinates.
// A polyline or spline arrives as a header followed by its points, so it stays open until the next
// entity, the end of the block or the end of reading finishes it. For that reason the handlers
// that begin something call finish_open first.
class Collector : public DL_CreationAdapter {
public:
    Collector(const std::string& text, const DrawingText& marks, TextBuffer& stream, const std::string& layer)
        : text_(text), marks_(marks), stream_(stream), layer_(layer)
    {
    }
    std::map<std::string, Block> blocks;
    Block model;
    std::vector<std::string> warnings;
    std::string fault;
    std::size_t paper_space = 0; // entities skipped for lying in paper space

    void addBlock(const DL_BlockData& d) override
    {
        // Must come before current_ changes, or a polyline still open would land in the new block.
        finish_open();
        // Elements of a map stay where they are, so the pointer holds while further blocks are
        // added. A name defined twice adds its items to the same block, and the later base point
        // holds.
        current_ = &blocks[d.name];
        current_->base = {d.bpx, d.bpy};
        in_paper_block_ = is_paper_space_block(d.name);
    }
    void endBlock() override
    {
        finish_open();
        current_ = &model;
        in_paper_block_ = false;
    }
    void addPoint(const DL_PointData& d) override
    {
        finish_open();
        const Origin o = here();
        // Paper space is tested first, so an entity of the sheet is counted there and raises no
        // warning about its plane.
        if (skipped_space() || !on_plane(o, {d.z}))
            return;
        Entity e = start(Shape::point, o);
        e.a = {d.x, d.y};
        add(std::move(e));
    }
    void addLine(const DL_LineData& d) override
    {
        finish_open();
        const Origin o = here();
        // A DXF file gives points and lines in world coordinates, so no extrusion is looked at
        // here, unlike for arcs and circles.
        if (skipped_space() || !on_plane(o, {d.z1, d.z2}))
            return;
        Entity e = start(Shape::line, o);
        e.a = {d.x1, d.y1};
        e.b = {d.x2, d.y2};
        add(std::move(e));
    }
    void addArc(const DL_ArcData& d) override
    {
        finish_open();
        const Origin o = here();
        bool mirror = false;
        if (skipped_space() || !ocs(o, mirror) || !on_plane(o, {d.cz}))
            return;
        Entity e = start(Shape::arc, o);
        const Vec2 c{d.cx, d.cy};
        e.centre = c;
        e.radius = d.radius;
        // The angles are in degrees and run counter-clockwise: centre (0, 0), radius 2 and angles
        // 0 and 90 give a = (2, 0) and b = (0, 2).
        e.a = c + d.radius * at_angle(d.angle1 * pi / 180.0);
        e.b = c + d.radius * at_angle(d.angle2 * pi / 180.0);
        e.ccw = true;
        add(mirrored(std::move(e), mirror));
    }
    void addCircle(const DL_CircleData& d) override
    {
        finish_open();
        const Origin o = here();
        bool mirror = false;
        if (skipped_space() || !ocs(o, mirror) || !on_plane(o, {d.cz}))
            return;
        Entity e = start(Shape::circle, o);
        e.centre = {d.cx, d.cy};
        e.radius = d.radius;
        add(mirrored(std::move(e), mirror));
    }
    void addEllipse(const DL_EllipseData&) override
    {
        finish_open();
        const Origin o = here();
        if (!skipped_space())
            warnings.push_back(name_of(o) + " is not read: skipped");
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        finish_open();
        open_ = Open::polyline;
        polyline_ = {};
        // All that belongs to the header is taken now, because the attributes and the extrusion
        // will be another entity's by the time the polyline is finished. here() also sets
        // elevated_, which the plane test below reads.
        polyline_.origin = here();
        polyline_.paper = skipped_space();
        polyline_.closed = (d.flags & 1) != 0;
        polyline_.skip = (d.flags & (16 | 64)) != 0; // polygon and polyface meshes
        bool mirror = false;
        // The paper test stands first so that ocs raises no warning for the sheet.
        polyline_.plane_ok =
            !polyline_.paper && ocs(polyline_.origin, mirror) && std::fabs(d.elevation) <= flat_z && !elevated_;
        polyline_.mirror = mirror;
    }
    void addVertex(const DL_VertexData& d) override
    {
        // A vertex without an open polyline is ignored.
        if (open_ != Open::polyline)
            return;
        // One vertex off the plane gives up the whole polyline, since leaving out just that vertex
        // would change its path.
        if (std::fabs(d.z) > flat_z)
            polyline_.plane_ok = false;
        polyline_.vertices.push_back({{d.x, d.y}, d.bulge});
    }
    void addSpline(const DL_SplineData& d) override
    {
        finish_open();
        // Only the header is here; control and fit points follow one by one, and finish_spline
        // chooses between them.
        open_ = Open::spline;
        spline_ = {};
        spline_.origin = here();
        spline_.paper = skipped_space();
        spline_.closed = (d.flags & 1) != 0;
        spline_.t0 = {d.tangentStartX, d.tangentStartY};
        spline_.t1 = {d.tangentEndX, d.tangentEndY};
        spline_.plane_ok = std::fabs(d.tangentStartZ) <= flat_z && std::fabs(d.tangentEndZ) <= flat_z;
    }
    void addControlPoint(const DL_ControlPointData& d) override
    {
        if (open_ != Open::spline)
            return;
        if (std::fabs(d.z) > flat_z)
            spline_.plane_ok = false;
        spline_.control.push_back({d.x, d.y});
    }
    void addFitPoint(const DL_FitPointData& d) override
    {
        if (open_ != Open::spline)
            return;
        if (std::fabs(d.z) > flat_z)
            spline_.plane_ok = false;
        spline_.fit.push_back({d.x, d.y});
    }
    void addInsert(const DL_InsertData& d) override
    {
        finish_open();
        const Origin o = here();
        bool mirror = false;
        if (skipped_space() || !ocs(o, mirror) || !on_plane(o, {d.ipz}))
            return;
        Insert insert;
        insert.block = d.name;
        insert.handle = o.handle;
        insert.layer = o.layer;
        insert.data = d;
        insert.mirrored_ocs = mirror;
        // Kept without the layer test of add(): the block may hold entities on the wanted layer
        // whatever the layer of the INSERT.
        keep(std::move(insert));
    }
    void endEntity() override { finish_open(); }
    // Calling it again does nothing, because open_ is none by then; endEntity and the next handler
    // may therefore both call it.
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
    // The bulge belongs to the segment from this vertex to the next one.
    struct Vertex {
        Vec2 p;
        double bulge = 0.0;
    };
    struct PolylineState {
        std::vector<Vertex> vertices;
        bool closed = false, skip = false, plane_ok = true, mirror = false, paper = false;
        Origin origin;
    } polyline_;
    struct SplineState {
        std::vector<Vec2> control, fit;
        Vec2 t0, t1;
        bool closed = false, plane_ok = true, paper = false;
        Origin origin;
    } spline_;
    // The references are to objects of read_drawing, which must live as long as the collector.
    const std::string& text_;
    const DrawingText& marks_;
    TextBuffer& stream_;
    const std::string& layer_;
    Open open_ = Open::none;
    // The block that keep() fills. It starts by pointing into this object, so a copied Collector
    // would still write into the original.
    Block* current_ = &model;
    bool in_paper_block_ = false;
    bool elevated_ = false; // of the entity here() last named
    std::size_t begun_ = 0; // the mark of the group the library has begun last
    // Counts entities and INSERTs over all blocks together.
    std::size_t kept_ = 0;

    // The entity the library hands over is the one before the group it has just begun: its kind
    // is read from the text, so that LWPOLYLINE and POLYLINE are told apart, and one without a
    // handle is named by the line of its kind.
    Origin here()
    {
        // The library only reads on, so the group it stands in is found by walking on.
        const auto& m = marks_.marks;
        const std::size_t at = stream_.position();
        // Stops at the last mark the library has read completely. With marks ending at 10, 40 and
        // 90 and the stream at 50, begun_ becomes 1 and the entity is that of mark 0.
        while (begun_ + 1 < m.size() && m[begun_ + 1].end <= at)
            ++begun_;
        Origin o;
        std::size_t line = 0;
        elevated_ = false;
        if (begun_ >= 1 && begun_ < m.size() && m[begun_].end <= at) {
            const GroupMark& g = m[begun_ - 1];
            // The last character of the group is left off, then a carriage return and blanks, so
            // that files with either kind of line end give the same name.
            std::string_view kind(text_.data() + g.begin, g.end - 1 - g.begin);
            while (!kind.empty() && (kind.back() == '\r' || kind.back() == ' ' || kind.back() == '\t'))
                kind.remove_suffix(1);
            while (!kind.empty() && (kind.front() == ' ' || kind.front() == '\t'))
                kind.remove_prefix(1);
            o.kind = std::string(kind);
            line = g.line;
            elevated_ = g.elevated;
        }
        // A negative handle means that there is none. Handles are shown as a DXF file writes them,
        // in upper-case hexadecimal: 431 becomes "1AF".
        if (const int handle = attributes.getHandle(); handle >= 0) {
            char text[16];
            const auto end = std::to_chars(text, text + sizeof text, static_cast<unsigned>(handle), 16).ptr;
            std::transform(text, end, text,
                           [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
            o.handle.assign(text, end);
        } else {
            o.handle = "at line " + std::to_string(line);
        }
        o.layer = attributes.getLayer();
        return o;
    }
    static std::string name_of(const Origin& o) { return o.kind + " " + o.handle; }
    // Paper space holds the sheet (frames, title blocks), not the part: counted, then skipped.
    bool skipped_space()
    {
        // An entity can lie in paper space by its own attribute or through the block around it.
        // Each call that finds one counts it, so it may be called just once per entity.
        if (!attributes.isInPaperSpace() && !in_paper_block_)
            return false;
        ++paper_space;
        return true;
    }
    static Entity start(Shape shape, const Origin& o)
    {
        Entity e;
        e.shape = shape;
        e.origin = o;
        return e;
    }
    // An entity of model space off the layer asked for is dropped here; in a block only one on
    // layer 0 may yet come onto it, through the INSERT that places it.
    void add(Entity e)
    {
        if (!layer_.empty() && e.origin.layer != layer_ && (current_ == &model || e.origin.layer != "0"))
            return;
        keep(std::move(e));
    }
    void keep(Item item)
    {
        // The count goes on after the limit, so whatever the library still hands over is dropped
        // too, and the first fault stays. Exactly most_entities items are accepted.
        if (++kept_ > most_entities) {
            if (fault.empty())
                fault = "more than " + std::to_string(most_entities) + " entities";
            stream_.stop();
            return;
        }
        current_->items.push_back(std::move(item));
    }
    bool on_plane(const Origin& o, std::initializer_list<double> zs)
    {
        // Written as a negated comparison so that NaN also fails. The first bad value ends the
        // loop, giving one warning for the entity.
        for (double z : zs)
            if (!(std::fabs(z) <= flat_z)) {
                warnings.push_back(name_of(o) + " is off the XY plane: skipped");
                return false;
            }
        return true;
    }
    // Entities drawn in their own coordinate system: only those whose extrusion is +Z or -Z lie
    // in the XY plane; -Z mirrors x.
    bool ocs(const Origin& o, bool& mirror)
    {
        // No extrusion counts as +Z. A direction of (0, 0, -1) sets mirror, and (0, 1, 0) is
        // refused with a warning.
        const DL_Extrusion* x = getExtrusion();
        const double* d = x != nullptr ? x->getDirection() : nullptr;
        mirror = false;
        if (d == nullptr)
            return true;
        if (std::fabs(d[0]) <= 1.0e-9 && std::fabs(d[1]) <= 1.0e-9 && std::fabs(std::fabs(d[2]) - 1.0) <= 1.0e-9) {
            mirror = d[2] < 0.0;
            return true;
        }
        warnings.push_back(name_of(o) + " is off the XY plane: skipped");
        return false;
    }
    static Entity mirrored(Entity e, bool mirror)
    {
        if (!mirror)
            return e;
        // Negating x reverses the sense of rotation, so ccw changes along with the points. The
        // spline's points and tangents are not touched, since only arcs, circles and polyline
        // segments come through here.
        const auto flip = [](Vec2 p) { return Vec2{-p.x, p.y}; };
        e.a = flip(e.a);
        e.b = flip(e.b);
        e.centre = flip(e.centre);
        e.ccw = !e.ccw;
        return e;
    }
    void finish_polyline()
    {
        // The state is moved out and reset first, so that each early return below leaves a fresh
        // one for the next polyline.
        PolylineState s = std::move(polyline_);
        polyline_ = {};
        if (s.paper)
            return;
        if (s.skip) {
            warnings.push_back(name_of(s.origin) + " is a mesh: skipped");
            return;
        }
        if (!s.plane_ok) {
            warnings.push_back(name_of(s.origin) + " is off the XY plane: skipped");
            return;
        }
        const std::size_t n = s.vertices.size();
        // Four vertices make four segments when closed and three when open; the closing one gets
        // back to vertex 0 through the modulo below.
        const std::size_t segments = s.closed ? n : (n == 0 ? 0 : n - 1);
        for (std::size_t k = 0; k < segments && n >= 2; ++k) {
            const Vertex& v0 = s.vertices[k];
            const Vertex& v1 = s.vertices[(k + 1) % n];
            // A bulge of practically zero is drawn as a line, because the radius below divides by
            // the sine of half the sweep.
            Entity e = start(std::fabs(v0.bulge) > 1.0e-12 ? Shape::arc : Shape::line, s.origin);
            // Numbered from 1 by place in the polyline; a dropped segment keeps its number, so the
            // later ones still match the drawing.
            e.origin.segment = static_cast<int>(k + 1);
            // A repeated vertex is one segment of the polyline dropped, not the polyline.
            if (length(v1.p - v0.p) <= shared_point_tolerance) {
                // A closed polyline whose last vertex repeats the first ends in an empty closing
                // segment, which is dropped without a warning.
                if (!(s.closed && k + 1 == segments))
                    warnings.push_back(name_of(s.origin) + " segment " + std::to_string(k + 1) + " is shorter than " +
                                       shared_point_tolerance_text + ": skipped");
                continue;
            }
            e.a = v0.p;
            e.b = v1.p;
            if (e.shape == Shape::arc) {
                // A bulge is the tangent of a quarter of the included angle, positive counter-clockwise.
                const double sweep = 4.0 * std::atan(v0.bulge);
                const Vec2 chord = v1.p - v0.p;
                const double c = length(chord);
                if (!(c > 0.0))
                    continue;
                // With bulge 0.4142 from (0, 0) to (2, 0) the sweep is 90 degrees, r = 2 / (2 sin
                // 45) = 1.4142, h = 1 and the centre is (1, 1).
                const double r = c / (2.0 * std::sin(std::fabs(sweep) / 2.0));
                const Vec2 mid = 0.5 * (v0.p + v1.p);
                // For a half circle r equals c / 2, and rounding can make the difference slightly
                // negative; the maximum keeps the root from giving NaN.
                const double h = std::sqrt(std::max(0.0, r * r - c * c / 4.0));
                // The centre lies to the left of the chord for a counter-clockwise arc below 180 degrees.
                const double towards = (sweep > 0.0) == (std::fabs(sweep) < pi) ? 1.0 : -1.0;
                // left_of(chord) is as long as the chord, so h / c scales it to the length h. A
                // sweep of 90 or -270 degrees puts the centre on the left, -90 or 270 on the
                // right.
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
        if (s.paper)
            return;
        if (!s.plane_ok) {
            warnings.push_back(name_of(s.origin) + " is off the XY plane: skipped");
            return;
        }
        Entity e = start(Shape::spline, s.origin);
        // Two or more fit points take precedence over the control points, and only they go with
        // the tangents given in the header.
        const bool through_fit = s.fit.size() >= 2;
        e.points = through_fit ? s.fit : s.control;
        if (e.points.size() < 2) {
            warnings.push_back(name_of(s.origin) + " has fewer than 2 points: skipped");
            return;
        }
        // Done before the tangents are taken, so that for control points the last leg is the
        // closing one. A curve that already ends at its start gets no second copy.
        if (s.closed && length(e.points.front() - e.points.back()) > 1.0e-9)
            e.points.push_back(e.points.front());
        if (through_fit) {
            // A tangent the file leaves at zero stays the zero vector.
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

// Tests the fields a shape does not use as well; they have been placed along with the rest. The
// tangents are unit or zero vectors, so for them being finite is enough.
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

// Second stage, after the whole file is collected, because an INSERT may name a block that comes
// later. It walks the model block and, through expand and expand_insert calling each other, the
// blocks placed in it. Finished entities and warnings go straight into the Drawing; a fault ends
// the walk at every level.
class Expander {
public:
    Expander(const Collector& c, const std::string& layer, Drawing& out) : c_(c), layer_(layer), out_(out) {}
    std::string fault;

    // place takes this block's coordinates to the world. insert_layer is the layer that items on
    // layer 0 take over, empty for the model itself; inserts holds the handles of the enclosing
    // INSERTs, outermost first.
    void expand(const Block& block, const Placement& place, const std::string& insert_layer,
                const std::vector<std::string>& inserts, int depth)
    {
        for (const Item& item : block.items) {
            if (!fault.empty())
                return;
            if (const Insert* insert = std::get_if<Insert>(&item))
                expand_insert(*insert, place, insert_layer, inserts, depth);
            else
                place_entity(std::get<Entity>(item), place, insert_layer, inserts);
        }
    }

private:
    const Collector& c_;
    const std::string& layer_;
    Drawing& out_;
    // Both counts run over the whole walk, not per block, so nesting cannot multiply past the
    // limits.
    std::size_t placed_ = 0;
    std::size_t placements_ = 0;

    void expand_insert(const Insert& ins, const Placement& outer, const std::string& insert_layer,
                       const std::vector<std::string>& inserts, int depth)
    {
        // A missing block costs only this INSERT; the rest of the drawing is still placed.
        const auto found = c_.blocks.find(ins.block);
        if (found == c_.blocks.end()) {
            out_.warnings.push_back("INSERT " + ins.handle + " of the missing block " + ins.block + ": skipped");
            return;
        }
        // The model is depth 0, so 16 levels of blocks are allowed. This also ends a block that
        // inserts itself, directly or through others.
        if (depth >= deepest_nesting) {
            fault = "blocks nested more than " + std::to_string(deepest_nesting) + " deep (INSERT " + ins.handle + ")";
            return;
        }
        const DL_InsertData& d = ins.data;
        // A count of 0 or below gives one cell, and no direction has more than 1000.
        const int cols = std::max(1, std::min(d.cols, 1000)), rows = std::max(1, std::min(d.rows, 1000));
        const double a = d.angle * pi / 180.0, ca = std::cos(a), sa = std::sin(a);
        // A scale of 0 is taken as 1; it would otherwise flatten the block to a line or a point.
        const double sx = d.sx == 0.0 ? 1.0 : d.sx, sy = d.sy == 0.0 ? 1.0 : d.sy;
        // An INSERT on layer 0 passes on the layer of the INSERT around it, so the layer comes
        // down through several levels.
        const std::string layer = ins.layer == "0" ? insert_layer : ins.layer;
        std::vector<std::string> chain = inserts;
        chain.push_back(ins.handle);
        const Vec2 base = found->second.base;
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                if (++placements_ > most_placements) {
                    fault = "more than " + std::to_string(most_placements) + " placements of blocks";
                    return;
                }
                // A point of the block has the base taken off, is scaled, rotated and then moved.
                // With base (1, 0), scale 2, angle 90 and insertion point (10, 5), t is (10, 3):
                // the base lands on (10, 5) and (2, 0) on (10, 7).
                Placement p;
                p.m[0][0] = ca * sx;
                p.m[0][1] = -sa * sy;
                p.m[1][0] = sa * sx;
                p.m[1][1] = ca * sy;
                // The spacing of an array turns with the INSERT but is not scaled by it.
                const Vec2 cell{k * d.colSp, r * d.rowSp};
                p.t = Vec2{d.ipx, d.ipy} + Vec2{ca * cell.x - sa * cell.y, sa * cell.x + ca * cell.y} - p.turn(base);
                if (ins.mirrored_ocs) {
                    Placement flip;
                    flip.m[0][0] = -1.0;
                    // The insertion point is itself in the mirrored system, so the flip follows
                    // the complete placement, yet comes before that of the enclosing block.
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
        Entity e = local;
        if (e.origin.layer == "0" && !insert_layer.empty())
            e.origin.layer = insert_layer;
        e.origin.inserts = inserts;
        // The layer is tested again because an entity on layer 0 of a block only now has its final
        // one. Entities dropped here do not count towards the limit.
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
        // Scaling changes the length of a direction, so it is made a unit vector again; the shift
        // must not touch it.
        e.start_tangent = unit(p.turn(e.start_tangent));
        e.end_tangent = unit(p.turn(e.end_tangent));
        if (e.shape == Shape::arc || e.shape == Shape::circle) {
            // The model's own placement is a similarity, so a failure here means at least one
            // INSERT, and inserts.back() exists.
            const double s = p.similarity();
            if (!(s > 0.0)) {
                out_.warnings.push_back(e.origin.kind + " " + e.origin.handle + " (INSERT " + inserts.back() +
                                        ") becomes an ellipse: skipped");
                return;
            }
            e.radius *= s;
            // A negative determinant means a mirror, as with scales -1 and 1: the ends have been
            // placed already, and the arc must now run the other way round.
            if (p.det() < 0.0)
                e.ccw = !e.ccw;
        }
        // Ends the whole drawing with a fault rather than skipping the entity with a warning.
        if (!finite_entity(e)) {
            fault = e.origin.kind + " " + e.origin.handle + " has a coordinate beyond 10000000";
            return;
        }
        out_.entities.push_back(std::move(e));
    }
};

// The whole file, read once: only a plain file, whose size bounds what is read. A device or
// a pipe could feed the reader without end (/dev/zero), and a FIFO would block it at the open.
std::string read_file(const std::string& path, std::string& text)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "cannot open '" + path + "'";
    const std::string not_plain = "'" + path + "' is not a plain file: give the drawing's file";
    // Tested before the open, since merely opening a device can have an effect.
    if (!S_ISREG(st.st_mode))
        return not_plain;
    // O_NONBLOCK keeps the open from waiting if the path has become a FIFO since the test above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return "cannot open '" + path + "'";
    std::string fault;
    // Asks again about the file actually opened, as the path may have changed in between; the size
    // used below is also this file's.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fault = not_plain;
    } else {
        // Read part by part, each checked as it comes: memory is only taken as the file holds
        // text, and a large file of binary data ends at its first part.
        constexpr std::size_t part_size = std::size_t{1} << 20;
        const auto size = static_cast<std::size_t>(st.st_size);
        text.reserve(size);
        // The size taken at the start bounds the loop, so text appended meanwhile is not read.
        while (text.size() < size && fault.empty()) {
            const std::size_t start = text.size();
            text.resize(start + std::min(part_size, size - start));
            const ssize_t n = ::read(fd, text.data() + start, text.size() - start);
            if (n < 0 && errno == EINTR) {
                // An interrupted read brought nothing: the room made for it is given back before
                // trying again.
                text.resize(start);
                continue;
            }
            if (n < 0)
                fault = "cannot read '" + path + "'";
            // Cuts the text to what was really read, so no filler characters remain after a short
            // read or an error.
            text.resize(start + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
            // A read of 0 means the file has become shorter; what has been read so far is kept,
            // without a fault.
            if (n <= 0)
                break;
            if (std::string bad = check_text_part(std::string_view(text).substr(start), start == 0); !bad.empty())
                fault = path + ": " + bad;
        }
    }
    ::close(fd);
    return fault;
}

} // namespace

// Works in stages, each needing the one before: read the text, check it and mark its groups,
// collect the blocks, then place them in the world. The first fault ends the work. An empty layer
// takes the entities of every layer.
Drawing read_drawing(const std::string& path, const std::string& layer)
{
    Drawing result;
    std::string text;
    if (std::string fault = read_file(path, text); !fault.empty()) {
        result.fault = std::move(fault);
        return result;
    }
    DrawingText checked;
    if (const std::string fault = check_structure(text, checked); !fault.empty()) {
        result.fault = path + ": " + fault;
        return result;
    }
    // From here on text must stay unchanged, as the buffer and the collector both point into it
    // and the marks are offsets in it.
    TextBuffer buffer(text);
    std::istream stream(&buffer);
    Collector collector(text, checked, buffer, layer);
    DL_Dxf dxf;
    try {
        if (!dxf.in(stream, &collector)) {
            result.fault = path + ": not a DXF drawing";
            return result;
        }
    } catch (const std::exception& e) {
        result.fault = path + ": damaged drawing (" + e.what() + ")";
        return result;
    }
    // A polyline or spline at the very end of the text may have nothing after it to finish it.
    collector.finish_open();
    // Stopping the stream at the entity limit looks like a normal end to the library, so the fault
    // has to be asked for separately.
    if (!collector.fault.empty()) {
        result.fault = path + ": " + collector.fault;
        return result;
    }
    // Moved in before the expander runs, because it appends its own warnings to the same list.
    result.warnings = std::move(checked.warnings);
    result.warnings.insert(result.warnings.end(), collector.warnings.begin(), collector.warnings.end());
    if (collector.paper_space > 0)
        result.warnings.push_back(std::to_string(collector.paper_space) +
                                  (collector.paper_space == 1 ? " entity" : " entities") +
                                  " in paper space (the sheet, not the part): skipped");
    Expander expander(collector, layer, result);
    expander.expand(collector.model, Placement{}, "", {}, 0);
    // Entities placed before the fault remain in the result, so a caller has to look at fault
    // before using them.
    if (!expander.fault.empty())
        result.fault = path + ": " + expander.fault;
    return result;
}

} // namespace vorl::drawing
