#pragma once
// The interface's inline colour markup: "[RRGGBB]" starts a run in that colour (six hex
// digits), "[-]" returns to the colour before it; codes nest as a stack. Anything else in
// brackets, and a code cut short, stays plain text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
};

// Appends the runs of text (adjacent runs of one colour merged; the alpha of every run is
// base's).
void parseColorMarkup(std::string_view text, Color base, std::vector<TextRun>& out);
// The length of the colour code ("[RRGGBB]" or "[-]") that starts at byte i, or 0.
size_t colorCodeLengthAt(std::string_view text, size_t i);
// The text without its colour codes.
std::string stripColorMarkup(std::string_view text);

}  // namespace engine
