#pragma once
// Writing the interface toolkit's inline colour markup: "[RRGGBB]" starts a colour, "[-]"
// returns to the previous one. The renderer reads it (engine/render/color_markup.h).
#include <string>
#include <string_view>

// Six upper-case hex digits of the low 24 bits of rgb.
std::string ColorCodeHex(int rgb);
// "[RRGGBB]" + text + "[-]".
std::string MakeColorCodedText(std::string_view text, int rgb);
