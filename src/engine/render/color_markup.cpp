/*
 * Splits text with inline colour codes into runs of one colour, scanning for '[' and keeping a
 * stack of colours whose top applies to the text that follows. Parsing, stripping and the length
 * lookup share the same two code tests, so they agree on what a code is.
 */
#include "engine/render/color_markup.h"

namespace engine {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "[RRGGBB]" at i: the colour, and true.
bool colorCodeAt(std::string_view text, size_t i, Color base, Color& out) {
    // The length test comes first, so the reads up to i + 7 stay inside the text.
    if (i + 8 > text.size() || text[i] != '[' || text[i + 7] != ']')
        return false;
    int value[6];
    for (int k = 0; k < 6; ++k)
        if ((value[k] = hexDigit(text[i + 1 + static_cast<size_t>(k)])) < 0)
            return false;
    out = {static_cast<float>(value[0] * 16 + value[1]) / 255.0f,
           static_cast<float>(value[2] * 16 + value[3]) / 255.0f,
           static_cast<float>(value[4] * 16 + value[5]) / 255.0f, base.a};
    return true;
}

bool popCodeAt(std::string_view text, size_t i) {
    // substr stops at the end of the text, so a code cut short simply compares unequal. It throws
    // when i is past the end.
    return text.substr(i, 3) == "[-]";
}

}  // namespace

size_t colorCodeLengthAt(std::string_view text, size_t i) {
    Color ignored;
    if (colorCodeAt(text, i, {}, ignored))
        return 8;
    return popCodeAt(text, i) ? 3 : 0;
}

void parseColorMarkup(std::string_view text, Color base, std::vector<TextRun>& out) {
    std::vector<Color> stack{base};
    auto append = [&](std::string_view piece) {
        if (piece.empty())
            return;
        // out may already hold runs from an earlier call, and the first piece can join the last of
        // them.
        if (!out.empty() && out.back().color == stack.back())
            out.back().text.append(piece);
        else
            out.push_back({std::string(piece), stack.back()});
    };
    size_t plainStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[')
            continue;
        Color c;
        if (colorCodeAt(text, i, base, c)) {
            append(text.substr(plainStart, i - plainStart));
            stack.push_back(c);
            // Skips seven bytes of the eight; the loop's own ++i takes the last.
            i += 7;
            plainStart = i + 1;
        } else if (popCodeAt(text, i)) {
            append(text.substr(plainStart, i - plainStart));
            // The base colour stays at the bottom, so a surplus "[-]" is removed from the text but
            // changes no colour.
            if (stack.size() > 1)
                stack.pop_back();
            i += 2;
            plainStart = i + 1;
        }
    }
    append(text.substr(plainStart));
}

std::string stripColorMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    parseColorMarkup(text, {}, runs);
    std::string plain;
    for (const TextRun& r : runs)
        plain += r.text;
    return plain;
}

}  // namespace engine
