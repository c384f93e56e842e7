#pragma once
// Free text (player names, match names) that travels inside a text format whose fields are
// separated by characters: the host comment ("^"), the LAN datagram (";"), the server-list
// answer (":" and ","). A writer passes such text through here, so a typed name can never
// shift the fields that follow it; readers stay as they are, so older peers still read us.
#include <string>
#include <string_view>

// "^", ";", ":" and "," become FREE_TEXT_REPLACEMENT; everything else stays.
inline constexpr char FREE_TEXT_REPLACEMENT = '_';
std::string CleanFreeText(std::string_view text);
