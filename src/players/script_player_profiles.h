#pragma once
// The five local pilot profiles, for the whole process: name, colour, steering hand, the ship
// and guns last chosen, the in-flight touch controls flag, lifetime totals and the per-weapon
// and per-ship usage counters; plus the home-made level slots. The saved-settings manager
// moves all of it to and from the preference store.
//
// Also answers what other screens ask about players and levels: the name and colour of any
// player number (AI pilots included), the level catalogue by category, and the level string a
// host sends for a slot.
//
// The tables take their defaults (profile 0 named "PLAYER <n>") the first time any operation
// here runs; code that reads the tables directly before that sees them without the name.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/identifiers/level_ids.h"
#include "common/identifiers/player_numbers.h"
#include "common/identifiers/rocket_ship_types.h"
#include "common/identifiers/weapons.h"
#include "core/script_level.h"
#include "engine/core/math.h"

namespace engine {
class Random;
}

class scriptPlayerProfiles {
public:
    static constexpr int MAX_PROFILES = PlayerNumbers::PLAYER_PROFILES_MAX;
    static constexpr int MAX_LEVELS = LevelIds::LEVEL_USER_SLOTS;
    static constexpr int GUNS = GunIds::GUNS_MAX;
    static constexpr int SHIP_TYPES = RocketShipTypeIds::TYPES_MAX;
    static constexpr int LOCAL_SLOTS = 4;

    enum class Handedness { Right = 0, Left = 1 };

    // Defaults of one profile.
    static constexpr int DEFAULT_GUN1 = GunIds::GUN_BIG_ROCKET;
    static constexpr int DEFAULT_GUN2 = GunIds::GUN_MACHINE_GUN;
    static constexpr int DEFAULT_ROCKET_SHIP_TYPE = RocketShipTypeIds::TYPE_B;
    static constexpr std::string_view DEFAULT_NAME_PREFIX = "PLAYER ";
    static constexpr int DEFAULT_NAME_NUMBER_LIMIT = 10000;  // "PLAYER 0" .. "PLAYER 9999"
    // What GetValidProfiles gives when no profile has a name.
    static constexpr std::string_view NO_VALID_PROFILE_NAME = "*EMPTY*";

    template <typename T>
    using PerProfile = std::array<T, MAX_PROFILES>;
    using GunGrid = PerProfile<std::array<float, GUNS>>;
    using ShotGrid = PerProfile<std::array<int, GUNS>>;
    using ShipGrid = PerProfile<std::array<float, SHIP_TYPES>>;

    // --- the profile tables
    static inline PerProfile<std::string> sm_names{};
    static inline PerProfile<int> sm_deaths{};
    static inline PerProfile<int> sm_suicides{};
    static inline PerProfile<int> sm_kills{};
    static inline PerProfile<int> sm_matchesPlayed{};
    static inline PerProfile<float> sm_playTimeS{};
    static inline PerProfile<bool> sm_showInFlightHUD{true, true, true, true, true};
    static inline PerProfile<engine::Color> sm_colors{};
    static inline PerProfile<Handedness> sm_handedness{};
    static inline PerProfile<int> sm_currentGun1{DEFAULT_GUN1, DEFAULT_GUN1, DEFAULT_GUN1, DEFAULT_GUN1,
                                                 DEFAULT_GUN1};
    static inline PerProfile<int> sm_currentGun2{};
    static inline PerProfile<int> sm_currentRocketShipType{DEFAULT_ROCKET_SHIP_TYPE, DEFAULT_ROCKET_SHIP_TYPE,
                                                           DEFAULT_ROCKET_SHIP_TYPE, DEFAULT_ROCKET_SHIP_TYPE,
                                                           DEFAULT_ROCKET_SHIP_TYPE};
    static inline GunGrid sm_accumGunWieldTimeS{};
    static inline ShotGrid sm_accumGunFired{};
    static inline ShipGrid sm_accumRocketShipUsageTimeS{};
    static inline GunGrid sm_matchGunWieldTimeS{};
    static inline ShotGrid sm_matchGunFired{};
    static inline ShipGrid sm_matchRocketShipUsageTimeS{};

    // --- further process-wide data
    static inline std::array<int, LOCAL_SLOTS> sm_selectedPlayerProfile{};
    static inline std::array<std::string, MAX_LEVELS> sm_levels{};
    static inline std::array<std::string, MAX_LEVELS> sm_levelNames{};

    // --- the profile table

    // Runs InitProfiles the first time it is called in this process (or after ResetStatics).
    static void EnsureInitialised();
    // Every profile back to its defaults with its name cleared, the home-made slots emptied,
    // and profile 0 named "PLAYER " + a random number 0..9999. Without a random source the
    // number comes from the system's.
    static void InitProfiles(engine::Random* random = nullptr);
    // Profile i back to its defaults, including its lifetime usage counters; the name only
    // with clearName. The counters of the match in progress are left alone.
    static void InitializeProfile(int i, bool clearName);

