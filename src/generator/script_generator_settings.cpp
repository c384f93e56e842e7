/*
 * Writes the choices of a generated cave as text: a settings string that ParseGeneratorChoices can
 * read back, and a name for display.
 */
#include "generator/script_generator_settings.h"

std::string scriptGeneratorSettings::GetSettingsAsString(int size, int playersN, int theme, int gunTurrets,
                                                         int rocketTurrets, int ufos) {
    std::string out;
    for (int v : {size, playersN, theme, gunTurrets, rocketTurrets}) {
        out += std::to_string(v);
        out += ';';
    }
    // Added outside the loop so that no semicolon follows it; the parser would count an empty
    // seventh field.
    out += std::to_string(ufos);
    return out;
}

std::string scriptGeneratorSettings::GetLevelName(int size, int playersN, int theme) {
    std::string name;
    if (theme >= 0 && theme < THEMES) {
        name = THEME_NAMES[static_cast<size_t>(theme)];
    }
    static constexpr std::array<std::string_view, SIZES> kSizeLetters = {" / S", " / M", " / L"};
    if (size >= 0 && size < SIZES) {
        name += kSizeLetters[static_cast<size_t>(size)];
    }
    name += ";  /  ";
    // Two players give "2P", but four give "2-4P".
    if (playersN >= 3) {
        name += "2-";
    }
    name += std::to_string(playersN);
    name += 'P';
    return name;
}
