// Numbers as part-program text that Section 1 reads back as the very same REAL.
#pragma once

#include <string>
#include <string_view>

namespace vorl::dxf {

// The REAL Section 1 builds from digits with an optional "." (digit by digit, each step rounded).
float section1_value(std::string_view digits);

// The text of v: the shortest plain number that reads back as v, or, where no plain number
// does, a quotient of two whole numbers that does ("1234567/10000"), or a whole number and a
// fraction ("1983+0.328369"). A negative value has "-".
std::string real_text(float v);

// A computed value, not a drawing's: the shortest plain number that reads back as its REAL, or
// eight significant digits where none does.
std::string plain_text(double v);

} // namespace vorl::dxf