    static bool IsProfile(int profileID) { return PlayerNumbers::isProfile(profileID); }
    static bool IsFreeProfile(int profileID) {
        return IsProfile(profileID) && sm_names[index(profileID)].empty();
    }

    // The choices a player makes in a match; values that name no gun or ship are ignored.
    static void SetGun1(int profileID, int gun);
    static void SetGun2(int profileID, int gun);
    static void SetRocketShipType(int profileID, int rocketShipType);

    // --- statistics (player numbers outside 0..4 change nothing)

    static void ResetUsageTimes();
    // Adds the step to both guns carried (twice to one gun held in both slots) and the ship.
    static void RecordUsageTimes(int profileID, int gun1, int gun2, int rocketShip, float deltaTime);
    static void RecordGunshot(int profileID, int gun);
    // Adds the match counters of every profile into its lifetime counters.
    static void AccumulateUsageTimes();
    static void AddMatchResults(int profileID, int deaths, int suicides, int kills, float playTimeS);
    static void SendAnalytics(int /*profileID*/) {}
    static void PostBestResultToLeaderboards() {}

    // kills - suicides; 0 for numbers that are not profiles.
    static int GetPlayerScore(int profileID);
    static void GetPlayerDSKPC(int profileID, int& deaths, int& suicides, int& kills, float& playTimeS,
                               int& color);

    // --- identity of any player number

    // A profile's name (stored as typed); the AI pilots' names for 11..13; "CPU" from 14 up;
    // empty for numbers that name nobody.
    static std::string GetPlayerName(int profileID);
    // 0xRRGGBB; white for numbers that name nobody.
    static int GetPlayerColor(int profileID);
    // The profiles with a name, in ascending number; with colorCoding each name is wrapped in
    // its colour's markup (markup the player typed into a name is shown as typed). The single
    // entry "*EMPTY*" with number 0 when no profile has a name.
    static void GetValidProfiles(std::vector<std::string>& names, std::vector<int>& iDs, bool colorCoding);

    // --- levels

    static int ROVOD_GetBuiltInLevelsCount() { return LevelIds::LEVEL_BUILT_IN_COUNT; }
    // Parallel lists: "BUILT-IN", "HOME MADE" (only when a slot has a level and a name),
    // "GENERATOR", "BONUS".
    static void GetAllLevels(std::vector<std::string>& categoryNames,
                             std::vector<std::vector<scriptLevel>>& levels);
    static scriptLevel GetNonExistingLevel();
    static std::string GetCleanLevelName(std::string_view levelName, bool returnOnlyFirstPart);

    // What a host sends with a match slot: empty for built-in and bonus levels and the empty
    // slot (every device has them), the slot's level string for a home-made level, a freshly
    // generated level for a generator preset. None, with `error` set, when there is nothing
    // that can be sent: an empty home-made slot, a number that names no level, or a generator
    // configuration that cannot be used.
    static std::optional<std::string> GetLevelDataForDistribution(int levelID,
                                                                  std::string_view generatorConfiguration,
                                                                  std::string& error);

    // A generator configuration: six decimal integers separated by ";".
    struct GeneratorParameters {
        int size = 0;
        int playersN = 0;
        int theme = 0;
        int gunTurrets = 0;
        int rocketTurrets = 0;
        int ufos = 0;
    };
    // None with `error` set unless the text is exactly six integers.
    static std::optional<GeneratorParameters> ParseGeneratorParameters(std::string_view parameters,
                                                                       std::string& error);
    // What a size setting asks of the generator.
    struct GeneratorSize {
        int gridSize = 0;  // width and height
        int newMinerChance = 0;
        float caveSizeFraction = 0.0f;
    };
    static constexpr int GENERATOR_SIZES = 3;
    static constexpr std::array<GeneratorSize, GENERATOR_SIZES> GENERATOR_SIZE_TABLE = {{
        {30, 5, 0.2f},
        {30, 5, 0.3f},
        {40, 4, 0.3f},
    }};
    // The generated level string, or none with `error` set.
    static std::optional<std::string> GenerateLevel(std::string_view parameters, std::string& error);
    static std::optional<std::string> GenerateLevel(int size, int playersN, int theme, int gunTurrets,
                                                    int rocketTurrets, int ufos, std::string& error);
    // The generator settings' texts (script_player_profiles_generate.cpp): the settings text a
    // slot keeps, "size;players;theme;gun turrets;rocket turrets;UFOs", and the level name the
    // lists show, e.g. "DARK CAVE / L;  /  2-4P".
    static std::string GetSettingsAsString(int size, int playersN, int theme, int gunTurrets, int rocketTurrets,
                                           int ufos);
    static std::string GetLevelName(int size, int playersN, int theme);

    // Back to the state of a fresh process (tests).
    static void ResetStatics();

private:
    static size_t index(int profileID) { return static_cast<size_t>(profileID); }
    static inline bool sm_initialised = false;
};
