// The plane vectors of the drawing's entities.
#include "drawing.h"

#include <cmath>

namespace vorl::drawing {

double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double length(Vec2 a) { return std::hypot(a.x, a.y); }
Vec2 unit(Vec2 a)
{
    // A vector of length zero (or NaN) gives the zero vector instead of a division by zero, so a
    // missing direction stays recognisable as (0, 0).
    const double l = length(a);
    return l > 0.0 ? Vec2{a.x / l, a.y / l} : Vec2{};
}
Vec2 left_of(Vec2 a) { return {-a.y, a.x}; }
Vec2 at_angle(double radians) { return {std::cos(radians), std::sin(radians)}; }

// 0.1 comes back as about 0.1000000015, the nearest float.
double as_real(double v) { return static_cast<double>(static_cast<float>(v)); }
Vec2 as_real(Vec2 p) { return {as_real(p.x), as_real(p.y)}; }

} // namespace vorl::drawing
