#pragma once
// Text as a JSON string literal, quotes included, for the game's machine-readable outputs.
#include <string>
#include <string_view>

// Control characters and bytes outside ASCII become \u00XX escapes, so the output is valid
// JSON whatever bytes a name or a broken file held.
std::string JsonString(std::string_view text);
