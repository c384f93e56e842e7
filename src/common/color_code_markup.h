#pragma once
// The interface toolkit's inline colour markup: "[RRGGBB]" starts a colour, "[-]" returns
// to the previous one. Codes nest like a stack.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Six upper-case hex digits of the low 24 bits of rgb.
std::string ColorCodeHex(int rgb);
// "[RRGGBB]" + text + "[-]".
std::string MakeColorCodedText(std::string_view text, int rgb);

struct ColorRun {
    std::string text;
    std::optional<int> color;  // 0xRRGGBB; empty means the label's default colour

    bool operator==(const ColorRun&) const = default;
};

// Splits marked-up text into runs of one colour each, in order, without the codes.
// "[RRGGBB]" (hex digits of either case) pushes a colour, "[-]" pops one (a "[-]" with
// nothing to pop is dropped). Anything else in brackets, like "[12345]", "[GGGGGG]" or an
// unclosed "[", stays as plain text. Adjacent runs of the same colour are merged and no
// run is empty.
std::vector<ColorRun> ParseColorCodes(std::string_view text);
