// The pixels of a polygon's corners about a centre, as the screen's float mappings give them,
// found in double with a bound on the float chain's rounding.
#pragma once

#include "vector_lib.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vorl::plot {

// Part coordinates to pixels: the plot matrix, the window and the viewport, each applied in
// REAL as xf_apply does, the last followed by a truncation toward zero.
struct PixelChain {
    Transform plot{};
    Transform window{};
    Transform viewport{};
};

// A corner's offset from the centre in the xy plane; the corner is (cx + dx, cy + dy, cz) in REAL.
struct CornerOffset {
    Real dx = 0.0f;
    Real dy = 0.0f;
};

// The corner as the float chain takes it.
inline Vec3 corner_point(const Vec3& centre, const CornerOffset& offset)
{
    return {centre[0] + offset.dx, centre[1] + offset.dy, centre[2]};
}

// The window point of a point under the chain's first two maps, in REAL.
inline Vec3 chain_window_point(const PixelChain& chain, const Vec3& p)
{
    Vec3 q, w;
    xf_apply(chain.plot, p, q);
    xf_apply(chain.window, q, w);
    return w;
}

// The pixel of a window point under the viewport, truncated toward zero.
inline void chain_pixel(const PixelChain& chain, const Vec3& w, int& x, int& y)
{
    Vec3 mapped;
    xf_apply(chain.viewport, w, mapped);
    x = static_cast<int>(mapped[0]);
    y = static_cast<int>(mapped[1]);
}

// The pixels of the corners c + d_k for one table of offsets under one chain. Each corner's pixel
// is the centre's image plus the composed map of its offset, worked out in double, with a bound
// on how far the float chain's result can lie from it (every rounding of the chain counted
// against the sizes of the circle and the maps); where that interval holds no pixel boundary the
// pixel is the float chain's, elsewhere the float chain itself gives it.
class CornerPixels {
public:
    // The chain and the offsets; nothing is worked out again while both stay the same.
    void prepare(const PixelChain& chain, const CornerOffset* offsets, std::size_t count);
    // Other offsets under the chain prepared.
    void set_offsets(const CornerOffset* offsets, std::size_t count);

    // The corners' pixels about the centre as (x, y) pairs, one a corner in the offsets' order,
    // when every corner's window point is inside the window (x and y in -1 .. 1, z as well) by
    // more than the bound; false otherwise, or for a circle too large for the bound to hold
    // (the caller then maps each corner as the screen does). exact_corners counts the corners
    // the float chain was needed for.
    bool pixels(const Vec3& centre, int* xy, std::size_t* exact_corners = nullptr) const;

    std::size_t count() const { return offsets_.size(); }
    const PixelChain& chain() const { return chain_; }
    const std::vector<CornerOffset>& offsets() const { return offsets_; }

private:
    using Matrix = std::array<std::array<double, 3>, 3>;
    // A bound of each row as an affine map of the circle's largest size, the largest of
    // |cx| + reach, |cy| + reach and |cz|: every size map below has no negative entry.
    struct SizeBound {
        std::array<double, 3> slope{};
        std::array<double, 3> offset{};
    };

    void prepare_chain(const PixelChain& chain);

    bool prepared_ = false;
    PixelChain chain_{};
    std::vector<CornerOffset> offsets_;
    // The centre to the window and to pixels, composed in double.
    Matrix to_window_{}, to_pixel_{};
    std::array<double, 3> window_shift_{}, pixel_shift_{};
    // The length of each window row's first two entries: how far an offset of 1 moves it.
    std::array<double, 3> window_row_lengths_{};
    // The float chain's error at the window and at the pixel, and the largest size (of the three
    // sizes) for which no REAL of the chain overflows and a pixel fits an int.
    SizeBound window_error_, pixel_error_;
    double largest_circle_ = 0.0;
    // The largest offset's length, and each window row's reach over it.
    double reach_ = 0.0;
    std::array<double, 3> window_reach_{};
    // The composed map of each offset to pixel x and y, as a pair the corners' loop adds at once.
    using PixelPair = double __attribute__((vector_size(16)));
    std::vector<PixelPair> pixel_offsets_;
};

} // namespace vorl::plot
