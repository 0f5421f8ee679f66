// The spline engine: segment cubics, the check value of each evaluated point, and the walk with
// its stepping, bracketing, regula falsi and bisection states.
#include "spline_engine.h"

#include "geometry_kernel.h"

#include <algorithm>
#include <cmath>

namespace vorl::kernel {

namespace {

constexpr Real largest_radius_inverse = 1.0e-4f; // radii of curvature are at most 10000 in size
constexpr int secant_budget = 10;
constexpr int rebracket_cost = 2;
constexpr int bisection_budget = 50;
// A bisection that has spent its budget still takes a point this close to the element.
constexpr Real bisection_acceptance = 0.1f;
// 0.0008 |R| is the square of the chord of an arc of radius |R| whose height is 1.0E-4.
constexpr Real chord_factor = 0.0008f;
// Past the end bound the point is taken this far beyond it, on the extended last cubic, so that
// a crossing at the very end is still seen.
constexpr Real beyond_end = 0.001f;
// No sound walk comes near this many evaluations; it bounds the walk on a degenerate curve whose
// steps no longer move the parameter in REAL.
constexpr long max_evaluations = 1000000;

int record_of_last_point(int first_segment, int length) { return first_segment + length / 2 - 11; }

// Length of the chord that starts at the point record of a segment.
Real segment_length(const Canon& canon, int segment) { return canon_real(canon, segment + 4); }

bool is_on(Real f, Real scale) { return std::fabs(f) <= magnitude_tolerance(scale); }

// The check value at the current point and the scale of its tolerance: the largest of the terms,
// taken with their signs, and of 0.0.
void check_value(const SplineCursor& c, Real& f, Real& scale)
{
    const CurveState& p = c.current;
    scale = 0.0f;
    auto widen = [&scale](Real term) { scale = std::max(scale, term); };
    switch (c.check_type) {
    case CheckType::line:
    case CheckType::tilted_line: {
        const Real a = c.check_line[0], b = c.check_line[1], cz = c.check_line[2] * p.z, d = c.check_line[3];
        f = a * p.x + b * p.y;
        if (c.check_type == CheckType::tilted_line)
            f = f + cz;
        f = f - d;
        widen(a * p.x);
        widen(b * p.y);
        widen(d);
        if (c.check_type == CheckType::tilted_line)
            widen(cz);
        return;
    }
    case CheckType::circle: {
        const Real dx = p.x - c.check_x, dy = p.y - c.check_y;
        const Real distance = std::sqrt(dx * dx + dy * dy);
        const Real r0 = std::fabs(c.check_radius);
        f = distance - r0;
        widen(dx);
        widen(dy);
        widen(distance);
        widen(r0);
        return;
    }
    case CheckType::point: {
        const Real dx = p.x - c.check_x, dy = p.y - c.check_y;
        f = p.nx * dy - p.ny * dx;
        widen(dx);
        widen(dy);
        widen(p.nx * dy);
        widen(p.ny * dx);
        return;
    }
    }
}

// The secant estimate of the crossing from the near end, through the point at S with value f.
Real secant_step(Real step, Real f_near, Real f)
{
    if (f == f_near)
        return 2.0f * std::fabs(step);
    return std::fabs(step * f_near / (f_near - f));
}

// Bisection from the near end: the point at S lies off the crossing by less than B.
void begin_bisection(SplineCursor& c, Real step, Real f)
{
    c.state = EngineState::bisection;
    c.budget = bisection_budget;
    c.bracket = c.bracket / 2.0f;
    c.delta = f * c.previous.f >= 0.0f ? step + c.bracket : step - c.bracket;
}

// The state machine for the point just evaluated; leaves the next step in c.delta where the
// walk goes on from the near end.
void next_state(SplineCursor& c, bool on_element)
{
    const Real f = c.current.f;
    const Real step = c.current.step;
    const Real f_near = c.previous.f;
    const EngineState state = c.state;
    const bool refining =
        state == EngineState::bracket_found || state == EngineState::regula_falsi || state == EngineState::bisection;
    if (on_element) {
        if (refining) {
            c.state = EngineState::found;
        } else if (state != EngineState::on_element) {
            // Points that stay within tolerance after the first are the same crossing.
            ++c.crossing_count;
            c.state = c.crossing_count == c.intercept_number ? EngineState::found : EngineState::on_element;
        }
        return;
    }
    switch (state) {
    case EngineState::found:
    case EngineState::on_element:
    case EngineState::first_point:
        c.state = EngineState::stepping;
        return;
    case EngineState::stepping:
        if (f * f_near > 0.0f)
            return;
        ++c.crossing_count;
        if (c.crossing_count != c.intercept_number)
            return;
        c.bracket = step;
        c.bracket_value = f;
        c.budget = secant_budget;
        c.state = EngineState::bracket_found;
        c.delta = secant_step(step, f_near, f);
        return;
    case EngineState::bracket_found:
    case EngineState::regula_falsi:
        if (f * f_near >= 0.0f) {
            // The crossing lies beyond the point: the point becomes the near end.
            c.bracket = c.bracket - step;
            if (c.budget > 0) {
                c.budget -= 1;
                c.state = EngineState::regula_falsi;
                c.delta = std::fabs(f * c.bracket / (f - c.bracket_value));
            } else {
                begin_bisection(c, step, f);
            }
        } else if (c.bracket >= step) {
            begin_bisection(c, c.bracket, f);
        } else if (c.budget > 0) {
            // The point lies beyond the far end: it becomes the far end.
            c.budget -= rebracket_cost;
            c.bracket = step;
            c.bracket_value = f;
            c.state = EngineState::bracket_found;
            c.delta = secant_step(step, f_near, f);
        } else {
            c.bracket = step;
            begin_bisection(c, step, f);
        }
        return;
    case EngineState::bisection:
        c.budget -= 1;
        if (c.budget <= 0) {
            if (std::fabs(f) < bisection_acceptance)
                c.state = EngineState::found;
            else
                c.error = true;
            return;
        }
        c.bracket = c.bracket / 2.0f;
        c.delta = f * f_near >= 0.0f ? step + c.bracket : step - c.bracket;
        return;
    }
}

// Places the next point c.delta along the curve from the near end: its segment, parameter and
// step. False (error flag) for a step that is not positive.
bool advance(const Canon& canon, SplineCursor& c)
{
    const Real delta = c.delta;
    if (!(delta > 0.0f)) {
        c.error = true;
        return false;
    }
    Real step = delta;
    int segment = c.previous.segment;
    Real t = 0.0f;
    c.at_end = false;
    if (c.direction >= 0) {
        t = c.previous.u + delta;
        while (segment < c.last_segment) {
            const Real length = segment_length(canon, segment);
            if (length > t)
                break;
            t = t - length;
            segment += spline_record_reals;
        }
        if (segment >= c.last_segment && !(t < c.end_parameter + c.point_tolerance)) {
            c.at_end = true;
            step = step - (t - c.end_parameter);
            t = c.end_parameter + std::max(beyond_end, magnitude_tolerance(c.end_parameter));
        }
    } else {
        t = c.previous.u - delta;
        while (segment > c.first_segment) {
            if (t >= 0.0f)
                break;
            segment -= spline_record_reals;
            t = t + segment_length(canon, segment);
        }
        if (segment <= c.first_segment && !(t > c.start_parameter - c.point_tolerance)) {
            c.at_end = true;
            step = step - (c.start_parameter - t);
            t = c.start_parameter;
        }
    }
    c.current.segment = segment;
    c.current.u = t;
    c.current.step = step;
    return true;
}

// Evaluates the point at c.current.segment and c.current.u: position, normal, radius of
// curvature of the walked curve and check value. False when the walk must stop there.
bool evaluate_point(const Canon& canon, SplineCursor& c)
{
    const int segment = c.current.segment;
    const Real step = c.current.step;
    const Real last_f = c.current.f;
    const Real last_radius = c.current.radius;
    if (segment < c.first_segment || segment > c.last_segment) {
        c.ended = true;
        return false;
    }
    if (!spline_evaluate(canon, c, segment, c.current.u)) {
        c.error = true;
        return false;
    }
    c.current.step = step;
    c.moved =
        c.state == EngineState::first_point ? 0.0f : std::hypot(c.current.x - c.previous.x, c.current.y - c.previous.y);

    const Real k = c.curvature;
    const Real shrink = 1.0f - k * c.offset;
    if (shrink >= 0.0f) {
        const Real sign = k >= 0.0f ? 1.0f : -1.0f;
        c.current.radius = sign / std::max(largest_radius_inverse, std::fabs(k / shrink));
    } else {
        // The offset passes the centre of curvature: the walked curve has a cusp near here.
        c.current.radius = last_radius;
        if (std::fabs(last_f) < std::fabs(0.75f / k)) {
            c.error = true;
            return false;
        }
    }
    Real f = 0.0f, scale = 0.0f;
    check_value(c, f, scale);
    c.current.f = f;
    next_state(c, is_on(f, scale));
    return !c.error;
}

// Ends the walk; a failed walk (error or no n-th crossing) always shows the ended flag.
void finish(SplineCursor& c, bool failed)
{
    if (failed)
        c.ended = true;
    c.start = false;
    c.at_end = false;
}

} // namespace

Real canon_real(const Canon& canon, int r)
{
    if (r < 0 || r > Canon::size / 2)
        return 0.0f;
    return real_from_words(canon.word(2 * r + 1), canon.word(2 * r + 2));
}

Real spline_step_length(const SplineCursor& c)
{
    const Real radius = std::fabs(c.current.radius);
    const Real f = std::fabs(c.current.f);
    Real delta = std::sqrt(chord_factor * radius);
    if (f > delta) {
        delta = std::min(3.0f * delta, f);
    } else if (c.check_type == CheckType::circle && radius >= std::fabs(c.check_radius)) {
        // Near a check circle tighter than the curve its own curvature sets the step.
        delta = std::sqrt(chord_factor * std::fabs(c.check_radius));
        if (f > delta)
            delta = std::min(3.0f * delta, f);
    }
    return std::min(delta, 3.0f * c.max_step);
}

bool resolve_spline(const Canon& canon, int index, Real& offset, int& spline_index)
{
    // No chain can hold more references than the store has room for: a longer one loops.
    constexpr int longest_chain = Canon::limit / 6 + 1;
    for (int links = 0; links <= longest_chain; ++links) {
        // Every entry starts at an odd index; REAL views of its data rely on that.
        if (index < 1 || index % 2 == 0 || index + 1 >= canon.next_free())
            return false;
        const Word type = canon.word(index + 1);
        if (canon_type::code_of(type) != canon_type::spline_code)
            return false;
        const int length = canon_type::length_of(type);
        if (length == 6) {
            offset = offset + real_from_words(canon.word(index + 4), canon.word(index + 5));
            index = canon.word(index + 3);
            continue;
        }
        const int points = (length - 2) / 10;
        if ((length - 2) % 10 != 0 || points < spline_min_points || points > spline_max_points ||
            index + length > canon.next_free())
            return false;
        spline_index = index;
        return true;
    }
    return false;
}

void set_whole_spline(const Canon& canon, int spline_index, SplineCursor& cursor)
{
    const int length = canon_type::length_of(canon.word(spline_index + 1));
    cursor.first_segment = spline_index / 2 + 1;
    cursor.last_segment = record_of_last_point(cursor.first_segment, length);
    cursor.start_parameter = 0.0f;
    cursor.end_parameter = segment_length(canon, cursor.last_segment);
}

bool set_check_element(SplineCursor& cursor, Word type_word, std::span<const Real> data)
{
    if (type_word == canon_type::line && data.size() >= 4) {
        std::copy_n(data.begin(), 4, cursor.check_line.begin());
        cursor.check_type = data[2] != 0.0f ? CheckType::tilted_line : CheckType::line;
        return true;
    }
    if (type_word == canon_type::circle && data.size() >= 7) {
        cursor.check_type = CheckType::circle;
        cursor.check_x = data[0];
        cursor.check_y = data[1];
        cursor.check_radius = data[6];
        return true;
    }
    return false;
}

void set_check_point(SplineCursor& cursor, Real x, Real y)
{
    cursor.check_type = CheckType::point;
    cursor.check_x = x;
    cursor.check_y = y;
}

void start_walk(SplineCursor& cursor, int n, int direction)
{
    cursor.intercept_number = n;
    cursor.crossing_count = 0;
    cursor.direction = direction;
    cursor.start = true;
}

bool spline_evaluate(const Canon& canon, SplineCursor& cursor, int segment, Real u)
{
    SegmentCubic& cubic = cursor.cached;
    if (cubic.segment != segment || segment == 0) {
        const Real x0 = canon_real(canon, segment), y0 = canon_real(canon, segment + 1);
        const Real tx0 = canon_real(canon, segment + 2), ty0 = canon_real(canon, segment + 3);
        const Real h = canon_real(canon, segment + 4);
        const Real x1 = canon_real(canon, segment + 5), y1 = canon_real(canon, segment + 6);
        const Real tx1 = canon_real(canon, segment + 7), ty1 = canon_real(canon, segment + 8);
        if (!(h > 0.0f) || !std::isfinite(h))
            return false;
        auto coefficients = [h](Real p0, Real p1, Real t0, Real t1, std::array<Real, 3>& c) {
            const Real delta = p1 - p0;
            c[0] = h * t0;
            c[1] = 3.0f * delta - 2.0f * h * t0 - h * t1;
            c[2] = -2.0f * delta + h * t0 + h * t1;
        };
        coefficients(x0, x1, tx0, tx1, cubic.cx);
        coefficients(y0, y1, ty0, ty1, cubic.cy);
        cubic.h = h;
        cubic.x0 = x0;
        cubic.y0 = y0;
        cubic.segment = segment;
    }
    const Real w = u / cubic.h;
    const Real w2 = w * w, w3 = w2 * w;
    const auto& cx = cubic.cx;
    const auto& cy = cubic.cy;
    Real x = cubic.x0 + cx[0] * w + cx[1] * w2 + cx[2] * w3;
    Real y = cubic.y0 + cy[0] * w + cy[1] * w2 + cy[2] * w3;
    // Derivatives with respect to w: curvature and normal do not depend on the parameter's scale.
    const Real dx = cx[0] + 2.0f * cx[1] * w + 3.0f * cx[2] * w2;
    const Real dy = cy[0] + 2.0f * cy[1] * w + 3.0f * cy[2] * w2;
    const Real ddx = 2.0f * cx[1] + 6.0f * cx[2] * w;
    const Real ddy = 2.0f * cy[1] + 6.0f * cy[2] * w;
    const Real rho = std::sqrt(dx * dx + dy * dy);
    if (!(rho > 0.0f) || !std::isfinite(rho))
        return false;
    cursor.curvature = (dx * ddy - ddx * dy) / (rho * rho * rho);
    const Real nx = -dy / rho, ny = dx / rho;
    if (cursor.offset != 0.0f) {
        x = x + cursor.offset * nx;
        y = y + cursor.offset * ny;
    }
    CurveState& p = cursor.current;
    p.x = x;
    p.y = y;
    p.z = 0.0f;
    p.nx = nx;
    p.ny = ny;
    p.segment = segment;
    p.u = u;
    return true;
}

void spline_step(const Canon& canon, SplineCursor& cursor)
{
    SplineCursor& c = cursor;
    c.error = false;
    c.ended = false;
    if (!c.start) {
        // A walk that has ended is not taken up again; callers start every walk afresh.
        c.ended = true;
        return;
    }
    // A redefinition may have rewritten the spline in place since the last walk.
    c.cached.segment = 0;
    c.travelled = 0.0;
    c.delta = 0.0f;
    c.moved = 0.0f;
    c.at_end = false;
    c.state = EngineState::first_point;
    c.current = CurveState{};
    if (c.direction >= 0) {
        c.current.segment = c.first_segment;
        c.current.u = c.start_parameter;
    } else {
        c.current.segment = c.last_segment;
        c.current.u = c.end_parameter;
    }
    c.previous = c.current;

    for (long evaluations = 0; evaluations < max_evaluations; ++evaluations) {
        if (!evaluate_point(canon, c)) {
            finish(c, true);
            return;
        }
        if (c.state == EngineState::bracket_found || c.state == EngineState::bisection) {
            if (!advance(canon, c)) {
                finish(c, true);
                return;
            }
            continue;
        }
        c.travelled += c.moved;
        if (c.state == EngineState::found) {
            finish(c, false);
            return;
        }
        if (c.state != EngineState::regula_falsi) {
            if (c.at_end) {
                finish(c, true);
                return;
            }
            c.delta = spline_step_length(c);
        }
        c.previous = c.current;
        if (!advance(canon, c)) {
            finish(c, true);
            return;
        }
    }
    c.error = true;
    finish(c, true);
}

} // namespace vorl::kernel
