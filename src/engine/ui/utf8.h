#pragma once
// UTF-8 helpers for text typed by the player: text fields count characters (code points), not
// bytes, and must never keep half a character or an invalid sequence.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Number of code points in valid UTF-8 text.
size_t length(std::string_view text);
// The text with invalid sequences, overlong forms, surrogates and control characters (below
// U+0020, and U+007F) dropped.
std::string sanitize(std::string_view text);
// Appends the code points of valid text to `out` while out holds fewer than maxChars code
// points (0: no limit). Returns how many were appended.
size_t appendLimited(std::string& out, std::string_view validText, size_t maxChars);
// Removes the last code point of valid text (nothing for empty text).
void popBack(std::string& text);

}  // namespace engine::utf8
