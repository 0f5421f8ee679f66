// Names of the language for the drawing's items: a letter and a number from 1 to 255, one
// letter per family (P points, L lines, C circles, S splines), the next free letter when a
// family has used up its own.
#pragma once

#include <array>
#include <string>

namespace vorl::dxf {

enum class Family { point, line, circle, spline };

class NameBook {
public:
    NameBook();
    // "P=A,L=K": the first letter of each family named. Empty on success, else why not.
    std::string choose(const std::string& spec);
    // The next name of the family, or empty when every letter is used up.
    std::string take(Family family);
    static char family_key(Family family);

private:
    std::array<char, 4> letter_{};
    std::array<int, 4> next_{};
    std::array<bool, 26> used_{};
};

} // namespace vorl::dxf
