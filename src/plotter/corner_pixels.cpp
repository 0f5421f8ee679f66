// The pixels of a polygon's corners about a centre: a double estimate with a bound on the float chain's rounding.
#include "corner_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorl::plot {

namespace {

// A REAL rounds to nearest with 24 bits: each rounding is off by at most 2^-24 of its result.
constexpr double unit_roundoff = 0x1p-24;
// A product that falls below the normal REALs is off by at most half the smallest one, 2^-150.
constexpr double underflow_error = 0x1p-150;

// The bound of n roundings in a row (Higham's gamma_n).
constexpr double gamma(int n) { return n * unit_roundoff / (1.0 - n * unit_roundoff); }

// Each row of an xf_apply is three products and three sums after the first, so every term of it
// passes through at most four roundings.
constexpr int roundings_a_row = 4;
// The estimate and the bound are computed in double, off by less than 2^-49 of the same sizes
// the float bound counts at 2^-24 and more: twice the float bound holds both.
constexpr double bound_safety = 2.0;
// Sizes up to which no REAL of the chain overflows, and pixels up to which one fits an int.
constexpr double largest_size = 1.0e30;
constexpr double largest_pixel = 1.0e9;

using Matrix = std::array<std::array<double, 3>, 3>;
using Column = std::array<double, 3>;

Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

inline Column apply(const Matrix& a, const Column& v)
{
    return {a[0][0] * v[0] + a[0][1] * v[1] + a[0][2] * v[2], a[1][0] * v[0] + a[1][1] * v[1] + a[1][2] * v[2],
            a[2][0] * v[0] + a[2][1] * v[1] + a[2][2] * v[2]};
}

inline Matrix sum(const Matrix& a, const Matrix& b, double scale_b = 1.0)
{
    Matrix r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            r[i][j] = a[i][j] + scale_b * b[i][j];
    return r;
}

inline Column sum(const Column& a, const Column& b, double scale_b = 1.0)
{
    return {a[0] + scale_b * b[0], a[1] + scale_b * b[1], a[2] + scale_b * b[2]};
}

Matrix rotation_of(const Transform& m)
{
    Matrix r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            r[i][j] = m.rotation[3 * i + j];
    return r;
}

Column translation_of(const Transform& m) { return {m.translation[0], m.translation[1], m.translation[2]}; }

Matrix magnitude(const Matrix& a)
{
    Matrix r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            r[i][j] = std::fabs(a[i][j]);
    return r;
}

Column magnitude(const Column& a) { return {std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2])}; }

// The largest size s for which s times the row sums of the slope plus the offset stays below
// the limit in every row.
double largest_size_below(const Matrix& slope, const Column& offset, double limit, std::size_t rows)
{
    double largest = largest_size;
    for (std::size_t i = 0; i < rows; ++i) {
        const double row = slope[i][0] + slope[i][1] + slope[i][2];
        const double room = limit - offset[i];
        if (!(room > 0.0) || !std::isfinite(row))
            return 0.0;
        if (row > 0.0)
            largest = std::min(largest, room / row);
    }
    return largest;
}

bool same_bits(const void* a, const void* b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

} // namespace

void CornerPixels::prepare(const PixelChain& chain, const CornerOffset* offsets, std::size_t count)
{
    const bool same_chain = prepared_ && same_bits(&chain, &chain_, sizeof chain);
    if (same_chain && count == offsets_.size() && (count == 0 || same_bits(offsets, offsets_.data(), count * sizeof *offsets)))
        return;
    if (!same_chain)
        prepare_chain(chain);
    set_offsets(offsets, count);
}

void CornerPixels::set_offsets(const CornerOffset* offsets, std::size_t count)
{
    // The outlines come every segment with two offsets: kept in place, not allocated again.
    if (offsets_.size() != count) {
        offsets_.resize(count);
        pixel_offsets_.resize(count);
    }
    // A bound of an offset's length without a root: sqrt(a^2 + b^2) <= a + (sqrt 2 - 1) b for
    // a >= b >= 0 (squared, 2 k a b + k^2 b^2 >= b^2 when k^2 + 2 k = 1 and a >= b), at most 8 %
    // above the length. The factor is taken above sqrt 2 - 1, and the two roundings of the double
    // sum are held by a part in 2^50 more.
    constexpr double shorter_factor = 0.41421357;
    constexpr double length_margin = 1.0 + 0x1p-50;
    double reach = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        offsets_[k] = offsets[k];
        const double dx = offsets[k].dx, dy = offsets[k].dy;
        const double ax = std::fabs(dx), ay = std::fabs(dy);
        reach = std::max(reach, (std::max(ax, ay) + shorter_factor * std::min(ax, ay)) * length_margin);
        pixel_offsets_[k] = PixelPair{to_pixel_[0][0] * dx + to_pixel_[0][1] * dy, to_pixel_[1][0] * dx + to_pixel_[1][1] * dy};
    }
    reach_ = reach;
    // The offsets lie in the xy plane: only the first two columns of the maps act on them.
    for (std::size_t i = 0; i < 3; ++i)
        window_reach_[i] = reach_ * window_row_lengths_[i] * length_margin;
}

