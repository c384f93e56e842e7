#include "app/quick_start.h"

#include <array>

#include "common/identifiers/level_ids.h"
#include "core/script_level_data.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"

namespace app {

namespace {
constexpr int kLocalMatchPort = 25000;
constexpr std::array<int, 4> kPlayerColors = {0xFF3030, 0x30A0FF, 0x40E040, 0xFFD020};
constexpr std::array<int, 4> kAiColors = {0xC0C0C0, 0xFF80FF, 0x80FFFF, 0xFFA040};
}  // namespace

bool startLocalMatch(const AppOptions& options, engine::Engine& engine, engine::Network& network,
                     std::string& error) {
    if (options.localMatchLevels.empty() || options.localMatchLevels.size() > 3) {
        error = "a local match needs one to three levels";
        return false;
    }
    for (int id : options.localMatchLevels) {
        if (!LevelIds::isBuiltIn(id) && !LevelIds::isBonus(id)) {
            error =
                "level " + std::to_string(id) + " is not a built-in level (1..9) or the bonus level (100)";
            return false;
        }
    }

    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    PlayTypeSelectionState::sm_localPlayerCount = options.localPlayers;
    PlayTypeSelectionState::sm_aiBotsCount = options.localPlayers == 1 ? options.aiPilots : 0;

    for (int slot = 0; slot < scriptMatchData::LEVEL_SLOTS; ++slot) {
        const size_t s = static_cast<size_t>(slot);
        const int id = slot < static_cast<int>(options.localMatchLevels.size()) ? options.localMatchLevels[s]
                                                                                : LevelIds::LEVEL_NONE;
        scriptMatchData::sm_levels[s] = id;
        scriptMatchData::sm_levelNames[s] = std::string(scriptLevelData::GetLevelNameText(id).value_or(""));
        scriptMatchData::sm_levelData[s].clear();
    }
    scriptMatchData::sm_timeLimitM = options.timeLimitM;
    scriptMatchData::sm_scoreTarget = options.scoreTarget;
    if (!scriptMatchData::InitMatch(true)) {
        error = "no level to play";
        return false;
    }

    const std::string me = engine::kServerPlayer.toString();
    scriptMatchData::sm_networkPlayerToString = me;
    for (int k = 0; k < options.localPlayers; ++k)
        scriptMatchData::AddRemotePlayer("PLAYER " + std::to_string(k + 1), "", me, k, 0, 0, 0, 0.0f,
                                         kPlayerColors[static_cast<size_t>(k)]);
    for (int k = 1; k <= PlayTypeSelectionState::sm_aiBotsCount; ++k)
        scriptMatchData::AddRemotePlayer("CPU " + std::to_string(k), "", me, k, 0, 0, 0, 0.0f,
                                         kAiColors[static_cast<size_t>(k)]);

    // A local match is a server with no connections: every "to all" call also runs here.
    if (const auto e = network.initializeServer(0, kLocalMatchPort); e != engine::ConnectionError::None) {
        error = "could not start the local server";
        return false;
    }
    scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
    return true;
}

}  // namespace app
