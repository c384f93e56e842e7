/*
 * Formats a packed colour as hex digits and wraps text in the markup that switches it on and off.
 */
#include "common/color_code_markup.h"

namespace {

constexpr std::string_view kPop = "[-]";
constexpr std::size_t kCodeLength = 8;  // "[RRGGBB]"

}  // namespace

std::string ColorCodeHex(int rgb) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const unsigned v = static_cast<unsigned>(rgb) & 0xFFFFFFu;
    std::string out(6, '0');
    for (int i = 0; i < 6; ++i) {
        // Filled from the right: 0x00FF80 puts its lowest digit, 0, in out[5] and 8 in out[4].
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