void CornerPixels::prepare_chain(const PixelChain& chain)
{
    prepared_ = true;
    chain_ = chain;
    // The estimate: the centre through the composed maps.
    const Transform* maps[3] = {&chain.plot, &chain.window, &chain.viewport};
    to_window_ = product(rotation_of(chain.window), rotation_of(chain.plot));
    window_shift_ = sum(apply(rotation_of(chain.window), translation_of(chain.plot)), translation_of(chain.window));
    to_pixel_ = product(rotation_of(chain.viewport), to_window_);
    pixel_shift_ = sum(apply(rotation_of(chain.viewport), window_shift_), translation_of(chain.viewport));
    for (std::size_t i = 0; i < 3; ++i)
        window_row_lengths_[i] = std::sqrt(to_window_[i][0] * to_window_[i][0] + to_window_[i][1] * to_window_[i][1]);

    // The bound, stage by stage, as affine maps of the sizes s: each corner's exact values are
    // within size = S s + u of 0 and its REALs within error = E s + e of them. A corner's x and
    // y are each one REAL sum, its z the centre's: error starts at gamma_1 (s_x, s_y, 0). Each
    // row R x + t then carries |R| error on and adds gamma_4 (|R| (size + error) + |t|), with
    // an underflow's part of each rounding.
    // Each size at most the largest: a row's slopes summed.
    auto size_bound = [](const Matrix& slope, const Column& offset) {
        SizeBound bound;
        for (std::size_t i = 0; i < 3; ++i)
            bound.slope[i] = slope[i][0] + slope[i][1] + slope[i][2];
        bound.offset = offset;
        return bound;
    };
    Matrix size_slope{}, error_slope{};
    Column size_offset{}, error_offset{};
    for (std::size_t i = 0; i < 3; ++i)
        size_slope[i][i] = 1.0;
    error_slope[0][0] = error_slope[1][1] = gamma(1);
    for (std::size_t s = 0; s < 3; ++s) {
        const Matrix r = magnitude(rotation_of(*maps[s]));
        const Column t = magnitude(translation_of(*maps[s]));
        const Matrix terms_slope = product(r, sum(size_slope, error_slope));
        const Column terms_offset = sum(apply(r, sum(size_offset, error_offset)), t);
        error_slope = sum(product(r, error_slope), terms_slope, gamma(roundings_a_row));
        error_offset = sum(sum(apply(r, error_offset), terms_offset, gamma(roundings_a_row)),
                           Column{1.0, 1.0, 1.0}, roundings_a_row * underflow_error);
        size_slope = product(r, size_slope);
        size_offset = sum(apply(r, size_offset), t);
        const Matrix reach_slope = sum(size_slope, error_slope);
        const Column reach_offset = sum(size_offset, error_offset);
        const double largest = s == 2 ? largest_size_below(reach_slope, reach_offset, largest_pixel, 2)
                                      : largest_size_below(reach_slope, reach_offset, largest_size, 3);
        largest_circle_ = s == 0 ? largest : std::min(largest_circle_, largest);
        if (s == 1)
            window_error_ = size_bound(error_slope, error_offset);
    }
    pixel_error_ = size_bound(error_slope, error_offset);
}

bool CornerPixels::pixels(const Vec3& centre, int* xy, std::size_t* exact_corners) const
{
    if (exact_corners)
        *exact_corners = 0;
    if (!prepared_)
        return false;
    const Column c{centre[0], centre[1], centre[2]};
    const double size = std::max({std::fabs(c[0]) + reach_, std::fabs(c[1]) + reach_, std::fabs(c[2])});
    // Not finite, or so large that a REAL of the chain could overflow: the float chain decides.
    if (!(size < largest_circle_) || !std::isfinite(reach_))
        return false;
    // The window test: every corner clearly inside, or the caller tests each.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& row = to_window_[i];
        const double window = row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + window_shift_[i];
        const double error = window_error_.slope[i] * size + window_error_.offset[i];
        if (!(std::fabs(window) + window_reach_[i] + bound_safety * error < 1.0))
            return false;
    }
    std::array<double, 2> pixel{}, bound{};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& row = to_pixel_[i];
        pixel[i] = row[0] * c[0] + row[1] * c[1] + row[2] * c[2] + pixel_shift_[i];
        bound[i] = bound_safety * (pixel_error_.slope[i] * size + pixel_error_.offset[i]);
    }
    const double bound_x = bound[0], bound_y = bound[1];
    // Every corner from the estimate first, without a branch; then the few whose bound meets a
    // pixel boundary again, through the float chain's own truncation.
    // x and y side by side: the same sums and truncations as one at a time.
    using IntPair = int __attribute__((vector_size(8)));
    const std::size_t count = offsets_.size();
    const PixelPair* offset = pixel_offsets_.data();
    const PixelPair centre_pixel{pixel[0], pixel[1]}, bounds{bound_x, bound_y};
    IntPair differ{0, 0};
    for (std::size_t k = 0; k < count; ++k) {
        const PixelPair corner = centre_pixel + offset[k];
        const IntPair low = __builtin_convertvector(corner - bounds, IntPair);
        const IntPair high = __builtin_convertvector(corner + bounds, IntPair);
        std::memcpy(xy + 2 * k, &low, sizeof low);
        differ |= low ^ high;
    }
    const bool settled = (differ[0] | differ[1]) == 0;
    std::size_t exact = 0;
    for (std::size_t k = 0; !settled && k < count; ++k) {
        const double x = pixel[0] + offset[k][0], y = pixel[1] + offset[k][1];
        if (static_cast<int>(x - bound_x) == static_cast<int>(x + bound_x) &&
            static_cast<int>(y - bound_y) == static_cast<int>(y + bound_y))
            continue;
        chain_pixel(chain_, chain_window_point(chain_, corner_point(centre, offsets_[k])), xy[2 * k], xy[2 * k + 1]);
        ++exact;
    }
    if (exact_corners)
        *exact_corners = exact;
    return true;
}

} // namespace vorl::plot
