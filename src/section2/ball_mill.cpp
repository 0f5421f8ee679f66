// BMILL: reading the boundary, resolving its corners and writing its post-processor records.
#include "ball_mill.h"

#include "arc_motion.h"
#include "console_format.h"
#include "geometry_kernel.h"
#include "section2.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>

namespace vorl::sec2 {

namespace {

// One line or circle of the boundary, as the canon holds it.
struct Element {
    bool is_circle = false;
    std::array<Real, 7> values{}; // a, b, c, d of a line; centre, axis, radius of a circle

    kernel::LineForm line() const { return kernel::LineForm(values.data(), 4); }
    kernel::CircleForm circle() const { return kernel::CircleForm(values.data(), 7); }
};

class BallMill {
public:
    explicit BallMill(Section2& run) : run_(run), args_(run.arguments()), record_(run.cl.buffer) {}

    // False after a syntax or geometric failure, which it has reported.
    bool run()
    {
        side_ = args_.token(2);
        if (side_ != code::left && side_ != code::right && side_ != code::on)
            return syntax_error();
        const MotionState& motion = run_.motion;
        Real r = side_ == code::on ? 0.0f : motion.cutter.diameter / 2.0f;

        // Value pairs; only the first carries the cutter radius.
        while (args_.token(position_) == token::comma && token::is_number(args_.token(position_ + 1))) {
            Real a = 0.0f, b = 0.0f;
            args_.value(position_ + 1, a);
            a = a + r;
            r = 0.0f;
            if (!args_.comma_value(position_ + 2, b) || !std::isfinite(a) || !std::isfinite(b))
                return syntax_error();
            start(bmill_kind::value_pair);
            put_reals({a, b, 1.0f});
            write();
            position_ += 4;
        }

        if (motion.transform_active) {
            start(bmill_kind::transform);
            for (Real v : motion.transform.rotation)
                record_.add_real(v);
            for (Real v : motion.transform.translation)
                record_.add_real(v);
            write();
        }
        start(bmill_kind::part_surface);
        put_reals({motion.ps_normal[0], motion.ps_normal[1], motion.ps_normal[2], motion.ps_distance});
        // The modifier's code, then the low half of ds_thick, which lies after the modifier in
        // the motion state: the slot was always taken from there as one block.
        Word low = 0, high = 0;
        real_to_words(motion.ds_thick, low, high);
        record_.add_word(static_cast<Word>(motion.ps_modifier));
        record_.add_word(low);
        write();
        start(bmill_kind::cutter);
        put_reals({motion.cutter.diameter, motion.cutter.corner_radius, motion.cutter.height});
        write();

        CanonEntry named;
        if (!args_.comma_entry(position_, named) || named.type() != canon_type::point)
            return syntax_error();
        const Vec3 start_point{named.value(1), named.value(2), named.value(3)};
        current_ = start_point;
        position_ += 2;

        bool have_previous = false;
        Element previous;
        while (args_.token(position_) != token::line_feed) {
            if (!args_.comma(position_))
                return syntax_error();
            ++position_;
            if (token::is_minor(args_.token(position_))) {
                if (!have_previous || !axis_selector(args_.token(position_), axis_, sign_) ||
                    !args_.comma(position_ + 1))
                    return syntax_error();
                position_ += 2;
            }
            Element element;
            if (!read_element(position_, element))
                return syntax_error();
            ++position_;
            if (have_previous) {
                Vec3 corner;
                if (!find_corner(previous, element, corner) || !write_element(previous, corner))
                    return syntax_error();
                current_ = corner;
            }
            previous = element;
            have_previous = true;
        }
        // The last element closes the boundary back to the start point.
        if (!have_previous || !write_element(previous, start_point))
            return syntax_error();
        start(bmill_kind::end);
        write();
        return true;
    }

private:
    bool syntax_error() { return run_.errors.fail_with(msg::bmill_syntax_error); }

    // A record of the statement: its kind, and its slot count once the data are in.
    void start(int kind)
    {
        record_.start(cl::type_post, cl::subtype_bmill);
        record_.add_word(static_cast<Word>(kind));
        record_.add_word(0);
    }
    void put_reals(std::initializer_list<Real> values)
    {
        for (Real v : values)
            record_.add_real(v);
    }
    void write()
    {
        record_.set_word(2, static_cast<Word>(record_.n / 2));
        cl_write_record(run_.cl);
    }

