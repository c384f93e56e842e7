#include "common/color_code_markup.h"

namespace {

constexpr std::string_view kPop = "[-]";
constexpr std::size_t kCodeLength = 8;  // "[RRGGBB]"

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return -1;
}

// The colour of a "[RRGGBB]" code at the start of s, if there is one.
std::optional<int> colorCodeAt(std::string_view s) {
    if (s.size() < kCodeLength || s[0] != '[' || s[kCodeLength - 1] != ']') {
        return std::nullopt;
    }
    int rgb = 0;
    for (std::size_t i = 1; i < kCodeLength - 1; ++i) {
        const int v = hexValue(s[i]);
        if (v < 0) {
            return std::nullopt;
        }
        rgb = rgb * 16 + v;
    }
    return rgb;
}

}  // namespace

std::string ColorCodeHex(int rgb) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const unsigned v = static_cast<unsigned>(rgb) & 0xFFFFFFu;
    std::string out(6, '0');
    for (int i = 0; i < 6; ++i) {
        out[5 - i] = kDigits[(v >> (4 * i)) & 0xFu];
    }
    return out;
}

std::string MakeColorCodedText(std::string_view text, int rgb) {
    std::string out;
    out.reserve(text.size() + kCodeLength + kPop.size());
    out += '[';
    out += ColorCodeHex(rgb);
    out += ']';
    out += text;
    out += kPop;
    return out;
}

std::vector<ColorRun> ParseColorCodes(std::string_view text) {
    std::vector<ColorRun> runs;
    std::vector<int> stack;
    std::string pending;

    auto currentColor = [&]() -> std::optional<int> {
        if (stack.empty()) {
            return std::nullopt;
        }
        return stack.back();
    };
    // Hands the text gathered so far to a run of the colour that was current while it was
    // gathered.
    auto flush = [&]() {
        if (pending.empty()) {
            return;
        }
        const std::optional<int> color = currentColor();
        if (!runs.empty() && runs.back().color == color) {
            runs.back().text += pending;
        } else {
            runs.push_back(ColorRun{pending, color});
        }
        pending.clear();
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            const std::string_view rest = text.substr(i);
            if (rest.starts_with(kPop)) {
                flush();
                if (!stack.empty()) {
                    stack.pop_back();
                }
                i += kPop.size();
                continue;
            }
            if (const std::optional<int> rgb = colorCodeAt(rest)) {
                flush();
                stack.push_back(*rgb);
                i += kCodeLength;
                continue;
            }
        }
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}
