#pragma once
// A level is named by one integer everywhere (level slots, the match data message, level
// lists). The ranges:
//     0            no level (empty slot)
//     1 .. 9       built-in levels, row id - 1 of the built-in table
//     100          the bonus level, row id - 100 of the bonus table
//     -1 .. -10    the user's home-made slots, slot -id - 1
//     <= -100      generator presets, row -id - 100 of the generator table
// Anything else (10..99, above 100, -11..-99) names no level: every predicate is false.

struct LevelIds {
    static constexpr int LEVEL_NONE = 0;

    static constexpr int LEVEL_BUILT_IN_FIRST = 1;
    static constexpr int LEVEL_BUILT_IN_COUNT = 9;
    static constexpr int LEVEL_BUILT_IN_LAST = LEVEL_BUILT_IN_FIRST + LEVEL_BUILT_IN_COUNT - 1;

    static constexpr int LEVEL_BONUS_FIRST = 100;
    static constexpr int LEVEL_BONUS_COUNT = 1;

    static constexpr int LEVEL_USER_FIRST = -1;
    static constexpr int LEVEL_USER_SLOTS = 10;
    static constexpr int LEVEL_USER_LAST = LEVEL_USER_FIRST - (LEVEL_USER_SLOTS - 1);

    static constexpr int LEVEL_GENERATOR_FIRST = -100;

    static constexpr bool isNone(int id) { return id == LEVEL_NONE; }
    static constexpr bool isBuiltIn(int id) {
        return id >= LEVEL_BUILT_IN_FIRST && id <= LEVEL_BUILT_IN_LAST;
    }
    static constexpr bool isBonus(int id) {
        return id >= LEVEL_BONUS_FIRST && id < LEVEL_BONUS_FIRST + LEVEL_BONUS_COUNT;
    }
    static constexpr bool isUserLevel(int id) { return id <= LEVEL_USER_FIRST && id >= LEVEL_USER_LAST; }
    static constexpr bool isGeneratorPreset(int id) { return id <= LEVEL_GENERATOR_FIRST; }

    // Row of the built-in table, or -1 when id is not a built-in level.
    static constexpr int builtInIndex(int id) { return isBuiltIn(id) ? id - LEVEL_BUILT_IN_FIRST : -1; }
    // Row of the bonus table, or -1.
    static constexpr int bonusIndex(int id) { return isBonus(id) ? id - LEVEL_BONUS_FIRST : -1; }
    // Home-made slot 0..9, or -1.
    static constexpr int userLevelSlot(int id) { return isUserLevel(id) ? LEVEL_USER_FIRST - id : -1; }
    // The level id of home-made slot 0..9, or LEVEL_NONE.
    static constexpr int userLevelId(int slot) {
        return slot >= 0 && slot < LEVEL_USER_SLOTS ? LEVEL_USER_FIRST - slot : LEVEL_NONE;
    }
    // Row of the generator table (0 for -100, 1 for -101, ...), or -1.
    static constexpr int generatorPresetIndex(int id) {
        return isGeneratorPreset(id) ? LEVEL_GENERATOR_FIRST - id : -1;
    }
};
