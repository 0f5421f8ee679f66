// The canon's named geometry under the path: points, lines, circles, patterns and splines with their names.
#include "viewer.h"

#include "canon.h"
#include "file_names.h"
#include "spline_engine.h"

#include <cmath>

namespace vorl::plot {

namespace {

// Circles are drawn as polygons of this many sides, spline segments in this many steps.
constexpr int circle_sides = 72;
constexpr int spline_steps = 16;
// Names are made of a letter from 'A' (65) to 'Z' (90); generated names start at letter code 0x61.
constexpr int last_letter = 'Z';
// A line is drawn this many plot units beyond the window's centre on each side, which takes it
// past the window's edges under any view of it.
constexpr Real line_reach = 40.0f;

// Reads three values in a row, starting at number `first`. A value the entry does not hold is
// taken as 0, so a short entry still gives a point.
Vec3 value_point(const Canon& canon, int index, int first)
{
    return {canon.value(index, first).value_or(0.0f), canon.value(index, first + 1).value_or(0.0f),
            canon.value(index, first + 2).value_or(0.0f)};
}

// Appends the spline's curve to the item as points of a polyline. When the spline cannot be
// resolved nothing is appended, and geometry_of_canon then drops the item for having no points.
void add_spline(const Canon& canon, int index, GeometryItem& item)
{
    Real offset = 0.0f;
    int spline = 0;
    if (!kernel::resolve_spline(canon, index, offset, spline))
        return;
    kernel::SplineCursor cursor;
    cursor.offset = offset;
    kernel::set_whole_spline(canon, spline, cursor);
    // last_segment is the place of the last record itself, so the loop includes it.
    for (int segment = cursor.first_segment; segment <= cursor.last_segment; segment += kernel::spline_record_reals) {
        const Real h = kernel::canon_real(canon, segment + 4);
        // A segment starts where the one before it ended, so only the first takes k = 0. Three
        // segments give 17 + 16 + 16 = 49 points when every step evaluates.
        for (int k = segment == cursor.first_segment ? 0 : 1; k <= spline_steps; ++k) {
            const Real u = h * static_cast<Real>(k) / static_cast<Real>(spline_steps);
            // A step that fails to evaluate is left out, and the drawing then joins its neighbours
            // with a straight stroke. The curve is kept flat at z = 0.
            if (kernel::spline_evaluate(canon, cursor, segment, u))
                item.points.push_back({cursor.current.x, cursor.current.y, 0.0f});
        }
    }
}

} // namespace

// Gives the letter followed by the number, so 'L' with 12 becomes "L12". An empty string marks a
// key that is no name or whose letter lies outside 'A' to 'Z', which is how generated names stay
// out of the picture.
std::string symbol_name(Token key)
{
    const char letter = token::name_letter(key);
    if (!token::is_name(key) || letter < 'A' || letter > last_letter)
        return {};
    return std::string(1, letter) + std::to_string(token::name_number(key));
}

// Walks the canon from entry to entry by their lengths and keeps the named geometry in canon
// order. The meaning of an item's points depends on its kind, and draw_geometry relies on the same
// layout.
std::vector<GeometryItem> geometry_of_canon(const Canon& canon)
{
    std::vector<GeometryItem> items;
    CanonEntry entry;
    for (int index = 1; index < canon.next_free() && canon.entry_at(index, entry);) {
        const int length = entry.length();
        const Word type = entry.type();
        GeometryItem item;
        item.name = symbol_name(entry.name());
        const bool named = !item.name.empty();
        if (named && type == canon_type::point) {
            item.kind = GeometryItem::Kind::point;
            item.points.push_back(value_point(canon, index, 1));
        } else if (named && type == canon_type::line && entry.value(3) == 0.0f) {
            // A line is kept as the plane through it upright on XY: a x + b y = d, (a, b) a unit.
            const Real a = entry.value(1), b = entry.value(2), d = entry.value(4);
            item.kind = GeometryItem::Kind::line;
            // The foot of the perpendicular from the origin, then the direction. With a = 0.6, b =
            // 0.8, d = 5 the foot is (3, 4), which satisfies 0.6 * 3 + 0.8 * 4 = 5, and the
            // direction is (-0.8, 0.6).
            item.points.push_back({a * d, b * d, 0.0f});
            item.points.push_back({-b, a, 0.0f});
        } else if (named && type == canon_type::circle) {
            item.kind = GeometryItem::Kind::circle;
            // Three points carry a circle: the centre, the axis, and the radius in the x of the
            // third.
            item.points.push_back(value_point(canon, index, 1));
            item.points.push_back(value_point(canon, index, 4));
            item.points.push_back({entry.value(7), 0.0f, 0.0f});
        } else if (named && canon_type::code_of(type) == canon_type::pattern_code) {
            item.kind = GeometryItem::Kind::pattern;
            // Six words of length go to each point after two for the entry itself: a length of 20
            // gives 3 points, read from values 1, 4 and 7.
            for (int k = 0; k < (length - 2) / 6; ++k)
                item.points.push_back(value_point(canon, index, 3 * k + 1));
        } else if (named && canon_type::code_of(type) == canon_type::spline_code) {
            item.kind = GeometryItem::Kind::spline;
            add_spline(canon, index, item);
        }
        // draw_geometry takes front() of the points unchecked, so an item without any must not get
        // into the list.
        if (named && !item.points.empty())
            items.push_back(std::move(item));
        index += length;
    }
    return items;
}

// An empty list does not by itself mean failure, as a canon without named geometry gives one too.
std::vector<GeometryItem> geometry_of_canon_file(const std::string& path, std::string& message)
{
    if (is_special_file(path)) {
        message = "CANON DATA FILE IS NOT A PLAIN FILE";
        return {};
    }
    // The canon is too large for the stack.
    auto canon = std::make_unique<Canon>();
    if (!canon->load_canon_file(path, message))
        return {};
    return geometry_of_canon(*canon);
}

void draw_geometry(Screen& screen, const Transform& m, const std::vector<GeometryItem>& items)
{
    auto image = [&m](const Vec3& p) {
        Vec3 q;
        xf_apply(m, p, q);
        return q;
    };
    screen.on_layer(Layer::geometry, [&] {
        for (const GeometryItem& item : items) {
            switch (item.kind) {
            case GeometryItem::Kind::point:
            case GeometryItem::Kind::pattern:
                for (const Vec3& p : item.points)
                    screen.cross_at(image(p));
                screen.text_at(image(item.points.front()), item.name);
                break;
            case GeometryItem::Kind::line: {
                // From the foot of the line nearest the window's centre, far out both ways.
                const Vec3 q0 = image(item.points[0]);
                Vec3 along;
                // A direction is only turned, never shifted, so the matrix's translation is left
                // out.
                mat_apply(m.rotation, item.points[1], along);
                along[2] = 0.0f;
                const Real length = vec_length(along);
                // A line seen end-on has no direction left in the view and is not drawn. The
                // negated test also catches a length that is not a number.
                if (!(length > 1.0e-6f))
                    break;
                vec_scale(1.0f / length, along, along);
                // Slides the foot along the line to the point nearest (0, 0). With q0 = (3, 1) and
                // along = (1, 0), t is -3 and the centre (0, 1).
                const Real t = -(q0[0] * along[0] + q0[1] * along[1]);
                const Vec3 centre{q0[0] + t * along[0], q0[1] + t * along[1], q0[2]};
                screen.move_to({centre[0] - line_reach * along[0], centre[1] - line_reach * along[1], centre[2]});
                screen.draw_to({centre[0] + line_reach * along[0], centre[1] + line_reach * along[1], centre[2]});
                screen.text_at(centre, item.name);
                break;
            }
            case GeometryItem::Kind::circle: {
                const Vec3& c = item.points[0];
                Vec3 axis = item.points[1];
                const Real r = item.points[2][0];
                // A circle stored without a usable axis is taken to lie in the XY plane.
                if (!(vec_length(axis) > 1.0e-6f))
                    axis = {0.0f, 0.0f, 1.0f};
                vec_unit(axis, axis);
                // Two unit vectors across the axis.
                Vec3 u = std::fabs(axis[2]) < 0.9f ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{1.0f, 0.0f, 0.0f};
                Vec3 v;
                // The helper in u is chosen well away from the axis, so this product cannot
                // vanish. For the axis Z the helper is X, v becomes Y, and the second product
                // turns u back into X. That one needs no scaling, since v and the axis are
                // perpendicular units.
                vec_cross(axis, u, v);
                vec_unit(v, v);
                vec_cross(v, axis, u);
                auto at = [&](int k) {
                    const Real angle = 6.2831853f * static_cast<Real>(k) / static_cast<Real>(circle_sides);
                    return image({c[0] + r * (std::cos(angle) * v[0] + std::sin(angle) * u[0]),
                                  c[1] + r * (std::cos(angle) * v[1] + std::sin(angle) * u[1]),
                                  c[2] + r * (std::cos(angle) * v[2] + std::sin(angle) * u[2])});
                };
                screen.move_to(at(0));
                // Running up to circle_sides itself brings the last stroke back to the first
                // corner and closes the polygon.
                for (int k = 1; k <= circle_sides; ++k)
                    screen.draw_to(at(k));
                // Corner 72 / 8 = 9 stands 45 degrees round from the first.
                screen.text_at(at(circle_sides / 8), item.name);
                break;
            }
            case GeometryItem::Kind::spline:
                screen.move_to(image(item.points.front()));
                for (std::size_t k = 1; k < item.points.size(); ++k)
                    screen.draw_to(image(item.points[k]));
                screen.text_at(image(item.points.front()), item.name);
                break;
            }
        }
    });
}

} // namespace vorl::plot
