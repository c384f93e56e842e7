/*
 * Runs the shared match state: progress through the level slots, the end-of-level rules, the
 * roster and the backup of the settings. InitMatch puts the position before the first slot and
 * lets MoveToNextLevel find the first level; later calls to MoveToNextLevel continue from there
 * until no slot is left. Roster changes go through GetPlayerWithID, which decides what counts as
 * the same pilot. BackupMatchData must run before the live settings are overwritten, since
 * RestoreMatchData copies back whatever the twins hold.
 */
#include "core/script_match_data.h"

#include <string>

#include "common/script_misc.h"
#include "core/script_level_data.h"

bool scriptMatchData::InitMatch(bool isServer) {
    // MoveToNextLevel increments before it looks, so both counters start at -1 to make the first
    // level number 0 and to let slot 0 be tried.
    sm_level = -1;
    sm_runningLevelNumber = -1;
    const bool hasLevel = MoveToNextLevel();
    sm_timeS = 0.0f;
    sm_totalPlayTimeS = 0.0f;
    sm_resultsCredited = false;
    sm_networkPlayerToString.clear();
    if (isServer) {
        sm_playerList.clear();
    }
    return hasLevel;
}

// With slots 0 and 2 filled, calls after InitMatch stop at slot 0, then slot 2, then return false
// with sm_level at 3. sm_runningLevelNumber goes 0, 1, 2 meanwhile: it counts calls rather than
// slots, and the failing call counts too.
bool scriptMatchData::MoveToNextLevel() {
    ++sm_runningLevelNumber;
    while (sm_level < LEVEL_SLOTS) {
        ++sm_level;
        // The last increment can bring sm_level to LEVEL_SLOTS, so the slot is checked before the
        // array is read.
        if (IsValidSlot(sm_level) && sm_levels[static_cast<size_t>(sm_level)] != LEVEL_NONE) {
            return true;
        }
    }
    sm_level = LEVEL_SLOTS;
    return false;
}

int scriptMatchData::GetLevelCount() {
    int count = 0;
    for (const int id : sm_levels) {
        if (id != LEVEL_NONE) {
            ++count;
        }
    }
    return count;
}

int scriptMatchData::GetValidMatchLevelCount() {
    return GetLevelCount();
}

// A limit of 0 turns that rule off. A time limit of 5 minutes ends the level once sm_timeS reaches
// 300 seconds, and one roster entry at the target is enough for the score rule.
bool scriptMatchData::EnforceRules() {
    if (sm_timeLimitM > 0 && sm_timeS >= static_cast<float>(sm_timeLimitM) * 60.0f) {
        return true;
    }
    if (sm_scoreTarget > 0) {
        for (const scriptRemotePlayer& player : sm_playerList) {
            if (player.m_score >= sm_scoreTarget) {
                return true;
            }
        }
    }
    return false;
}

int scriptMatchData::GetLevelId(int slot) {
    return IsValidSlot(slot) ? sm_levels[static_cast<size_t>(slot)] : LEVEL_NONE;
}

std::optional<std::string> scriptMatchData::GetLevelStringForSlot(int slot) {
    if (!IsValidSlot(slot)) {
        scriptMisc::DebugLog("GetLevelStringForSlot(): no level slot " + std::to_string(slot));
        return std::nullopt;
    }
    // The slot's own string is tried first, so it wins even when the identifier also has a shipped
    // one.
    const std::string& own = sm_levelData[static_cast<size_t>(slot)];
    if (!own.empty()) {
        return own;
    }
    const int iD = sm_levels[static_cast<size_t>(slot)];
    if (const std::optional<std::string_view> shipped = scriptLevelData::GetLevelString(iD)) {
        return std::string(*shipped);
    }
    scriptMisc::DebugLog("GetLevelStringForSlot(): no level string for slot " + std::to_string(slot) +
                         ", level ID = " + std::to_string(iD));
    return std::nullopt;
}

void scriptMatchData::AccumulateStatistics() {
    for (scriptRemotePlayer& player : sm_playerList) {
        player.AccumulateStatistics();
    }
}

void scriptMatchData::ClearRemotePlayersStatistics() {
    for (scriptRemotePlayer& player : sm_playerList) {
        player.ClearStatistics();
    }
}

void scriptMatchData::SortPlayers() {
    // std::list::sort is stable.
    sm_playerList.sort(
        [](const scriptRemotePlayer& a, const scriptRemotePlayer& b) { return a.m_score > b.m_score; });
}

// The comparison must stay strict, here and in SortPlayers: with >= two equal entries would each
// come before the other, which std::list::sort does not allow.
void scriptMatchData::SortPlayersAccum() {
    sm_playerList.sort([](const scriptRemotePlayer& a, const scriptRemotePlayer& b) {
        return a.m_scoreAccum > b.m_scoreAccum;
    });
}

void scriptMatchData::ResetPlayerList() {
    sm_playerList.clear();
}

scriptMatchData::PlayerList& scriptMatchData::GetPlayerList() {
    return sm_playerList;
}

