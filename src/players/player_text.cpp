/*
 * Prepares typed names and play-time figures for display, working on copies so the stored text is
 * untouched. Profile names get their substitutions first and then pass through the colour markup
 * filter; level names only have their separator swapped.
 */
#include "players/player_text.h"

#include <cctype>
#include <cmath>

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";  // U+200B
constexpr std::string_view kGreekQuestionMark = "\xCD\xBE";   // U+037E, drawn as ";"
constexpr std::string_view kEmptyProfile = "[EMPTY]";

// Matches "[-]", or eight characters made of a bracket, six hex digits and a closing bracket.
bool opensColorCode(std::string_view text, size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("[-]")) {
        return true;
    }
    if (rest.size() < 8 || rest[7] != ']') {
        return false;
    }
    for (size_t i = 1; i < 7; ++i) {
        // The cast matters: isxdigit is undefined for negative values, which bytes of UTF-8 text
        // can be.
        if (!std::isxdigit(static_cast<unsigned char>(rest[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string NeutraliseColorMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '[' && opensColorCode(text, i)) {
            // Breaking the pattern after the bracket is enough: "[FF0000]Bob" no longer has its
            // closing bracket at the eighth place.
            out += kZeroWidthSpace;
        }
    }
    return out;
}

std::string ProfileNameForDisplay(std::string_view name) {
    if (name.empty()) {
        return std::string(kEmptyProfile);
    }
    std::string shown(name);
    for (char& c : shown) {
        if (c == '^') {
            c = '-';
        }
    }
    return NeutraliseColorMarkup(shown);
}

std::string HomeMadeLevelNameForList(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        if (c == ';') {
            out += kGreekQuestionMark;
        } else {
            out += c;
        }
    }
    return out;
}

// Halves round away from zero: 125 seconds over 2 matches is 62.5 and prints "63 s".
std::string AverageLifeTimeText(float playTimeS, int matchesPlayed) {
    const float perMatch = playTimeS / static_cast<float>(matchesPlayed != 0 ? matchesPlayed : 1);
    // A damaged record must not print "nan s" or overflow the conversion.
    const double seconds = std::isfinite(perMatch) ? std::round(static_cast<double>(perMatch)) : 0.0;
    const long long whole = seconds > 9.0e15
                                ? 9000000000000000LL
                                : (seconds < -9.0e15 ? -9000000000000000LL : static_cast<long long>(seconds));
    return std::to_string(whole) + " s";
}
