/*
 * Turns the play-type choices into a running match on this device. Start sets the mode, makes sure
 * a level is chosen, initialises the match, fills the roster, opens the local server and hands
 * over to the loading screen. The pieces share the static match data, so their order matters, and
 * each can also be called alone.
 */
#include "screens/local_match_start.h"

#include <array>

#include "common/identifiers/level_ids.h"
#include "common/identifiers/player_numbers.h"
#include "core/script_game_controller.h"
#include "core/script_level_data.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "players/script_player_profiles.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"

namespace {

// Colours of human pilots whose profile was never set up (and so is white).
constexpr std::array<int, PlayTypeSelectionState::LOCAL_SLOTS> kSlotColors = {0xFF3030, 0x30A0FF, 0x40E040,
                                                                              0xFFD020};

void addHuman(const std::string& me, int slot) {
    const int profile = PlayTypeSelectionState::GetProfileIndexForLocalPlayer(slot);
    std::string name = scriptPlayerProfiles::GetPlayerName(profile);
    int color = scriptPlayerProfiles::GetPlayerColor(profile);
    if (scriptPlayerProfiles::IsFreeProfile(profile)) {
        name = "PLAYER " + std::to_string(slot + 1);
        color = kSlotColors[static_cast<size_t>(slot)];
    }
    int deaths = 0, suicides = 0, kills = 0;
    float playTimeS = 0.0f;
    // The statistics call also reports a colour; it is dropped because the one picked above may be
    // the slot's.
    int ignoredColor = 0;
    scriptPlayerProfiles::GetPlayerDSKPC(profile, deaths, suicides, kills, playTimeS, ignoredColor);
    scriptMatchData::AddRemotePlayer(name, "", me, slot, deaths, suicides, kills, playTimeS, color);
}

}  // namespace

void LocalMatchStart::AddLocalPilots() {
    // Every pilot, human or AI, is owned by the server player, so only the local index tells the
    // entries apart.
    const std::string me = engine::kServerPlayer.toString();
    scriptMatchData::sm_networkPlayerToString = me;
    const int humans = PlayTypeSelectionState::sm_localPlayerCount;
    for (int k = 0; k < humans; ++k)
        addHuman(me, k);
    // A lone human holds index 0, which leaves 1 and up for the AI pilots: two of them give a
    // roster of 0, 1 and 2. With more humans those indexes are taken, so no AI opponents are
    // added.
    const int ai = humans == 1 ? PlayTypeSelectionState::sm_aiBotsCount : 0;
    for (int k = 1; k <= ai; ++k) {
        const int number = k + PlayerNumbers::PLAYER_LOCAL_AI_OFFSET;
        scriptMatchData::AddRemotePlayer(scriptPlayerProfiles::GetPlayerName(number), "", me, k, 0, 0, 0,
                                         0.0f, scriptPlayerProfiles::GetPlayerColor(number));
    }
    scriptMatchData::ClearRemotePlayersStatistics();
}

void LocalMatchStart::EnsureLevels() {
    // One named level in any slot is enough to leave the whole selection untouched, even if the
    // first slot is empty.
    for (int slot = 0; slot < scriptMatchData::LEVEL_SLOTS; ++slot)
        if (scriptMatchData::sm_levels[static_cast<size_t>(slot)] != LevelIds::LEVEL_NONE)
            return;
    scriptMatchData::sm_levels[0] = DEFAULT_LEVEL;
    scriptMatchData::sm_levelNames[0] =
        std::string(scriptLevelData::GetLevelNameText(DEFAULT_LEVEL).value_or(""));
    // The default level is set by number, so level data left in this slot must not stay beside it.
    scriptMatchData::sm_levelData[0].clear();
}

bool LocalMatchStart::StartLocalServer(engine::Engine& engine) {
    engine::Network* network = engine.service<engine::Network>();
    if (!network)
        return false;
    // A server that is already running counts as success, so this can be called again without
    // opening a second one.
    if (network->isServer())
        return true;
    return network->initializeServer(0, scriptGameController::LOCAL_SERVER_PORT) ==
           engine::ConnectionError::None;
}

bool LocalMatchStart::Start(engine::Engine& engine, std::string& error) {
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    EnsureLevels();
    scriptMatchData::InitMatch(true);
    AddLocalPilots();
    // Both failure exits come before the scene change; the mode, levels and roster set above stay
    // as they are.
    if (scriptMatchData::GetLevelCount() == 0) {
        error = "no level to play";
        return false;
    }
    // A local match is a server with no connections: every "to all" call also runs here.
    if (!StartLocalServer(engine)) {
        error = "could not start the local server";
        return false;
    }
    scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
    return true;
}
