/*
 * Looks up level strings and names by identifier, and trims names for display. Each lookup first
 * finds the identifier's kind, then turns it into an index within that kind's own table, so the
 * range test must come before the array access.
 */
#include "core/script_level_data.h"

std::optional<std::string_view> scriptLevelData::GetLevelString(int iD) {
    // Stays empty when neither kind matches, so an unknown identifier and an empty row leave
    // through the same test.
    std::string_view row;
    if (isBuiltIn(iD)) {
        row = BUILT_IN_LEVELS[static_cast<size_t>(builtInIndex(iD))];
    } else if (isBonus(iD)) {
        row = BONUS_LEVELS[static_cast<size_t>(bonusIndex(iD))];
    }
    // An empty row is a level whose content is not there: nothing to play.
    if (row.empty()) {
        return std::nullopt;
    }
    return row;
}

std::optional<std::string_view> scriptLevelData::GetLevelNameText(int iD) {
    if (isNone(iD)) {
        return NO_LEVEL_NAME;
    }
    if (isBuiltIn(iD)) {
        return BUILT_IN_LEVEL_NAMES[static_cast<size_t>(builtInIndex(iD))];
    }
    if (isBonus(iD)) {
        return BONUS_LEVEL_NAMES[static_cast<size_t>(bonusIndex(iD))];
    }
    const int preset = generatorPresetIndex(iD);
    if (preset >= 0 && preset < GENERATOR_PRESET_COUNT) {
        return GENERATOR_LEVEL_NAMES[static_cast<size_t>(preset)];
    }
    return std::nullopt;
}

// "PRACTICE COURSE;  /  1-2P" gives "PRACTICE COURSE" for the first part, else "PRACTICE COURSE  /
// 1-2P".
std::string scriptLevelData::GetCleanLevelName(std::string_view levelName, bool returnOnlyFirstPart) {
    const size_t first = levelName.find(NAME_PART_SEPARATOR);
    if (first == std::string_view::npos) {
        return std::string(levelName);
    }
    if (returnOnlyFirstPart) {
        return std::string(levelName.substr(0, first));
    }
    // Every part is kept, so a home-made name with more than one ";" loses no text.
    std::string joined;
    joined.reserve(levelName.size());
    for (const char c : levelName) {
        if (c != NAME_PART_SEPARATOR) {
            joined += c;
        }
    }
    return joined;
}
