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
    // Then m / 10^k: both whole numbers are exact REALs (m below 2^24, 10^k up to 10^10) and one
    // division rounds correctly, so the nearest REAL to m / 10^k comes back.
    for (int decimals = 1; decimals <= 10; ++decimals) {
        const double power = std::pow(10.0, decimals);
        const double scaled = std::round(static_cast<double>(a) * power);
        if (scaled >= 16777216.0)
            break;
        if (scaled >= 1.0 && static_cast<float>(scaled) / static_cast<float>(power) == a)
            return sign + fixed(scaled, 0) + "/" + fixed(power, 0);
    }
    // Then a short number and a correction, "1983+0.328369" or "0.7071+0.0000067": the short
    // number's REAL h lies so near the value that a - h is exact, and a correction of a few
    // digits rounds the sum onto the value. A negative value is "-1983-0.328369", the same sum
    // negated; a correction below zero is subtracted.
    for (int digits = 1; digits <= 6; ++digits) {
        const int decimals = std::max(0, digits - 1 - magnitude);
        if (decimals > 45)
            break;
        const std::string head = fixed(a, decimals);
        const float h = section1_value(head);
        const double rest = static_cast<double>(a) - static_cast<double>(h);
        if (!(h > 0.0f) || rest == 0.0)
            continue;
        const int rest_magnitude = static_cast<int>(std::floor(std::log10(std::fabs(rest))));
        for (int more = 1; more <= 9; ++more) {
            const int rest_decimals = std::max(0, more - 1 - rest_magnitude);
            if (rest_decimals > 45)
                break;
            const std::string tail = fixed(std::fabs(rest), rest_decimals);
            const float t = section1_value(tail);
            if ((rest > 0.0 ? h + t : h - t) == a)
                return sign + head + ((rest > 0.0) == (v > 0.0f) ? "+" : "-") + tail;
        }
    }
    // Last the value's own binary form, m / 2^k: every REAL is a whole number m below 2^24 over
    // a power of two, and dividing by powers of two is exact. A power above 2^100 is divided in
    // two steps, as 2^128 is no REAL.
    int exponent = 0;
    const double mantissa = std::frexp(static_cast<double>(a), &exponent); // a = mantissa * 2^exponent
    int k = 24 - exponent;
    double m = std::ldexp(mantissa, 24);
    while (k > 0 && std::fmod(m, 2.0) == 0.0) {
        m /= 2.0;
        --k;
    }
    std::string text = sign + fixed(m, 0);
    if (k < 0)
        return text + "*2^" + std::to_string(-k);
    for (; k > 100; k -= 100)
        text += "/2^100";
    return k > 0 ? text + "/2^" + std::to_string(k) : text;
}

} // namespace

std::string real_text(float v) { return number_text(v, true); }
std::string plain_text(double v) { return number_text(static_cast<float>(v), false); }

} // namespace vorl::dxf
