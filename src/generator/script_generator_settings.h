#pragma once
// The six choices of a generated cave and their texts: the settings text that a level slot
// keeps and the name that the level lists show.
#include <array>
#include <string>
#include <string_view>

class scriptGeneratorSettings {
public:
    static constexpr int THEME_ALIEN_WORLD = 0;
    static constexpr int THEME_DEEP_SPACE = 1;
    static constexpr int THEME_DARK_CAVE = 2;
    static constexpr int THEME_TOY_LAND = 3;
    static constexpr int THEMES = 4;
    static constexpr std::array<std::string_view, THEMES> THEME_NAMES = {"ALIEN WORLD", "DEEP SPACE",
                                                                         "DARK CAVE", "TOY LAND"};

    static constexpr int SIZE_SMALL = 0;
    static constexpr int SIZE_MEDIUM = 1;
    static constexpr int SIZE_LARGE = 2;
    static constexpr int SIZES = 3;

    static constexpr int AMOUNT_NONE = 0;
    static constexpr int AMOUNT_A_FEW = 1;
    static constexpr int AMOUNT_SOME = 2;
    static constexpr int AMOUNT_A_LOT = 3;
    static constexpr int AMOUNTS = 4;
    static constexpr std::array<int, AMOUNTS> AMOUNTS_MIN = {0, 1, 3, 6};
    static constexpr std::array<int, AMOUNTS> AMOUNTS_MAX = {0, 2, 5, 8};

    // The player selector starts at two pilots; a cave can be made for one up to the most a
    // match takes.
    static constexpr int PLAYERS_MIN = 1;
    static constexpr int PLAYERS_MAX = 8;

    // "size;players;theme;gun turrets;rocket turrets;UFOs", plain decimal.
    static std::string GetSettingsAsString(int size, int playersN, int theme, int gunTurrets,
                                           int rocketTurrets, int ufos);
    // "DARK CAVE / L;  /  2-4P": theme and size letter, then the player-count suffix that the
    // level lists drop in their short form. Unknown themes and sizes leave their part out.
    static std::string GetLevelName(int size, int playersN, int theme);
};

// What a size choice asks of the digging: the grid (square), the chance in percent that a
// digging miner gives birth to another, and the part of the grid the cave should take.
struct GeneratorSizeSettings {
    int gridSize;
    int newMinerChance;
    float caveSizeFraction;
};
inline constexpr std::array<GeneratorSizeSettings, scriptGeneratorSettings::SIZES> GENERATOR_SIZE_SETTINGS = {
    {
        {30, 5, 0.2f},
        {30, 5, 0.3f},
        {40, 4, 0.3f},
    }};
