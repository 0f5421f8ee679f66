// Section 1 builds a number digit by digit in REAL, rounding at every step, so the nearest
// decimal to a REAL does not always read back as that REAL. The text is therefore chosen by
// reading candidates back the way Section 1 does.
#include "real_text.h"

#include <cmath>
#include <cstdio>

namespace vorl::dxf {

float section1_value(std::string_view digits)
{
    float value = 0.0f;
    std::size_t p = 0;
    while (p < digits.size() && digits[p] >= '0' && digits[p] <= '9') {
        value = static_cast<float>(digits[p] - '0') + value * 10.0f;
        ++p;
    }
    if (p < digits.size() && digits[p] == '.') {
        ++p;
        float f = 0.1f;
        while (p < digits.size() && digits[p] >= '0' && digits[p] <= '9') {
            value = static_cast<float>(digits[p] - '0') * f + value;
            f = f / 10.0f;
            ++p;
        }
    }
    return value;
}

namespace {

// a with `decimals` digits after the point, trailing zeros dropped.
std::string fixed(double a, int decimals)
{
    char text[80];
    std::snprintf(text, sizeof text, "%.*f", decimals, a);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    return s;
}

// The shortest text that reads back as v; with `exact` false a computed value's nearest text
// where no plain number reads back.
std::string number_text(float v, bool exact)
{
    if (v == 0.0f || !std::isfinite(v))
        return "0";
    const std::string sign = v < 0.0f ? "-" : "";
    const float a = std::fabs(v);
    const int magnitude = static_cast<int>(std::floor(std::log10(static_cast<double>(a))));
    // Plain numbers first, from 1 to 9 significant digits.
    for (int digits = 1; digits <= 9; ++digits) {
        const int decimals = std::max(0, digits - 1 - magnitude);
        if (decimals > 45)
            break;
        const std::string s = fixed(a, decimals);
        if (section1_value(s) == a)
            return sign + s;
    }
    if (!exact)
        return sign + fixed(a, std::max(0, 7 - magnitude));
    // Then m / 10^k: both whole numbers are exact REALs (below 2^24) and one division rounds
    // correctly, so the nearest REAL to m / 10^k comes back.
    for (int digits = 1; digits <= 9; ++digits) {
        const int decimals = std::max(0, digits - 1 - magnitude);
        if (decimals < 1 || decimals > 7)
            continue;
        const double scaled = std::round(static_cast<double>(a) * std::pow(10.0, decimals));
        if (scaled >= 16777216.0)
            break;
        const float m = static_cast<float>(scaled);
        const float k = static_cast<float>(std::pow(10.0, decimals));
        if (m / k == a)
            return sign + fixed(scaled, 0) + "/" + fixed(std::pow(10.0, decimals), 0);
    }
    // Last a whole number and a fraction, "1983+0.328369": the whole part is exact, and where a
    // REAL keeps few decimals a short fraction rounds the sum onto the value. A negative value is
    // "-1983-0.328369", the same sum negated.
    const float whole = std::trunc(a);
    if (whole >= 1.0f && whole < 16777216.0f) {
        const float fraction = a - whole; // exact: both lie within a factor of two of each other's ulp
        for (int decimals = 1; decimals <= 12; ++decimals) {
            const std::string f = fixed(fraction, decimals);
            if (whole + section1_value(f) == a)
                return sign + fixed(whole, 0) + (v < 0.0f ? "-" : "+") + f;
        }
    }
    return sign + fixed(a, std::max(0, 8 - magnitude));
}

} // namespace

std::string real_text(float v) { return number_text(v, true); }
std::string plain_text(double v) { return number_text(static_cast<float>(v), false); }

} // namespace vorl::dxf