    bool read_element(int position, Element& element)
    {
        CanonEntry named;
        if (!args_.entry(position, named))
            return false;
        if (named.type() == canon_type::line) {
            element.is_circle = false;
        } else if (named.type() == canon_type::circle) {
            element.is_circle = true;
        } else {
            return false;
        }
        int count = element.is_circle ? 7 : 4;
        for (int k = 0; k < count; ++k)
            element.values[static_cast<std::size_t>(k)] = named.value(k + 1);
        return true;
    }

    // The corner between two elements; the candidates of a circle are shown and chosen between.
    bool find_corner(const Element& first, const Element& second, Vec3& corner)
    {
        ErrorReporter& errors = run_.errors;
        if (!first.is_circle && !second.is_circle)
            return kernel::line_line_intersection(first.line(), second.line(), corner, errors);
        Vec3 k1, k2;
        bool found = false;
        if (first.is_circle && second.is_circle)
            found = kernel::circle_circle_intersection(first.circle(), second.circle(), k1, k2, errors);
        else if (first.is_circle)
            found = kernel::circle_line_intersection(first.circle(), second.line(), k1, k2, errors);
        else
            found = kernel::circle_line_intersection(second.circle(), first.line(), k1, k2, errors);
        if (!found)
            return false;
        corner = choose_corner(k1, k2, axis_, sign_);
        std::ostream& out = run_.console();
        out << " BMILL2:     END2 = " << fields(k1) << '\n';
        out << " BMILL2:    FORWD = " << fields(k2) << '\n';
        out << " BMILL2: IX,THICK = " << fmt::int_field(axis_, 10) << fmt::real_field(sign_, 10, 5) << '\n';
        out << " BMILL2:     END2 = " << fields(corner) << '\n';
        return true;
    }

    static std::string fields(const Vec3& p)
    {
        return fmt::real_field(p[0], 10, 5) + fmt::real_field(p[1], 10, 5) + fmt::real_field(p[2], 10, 5);
    }

    // The side indicator: the z of the element's turn, the other way round on the left.
    Real side_of(const Vec3& w) const { return side_ == code::left ? -w[2] : w[2]; }

    // The element's record from the current corner to the next one, e.
    bool write_element(const Element& element, const Vec3& e)
    {
        const Vec3& p = current_;
        if (!element.is_circle) {
            const Real a = element.values[0], b = element.values[1], d = element.values[3];
            Vec3 along{e[0] - p[0], e[1] - p[1], 0.0f};
            Vec3 unit, w;
            if (vec_unit(along, unit) == 0)
                return false;
            vec_cross(unit, Vec3{a, b, element.values[2]}, w);
            if (vec_unit(w, w) == 0)
                return false;
            const Vec3 t{-b, a, 0.0f};
            start(bmill_kind::line);
            // 0 - x rather than -x: a corner on the foot of the origin shows as 0, not -0.
            put_reals({a, b, d, 0.0f - vec_dot(p, t), 0.0f - vec_dot(e, t), side_of(w)});
            write();
            return true;
        }
        const Vec3 centre{element.values[0], element.values[1], element.values[2]};
        const Real radius = element.values[6];
        Vec3 from_centre;
        vec_sub(p, centre, from_centre);
        const Real a1 = polar_angle(from_centre[0], from_centre[1]);
        const Real a2 = polar_angle(e[0] - centre[0], e[1] - centre[1]);
        Vec3 q{std::sin(a1), -std::cos(a1), 0.0f};
        if (a2 > a1)
            vec_scale(-1.0f, q, q);
        Vec3 w;
        vec_cross(q, from_centre, w);
        if (vec_unit(w, w) == 0)
            return false;
        start(bmill_kind::arc);
        put_reals({centre[0], centre[1], radius, a1, a2, side_of(w)});
        write();
        return true;
    }

    Section2& run_;
    ArgumentReader args_;
    cl::ClRecord& record_;
    Token side_ = 0;
    int position_ = 3;
    int axis_ = 0;     // no axis word yet
    Real sign_ = 0.0f; // shown as 0.0 while no axis is set
    Vec3 current_{};   // the corner the next element starts from
};

} // namespace

const Vec3& choose_corner(const Vec3& k1, const Vec3& k2, int axis, Real sign)
{
    if (axis < 1 || axis > 3)
        return k1;
    auto i = static_cast<std::size_t>(axis - 1);
    return k2[i] * sign > k1[i] * sign ? k2 : k1;
}

bool bmill_statement(Section2& run) { return BallMill(run).run(); }

} // namespace vorl::sec2