scriptRemotePlayer* scriptMatchData::GetPlayerWithID(std::string_view iD, int localPlayerIndex) {
    // Several pilots share one identifier in a local match and on a network host that flies AI
    // pilots (its own pilot is local index 0, the AI pilots 1 and up), so the local index counts
    // whenever it is given; a client's one pilot is index 0 on every device.
    const bool byLocalIndex = localPlayerIndex != -1;
    for (scriptRemotePlayer& player : sm_playerList) {
        if (player.m_iD == iD && (!byLocalIndex || player.m_localPlayerIndex == localPlayerIndex)) {
            return &player;
        }
    }
    // This line is also logged for an expected miss, such as the lookup AddRemotePlayer makes for
    // a new pilot.
    scriptMisc::DebugLog("GetPlayerWithID(): Could not find player " + std::string(iD) +
                         ", localPlayerIndex = " + std::to_string(localPlayerIndex));
    return nullptr;
}

// For a pilot already listed only the name can change; country, statistics and colour from the
// arguments are dropped, so a repeated announcement does not reset a score. An index of -1 matches
// the first entry with the identifier, whatever its own index.
void scriptMatchData::AddRemotePlayer(std::string_view name, std::string_view countryCode,
                                      std::string_view iD, int localPlayerIndex, int deaths, int suicides,
                                      int kills, float playTimeS, int color) {
    const std::string where = std::string(iD) + ", localPlayerIndex = " + std::to_string(localPlayerIndex);
    if (scriptRemotePlayer* existing = GetPlayerWithID(iD, localPlayerIndex)) {
        if (existing->m_name != name) {
            scriptMisc::DebugLog("AddRemotePlayer(): ID = " + where + " renamed from " + existing->m_name +
                                 " to " + std::string(name));
            existing->m_name = std::string(name);
        } else {
            scriptMisc::DebugLog("AddRemotePlayer(): PLAYER ID = " + where +
                                 " is already in the players list.");
        }
        return;
    }
    sm_playerList.emplace_back(std::string(name), std::string(countryCode), std::string(iD), localPlayerIndex,
                               deaths, suicides, kills, playTimeS, color);
    scriptMisc::DebugLog("AddRemotePlayer(): ADDED A NEW PLAYER ID = " + where +
                         ", name = " + std::string(name));
}

void scriptMatchData::RemoveRemotePlayer(std::string_view name, std::string_view iD, int localPlayerIndex) {
    const scriptRemotePlayer* found = GetPlayerWithID(iD, localPlayerIndex);
    if (found == nullptr) {
        scriptMisc::DebugLog(
            "RemoveRemotePlayer(): Tried to remove a missing player, ID = " + std::string(iD) +
            ", localPlayerIndex = " + std::to_string(localPlayerIndex) + ", name = " + std::string(name));
        return;
    }
    // Compares addresses, so exactly the entry found goes and others with the same identifier
    // stay. Pointers to the removed entry are invalid afterwards; the name serves only the log
    // line above.
    sm_playerList.remove_if([found](const scriptRemotePlayer& player) { return &player == found; });
}

// Covers the settings only: match name, roster, clocks and slot position have no twin. A new
// setting needs a line here, in RestoreMatchData and in ResetStatics.
void scriptMatchData::BackupMatchData() {
    sm_levelsBackup = sm_levels;
    sm_levelNamesBackup = sm_levelNames;
    sm_levelGeneratorParametersBackup = sm_levelGeneratorParameters;
    sm_levelDataBackup = sm_levelData;
    sm_levelRotate180Backup = sm_levelRotate180;
    sm_timeLimitMBackup = sm_timeLimitM;
    sm_scoreTargetBackup = sm_scoreTarget;
    sm_maxPlayersBackup = sm_maxPlayers;
    sm_pickUpsBackup = sm_pickUps;
    sm_teamsBackup = sm_teams;
    sm_ownBulletsCollideWithEachOthersBackup = sm_ownBulletsCollideWithEachOthers;
}

// The twins are left unchanged, so restoring twice gives the same result. Without an earlier
// backup this brings back their start-up values.
void scriptMatchData::RestoreMatchData() {
    sm_levels = sm_levelsBackup;
    sm_levelNames = sm_levelNamesBackup;
    sm_levelGeneratorParameters = sm_levelGeneratorParametersBackup;
    sm_levelData = sm_levelDataBackup;
    sm_levelRotate180 = sm_levelRotate180Backup;
    sm_timeLimitM = sm_timeLimitMBackup;
    sm_scoreTarget = sm_scoreTargetBackup;
    sm_maxPlayers = sm_maxPlayersBackup;
    sm_pickUps = sm_pickUpsBackup;
    sm_teams = sm_teamsBackup;
    sm_ownBulletsCollideWithEachOthers = sm_ownBulletsCollideWithEachOthersBackup;
}

void scriptMatchData::ResetStatics() {
    sm_resultsCredited = false;
    sm_matchName.clear();
    sm_networkPlayerToString.clear();
    sm_playerList.clear();
    sm_levels = {};
    sm_levelNames = {};
    sm_levelGeneratorParameters = {};
    sm_levelData = {};
    sm_levelRotate180 = {};
    // Unlike InitMatch this sets 0, not -1, so calling MoveToNextLevel straight afterwards would
    // start its search at slot 1.
    sm_level = 0;
    sm_runningLevelNumber = 0;
    sm_timeLimitM = 5;
    sm_timeS = 0.0f;
    sm_totalPlayTimeS = 0.0f;
    sm_scoreTarget = 5;
    sm_maxPlayers = 4;
    sm_pickUps = true;
    sm_teams = false;
    sm_ownBulletsCollideWithEachOthers = false;
    // Must come last, so that the twins take the reset values and a later restore cannot bring
    // back old settings.
    BackupMatchData();
}
