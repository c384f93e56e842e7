// FloatToString: the invariant text of a float as the level string and the network texts
// carry it, in the manner of the .NET custom numeric patterns "0.#" .. "0.#####".
//
// - The digits rounded are the float's shortest decimal form, the one that reads back to
//   the same float (2.345f is "2.345", not its binary 2.34500003). .NET takes a float's 7
//   significant digits instead; the two agree whenever the float has at most 7 significant
//   digits. Beyond that .NET drops real digits (a vertex at 12345.678 written as
//   "12345.68", 16777216 as "16777220"); we keep them, so a saved level reads back exact.
// - Those digits are then rounded to the allowed decimals half away from zero, as .NET
//   does: 0.25 with one decimal is "0.3", -1.25 is "-1.3", 2.345f with two is "2.35".
// - A value that rounds to zero prints "0", never "-0" (-0.0004 with three decimals, and
//   -0.0f itself). .NET Framework writes "0" here; .NET Core 3.0 and later write "-0",
//   which is noise in a level string and a trap for text comparisons.
// - Large values are written out in full, never with an exponent (1e20 gives 21 digits).
// - NaN and infinities have no number form; they print "NaN", "Infinity" and "-Infinity",
//   the invariant culture's symbols, so a bad value is visible instead of becoming 0.
#include <charconv>
#include <cmath>

#include "common/script_misc.h"

namespace {

constexpr int kMaxDecimals = 5;

}  // namespace

std::string scriptMisc::FloatToString(float val, int decimals) {
    if (std::isnan(val)) {
        return "NaN";
    }
    if (std::isinf(val)) {
        return val > 0.0f ? "Infinity" : "-Infinity";
    }
    // Pattern "0.#" serves both 0 and 1 decimals.
    const int maxDecimals = engine::clamp(decimals, 1, kMaxDecimals);

    // "d.ddde+XX" (or "de+XX" for one digit): the shortest digits and the decimal exponent,
    // locale-free.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(val), std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t ePos = sci.find('e');
    std::string digits;
    digits += sci[0];
    if (sci[1] == '.') {
        digits += sci.substr(2, ePos - 2);
    }
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

    // Digits before the decimal point (may be zero or negative for small values), and how
    // many digits survive the rounding.
    int pointPos = exponent + 1;
    const int keep = pointPos + maxDecimals;
    if (keep < 0) {
        return "0";
    }
    if (keep < static_cast<int>(digits.size())) {
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    }

    auto digitAt = [&](int i) {
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    };
    std::string intPart;
    for (int i = 0; i < pointPos; ++i) {
        intPart += digitAt(i);
    }
    std::string fracPart;
    for (int p = 0; p < maxDecimals; ++p) {
        fracPart += digitAt(pointPos + p);
    }
    while (!fracPart.empty() && fracPart.back() == '0') {
        fracPart.pop_back();
    }
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);

    if (intPart.empty() && fracPart.empty()) {
        return "0";
    }
    std::string out;
    if (std::signbit(val)) {
        out += '-';
    }
    out += intPart.empty() ? "0" : intPart;
    if (!fracPart.empty()) {
        out += '.';
        out += fracPart;
    }
    return out;
}
