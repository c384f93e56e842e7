#pragma once
// The match being configured or played, for the whole process: its settings, its three level
// slots and the progress through them, and the roster with per-level and per-match
// statistics. The host screen writes it, the lobby copies it to joining clients, the match
// controller plays its slots and scores kills into it, the results screen sums it up.
//
// The live members are overwritten when this device joins someone else's match; the
// *Backup twins keep the configuration the user made here.
#include <array>
#include <list>
#include <optional>
#include <string>
#include <string_view>

#include "common/identifiers/level_ids.h"
#include "core/script_remote_player.h"

class scriptMatchData : public LevelIds {
public:
    static constexpr int LEVEL_SLOTS = 3;

    // The ranges the host screen offers. A match data message outside them is refused.
    static constexpr int TIME_LIMIT_M_MAX = 20;
    static constexpr int SCORE_TARGET_MAX = 20;
    static constexpr int MAX_PLAYERS_MIN = 2;
    static constexpr int MAX_PLAYERS_MAX = 8;

    template <typename T>
    using Slots = std::array<T, LEVEL_SLOTS>;
    // List rather than vector: entries keep their address while others join, leave or the
    // roster is sorted, so a looked-up entry stays valid until it is itself removed.
    using PlayerList = std::list<scriptRemotePlayer>;

    // --- settings
    static inline std::string sm_matchName;
    static inline std::string sm_networkPlayerToString;
    static inline PlayerList sm_playerList;
    static inline Slots<int> sm_levels{};
    static inline Slots<std::string> sm_levelNames{};
    static inline Slots<std::string> sm_levelGeneratorParameters{};
    // Empty means "no level string": built-in and bonus levels, or not yet prepared.
    static inline Slots<std::string> sm_levelData{};
    static inline Slots<bool> sm_levelRotate180{};
    static inline int sm_level = 0;
    static inline int sm_runningLevelNumber = 0;
    static inline int sm_timeLimitM = 5;
    static inline float sm_timeS = 0.0f;
    static inline float sm_totalPlayTimeS = 0.0f;
    // This match's results have been credited to the profiles; a new match clears it, so that
    // a second opening of the results (or leaving the game from them) never credits twice.
    static inline bool sm_resultsCredited = false;
    static inline int sm_scoreTarget = 5;
    static inline int sm_maxPlayers = 4;
    static inline bool sm_pickUps = true;
    static inline bool sm_teams = false;
    static inline bool sm_ownBulletsCollideWithEachOthers = false;

    // --- backup twins
    static inline Slots<int> sm_levelsBackup{};
    static inline Slots<std::string> sm_levelNamesBackup{};
    static inline Slots<std::string> sm_levelGeneratorParametersBackup{};
    static inline Slots<std::string> sm_levelDataBackup{};
    static inline Slots<bool> sm_levelRotate180Backup{};
    static inline int sm_timeLimitMBackup = 5;
    static inline int sm_scoreTargetBackup = 5;
    static inline int sm_maxPlayersBackup = 4;
    static inline bool sm_pickUpsBackup = true;
    static inline bool sm_teamsBackup = false;
    static inline bool sm_ownBulletsCollideWithEachOthersBackup = false;

    // --- match progress

    // Starts a match at its first non-empty slot and zeroes the clocks. The server (host or
    // local match) also empties the roster; a client keeps the players it has been told of.
    // Returns whether there is a level to play.
    static bool InitMatch(bool isServer);
    // Steps to the next non-empty slot. False when none is left: the match is over and
    // sm_level stays at LEVEL_SLOTS, past the last slot.
    static bool MoveToNextLevel();
    static int GetLevelCount();
    static int GetValidMatchLevelCount();
    // Whether the current level must end: time limit reached, or someone at the score target.
    static bool EnforceRules();

    // --- slots

    static constexpr bool IsValidSlot(int slot) { return slot >= 0 && slot < LEVEL_SLOTS; }
    // The level identifier of a slot; LEVEL_NONE for a slot number out of range (such as
    // sm_level after the last level).
    static int GetLevelId(int slot);
    // The level string a slot plays: its own level string when it has one, else the shipped
    // string of its built-in or bonus level. None when there is nothing to play: no such slot,
    // an empty slot, or a home-made or generated level that came without its string.
    static std::optional<std::string> GetLevelStringForSlot(int slot);

    // --- roster

    static void AccumulateStatistics();
    static void ClearRemotePlayersStatistics();
    // Highest score first. Equal scores keep their order, so every device lists a tie alike.
    static void SortPlayers();
    static void SortPlayersAccum();
    static void ResetPlayerList();
    static PlayerList& GetPlayerList();
    // The first entry with this identifier; in a local match also with this local index
    // (unless it is -1). None, with a diagnostic line, when there is no such entry.
    static scriptRemotePlayer* GetPlayerWithID(std::string_view iD, int localPlayerIndex);
    // Appends a new entry, or renames the one already there.
    static void AddRemotePlayer(std::string_view name, std::string_view countryCode, std::string_view iD,
                                int localPlayerIndex, int deaths, int suicides, int kills, float playTimeS,
                                int color);
    static void RemoveRemotePlayer(std::string_view name, std::string_view iD, int localPlayerIndex);

    // --- backup

    static void BackupMatchData();
    static void RestoreMatchData();

    // Every member back to its start-up value, the roster emptied (tests start clean).
    static void ResetStatics();
};
