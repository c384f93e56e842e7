#pragma once
// Text that players type (profile names, home-made level names) on its way to the screen. It
// is stored exactly as typed; only what is shown changes, so that nothing typed can act as
// the interface's colour markup or as the level name's part separator.
#include <string>
#include <string_view>

// The text with every "[" that would open a colour code ("[RRGGBB]" or "[-]") followed by an
// invisible zero-width space, so it shows as typed instead of colouring what follows.
std::string NeutraliseColorMarkup(std::string_view text);

// How the profile screen shows a name: "[EMPTY]" for a free profile, "^" shown as "-", typed
// markup shown as typed.
std::string ProfileNameForDisplay(std::string_view name);

// A home-made level's name for the level lists: each ";" becomes a sign that looks the same
// but is not the name's part separator, so the whole typed name is listed.
std::string HomeMadeLevelNameForList(std::string_view name);

// "{0:0} s": the average seconds per match, to the nearest second (matches counted as 1 when
// none was played).
std::string AverageLifeTimeText(float playTimeS, int matchesPlayed);
