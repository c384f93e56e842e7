/*
 * Cleans, counts, appends and trims UTF-8 text by code point, keeping no state between calls. Only
 * sanitize validates, by way of decode; the other functions find character boundaries just by
 * telling continuation bytes (10xxxxxx) from the rest. Typed text therefore has to go through
 * sanitize before it reaches them, or their counts and cuts would be wrong.
 */
#include "engine/ui/utf8.h"

#include <cstdint>

namespace engine::utf8 {
namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0u) == 0x80u;
}

// Length of the valid sequence at text[i] and its code point; 0 when invalid.
size_t decode(std::string_view text, size_t i, uint32_t& cp) {
    const auto c0 = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    uint32_t min = 0;
    if (c0 < 0x80u) {
        cp = c0;
        return 1;
    } else if ((c0 & 0xE0u) == 0xC0u) {
        n = 2;
        cp = c0 & 0x1Fu;
        min = 0x80;
    } else if ((c0 & 0xF0u) == 0xE0u) {
        n = 3;
        cp = c0 & 0x0Fu;
        min = 0x800;
    } else if ((c0 & 0xF8u) == 0xF0u) {
        n = 4;
        cp = c0 & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(c))
            return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // The minimum for each length rejects overlong forms: C0 80 has the shape of a two-byte
    // sequence but decodes to 0, below 0x80.
    if (cp < min || cp > 0x10FFFFu || (cp >= 0xD800u && cp <= 0xDFFFu))
        return 0;
    return n;
}

}  // namespace

size_t length(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if (!isContinuation(static_cast<unsigned char>(c)))
            ++count;
    return count;
}

std::string sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        const size_t n = decode(text, i, cp);
        if (n == 0) {
            ++i;  // skip one byte and try to resynchronise at the next
            continue;
        }
        if (cp >= 0x20u && cp != 0x7Fu)
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

size_t appendLimited(std::string& out, std::string_view validText, size_t maxChars) {
    size_t have = length(out);
    size_t appended = 0;
    size_t i = 0;
    // An out already at the limit gets nothing. With out "ab", maxChars 3 and text "éx", only é is
    // appended and 1 is returned.
    while (i < validText.size() && (maxChars == 0 || have < maxChars)) {
        size_t n = 1;
        while (i + n < validText.size() && isContinuation(static_cast<unsigned char>(validText[i + n])))
            ++n;
        out.append(validText.substr(i, n));
        i += n;
        ++have;
        ++appended;
    }
    return appended;
}

void popBack(std::string& text) {
    if (text.empty())
        return;
    size_t i = text.size() - 1;
    // For "aé" (61 C3 A9), i goes from 2 back to 1, so both bytes of é are erased.
    while (i > 0 && isContinuation(static_cast<unsigned char>(text[i])))
        --i;
    text.erase(i);
}

}  // namespace engine::utf8
