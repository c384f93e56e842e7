#pragma once
// The levels that come with the game: nine built-in levels, one bonus level and the names of
// the generator presets, as fixed tables, plus the lookups and name rules that go with them.
//
// A level name is two parts joined by ";": the display name and the player range text
// ("PRACTICE COURSE;  /  1-2P"). Slot names and result lists show the first part; level
// lists show both parts with the ";" removed.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/identifiers/level_ids.h"

class scriptLevelData : public LevelIds {
public:
    static constexpr int GENERATOR_PRESET_COUNT = 1;
    static constexpr char NAME_PART_SEPARATOR = ';';
    // What an empty slot's name reads.
    static constexpr std::string_view NO_LEVEL_NAME = "?";

    // Level strings, one row per level, in the order of the name tables. Defined with the
    // level content in their own source file.
    static const std::array<std::string_view, LEVEL_BUILT_IN_COUNT> BUILT_IN_LEVELS;
    static const std::array<std::string_view, LEVEL_BONUS_COUNT> BONUS_LEVELS;

    static constexpr std::array<std::string_view, LEVEL_BUILT_IN_COUNT> BUILT_IN_LEVEL_NAMES = {
        "PRACTICE COURSE;  /  1-2P", "ALIEN WORLD 1;  /  2-4P", "DARK CAVES 1;  /  2-8P",
        "DEEP SPACE 1;  /  2-8P",    "ALIEN WORLD 2;  /  2-4P", "DARK CAVES 2;  /  2-4P",
        "TOY LAND 1;  /  2-6P",      "ALIEN WORLD 3;  /  2-6P", "DEEP SPACE 2;  /  2-6P",
    };
    static constexpr std::array<std::string_view, LEVEL_BONUS_COUNT> BONUS_LEVEL_NAMES = {
        "METEOR'S DEN;  /  2-8P",
    };
    static constexpr std::array<std::string_view, GENERATOR_PRESET_COUNT> GENERATOR_LEVEL_NAMES = {
        "PRESS USE TO CONFIGURE; ",
    };

    // The shipped level string of a built-in or bonus level. None for every other identifier
    // (empty slot, home-made, generator, or a number that names no level): those levels
    // travel with their level string.
    static std::optional<std::string_view> GetLevelString(int iD);

    // The full name text (both parts, with the ";") of an identifier this table knows: the
    // empty slot, built-in and bonus levels and generator presets. None for home-made levels,
    // whose names belong to the player's saved levels, and for numbers that name no level.
    static std::optional<std::string_view> GetLevelNameText(int iD);

    // A name without ";" unchanged; otherwise the first part, or with returnOnlyFirstPart
    // false every part joined with nothing between them.
    static std::string GetCleanLevelName(std::string_view levelName, bool returnOnlyFirstPart);

    // Whether the identifier names a level of any kind, or the empty slot.
    static constexpr bool IsKnownLevelId(int iD) {
        return isNone(iD) || isBuiltIn(iD) || isBonus(iD) || isUserLevel(iD) || isGeneratorPreset(iD);
    }
};
