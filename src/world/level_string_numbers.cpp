// Splitting a level string into words and reading its numbers.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "world/script_level_string.h"

namespace {

// The white space that number fields may carry around them (the generator writes a blank
// before the music index).
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The result is a view into the same characters, so nothing is copied; a word of blanks alone
// comes back empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// One separator is chosen for the whole text: a single ';' anywhere means spaces no longer split.
// The words are views into data, so the caller must keep that text alive while using them. Empty
// pieces are kept: "scr;1;0;" gives "scr", "1", "0" and an empty last word, and empty text gives
// one empty word.
scriptLevelString::Words scriptLevelString::SplitLevelString(std::string_view data) {
    const char sep = data.find(';') != std::string_view::npos ? ';' : ' ';
    Words words;
    words.reserve(static_cast<size_t>(std::count(data.begin(), data.end(), sep)) + 1);
    size_t begin = 0;
    for (;;) {
        const size_t end = data.find(sep, begin);
        if (end == std::string_view::npos) {
            words.push_back(data.substr(begin));
            break;
        }
        words.push_back(data.substr(begin, end - begin));
        begin = end + 1;
    }
    return words;
}

// Returns false without touching out unless the whole trimmed word is a finite decimal number.
bool scriptLevelString::ReadFloat(std::string_view word, float& out) {
    std::string_view s = trimmed(word);
    bool negative = false;
    // The sign is taken off here because std::from_chars refuses a leading '+'. A second sign, as
    // in "--5", then fails the digit check.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Check the shape ourselves: the conversion below would also take "inf", "nan" and hex.
    size_t i = 0;
    size_t intDigits = 0, leadingZeros = 0, fracDigits = 0;
    bool seenNonZero = false;
    for (; i < s.size() && isDigit(s[i]); ++i, ++intDigits) {
        if (s[i] != '0')
            seenNonZero = true;
        else if (!seenNonZero)
            ++leadingZeros;
    }
    // Digits are needed on only one side of the point, so "5." and ".5" pass while "." is refused
    // below.
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && isDigit(s[i]); ++i)
            ++fracDigits;
    if (intDigits + fracDigits == 0)
        return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        if (i == s.size() || !isDigit(s[i]))
            return false;
        // Capping at 1000000 keeps a very long exponent from overflowing while its digits are
        // still consumed.
        for (; i < s.size() && isDigit(s[i]); ++i)
            exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1000000);
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return false;

    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // from_chars reports overflow and underflow with the same code, so the size is estimated from
    // the digits: "1e50" gives 1 + 50 = 51 and is refused, "1e-60" gives 1 - 60 = -59 and becomes
    // 0.
    if (ec == std::errc::result_out_of_range) {
        // Too small for a float reads as zero; too large is refused.
        const long long magnitude = static_cast<long long>(intDigits - leadingZeros) + exponent;
        if (magnitude > 0)
            return false;
        value = 0.0f;
    } else if (ec != std::errc() || ptr != s.data() + s.size()) {
        return false;
    }
    if (!std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

bool scriptLevelString::ReadInt(std::string_view word, int& out) {
    std::string_view s = trimmed(word);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !isDigit(s.front()))
        return false;
    long long value = 0;
    for (char c : s) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c - '0');
        // The limit is one above the largest int so that "-2147483648" gets through; the same
        // digits without a minus are refused after the sign is applied. Stopping here also keeps
        // value from overflowing on long input.
        if (value > 2147483648LL)
            return false;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return false;
    out = static_cast<int>(value);
    return true;
}

// Seven significant digits with trailing zeros dropped, so 9.81f becomes "9.81". Very small or
// large values come out with an exponent, which ReadFloat accepts.
std::string scriptLevelString::GravityToString(float gravity) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, gravity, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}
