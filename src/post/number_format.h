// Numbers of the G-code: fixed decimals by the unit, trailing zeros trimmed, never "-0".
#pragma once

#include <cstdint>
#include <string>

namespace vorl::post {

// Values are posted on a grid of 10^-decimals; a coordinate is kept as its whole number of grid
// steps, so "the same word as before" is an exact comparison.
struct NumberFormat {
    int decimals = 3;

    std::int64_t steps_per_unit() const
    {
        constexpr std::int64_t powers[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
        return powers[decimals < 0 ? 0 : decimals > 6 ? 6 : decimals];
    }
    double resolution() const { return 1.0 / static_cast<double>(steps_per_unit()); }
    // The most grid steps a posted number may have: what a 64-bit count holds with room to
    // spare, far past any machine's travel.
    static constexpr double largest_steps = 9.0e15;
    // Whether the value is a number that the grid holds; the post refuses any other.
    bool holds(double value) const
    {
        const double scaled = value * static_cast<double>(steps_per_unit());
        return scaled >= -largest_steps && scaled <= largest_steps;
    }
    // Nearest grid step, halves away from zero.
    std::int64_t quantize(double value) const;
    double value_of(std::int64_t steps) const { return static_cast<double>(steps) * resolution(); }
    // "12.5", "-0.001", "0", "100": the grid value with trailing zeros and a bare "." dropped.
    std::string text(std::int64_t steps) const;
    std::string text_of(double value) const { return text(quantize(value)); }
};

} // namespace vorl::post
