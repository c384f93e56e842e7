/*
 * Turns the launch options and the resolved levels into process-wide match state, then brings up a
 * server and the match scene. SetUpLocalMatch writes the static fields of the play setup and the
 * match record and adds the local pilots last; startLocalMatch runs it between resolving the
 * levels and starting the server, and loads the scene only once each step has succeeded. A network
 * start uses SetUpLocalMatch alone and does its own serving.
 */
#include "app/quick_start.h"

#include "common/identifiers/level_ids.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "screens/local_match_start.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"

namespace app {

namespace {

std::string_view splitText(SplitMode mode) {
    switch (mode) {
        case SplitMode::Horizontal:
            return PlayTypeSelectionState::TWO_PLAYER_MODE_HORIZONTAL;
        case SplitMode::Tablet:
            return PlayTypeSelectionState::TWO_PLAYER_MODE_TABLET;
        case SplitMode::Vertical:
            break;
    }
    return PlayTypeSelectionState::TWO_PLAYER_MODE_VERTICAL;
}

}  // namespace

void SetUpLocalMatch(const AppOptions& options, const MatchLevels& levels) {
    const int humans = options.humans;
    // AI pilots fly only beside a single human: with humans = 2 the count is 0, whatever the
    // options ask for.
    const int ai = humans == 1 ? options.aiPilotCount() : 0;
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    PlayTypeSelectionState::ApplyLocalPlayers(humans, splitText(options.split));
    PlayTypeSelectionState::sm_previousLocalPlayerCount = PlayTypeSelectionState::sm_localPlayerCount;
    PlayTypeSelectionState::sm_aiBotsCount = ai;
    // Every slot is written, so no choice from an earlier setup survives. With aiOnly and one
    // human, slot 0 is flown by the AI and the others are not marked.
    for (int k = 0; k < PlayTypeSelectionState::LOCAL_SLOTS; ++k) {
        *PlayTypeSelectionState::ProfileID(k) = k;
        *PlayTypeSelectionState::ProfilePosition(k) = k;
        *PlayTypeSelectionState::ProfileAI(k) = options.aiOnly && k < humans;
    }

    for (int slot = 0; slot < scriptMatchData::LEVEL_SLOTS; ++slot) {
        const size_t s = static_cast<size_t>(slot);
        // Slots past the resolved levels are emptied: two levels fill slots 0 and 1, and the rest
        // get LEVEL_NONE with blank name and data.
        const bool used = s < levels.slots.size();
        scriptMatchData::sm_levels[s] = used ? levels.slots[s].id : LevelIds::LEVEL_NONE;
        scriptMatchData::sm_levelNames[s] = used ? levels.slots[s].name : std::string();
        scriptMatchData::sm_levelData[s] = used ? levels.slots[s].data : std::string();
        scriptMatchData::sm_levelRotate180[s] = false;
        scriptMatchData::sm_levelGeneratorParameters[s] =
            used && LevelIds::isGeneratorPreset(levels.slots[s].id) ? options.generateSettings
                                                                    : std::string();
    }
    // An option that was not given leaves the value already in the match data.
    if (options.timeLimitM)
        scriptMatchData::sm_timeLimitM = *options.timeLimitM;
    if (options.scoreTarget)
        scriptMatchData::sm_scoreTarget = *options.scoreTarget;
    scriptMatchData::InitMatch(true);

    LocalMatchStart::AddLocalPilots();
}

bool startLocalMatch(const AppOptions& options, engine::Engine& engine, engine::Network& network,
                     std::string& error) {
    const MatchLevels levels = ResolveMatchLevels(options);
    if (!levels.ok) {
        error = levels.error;
        return false;
    }
    SetUpLocalMatch(options, levels);
    // Asked of the match record, so it can only come after the setup; on this failure the static
    // match state has already been overwritten.
    if (scriptMatchData::GetLevelCount() == 0) {
        error = "no level to play";
        return false;
    }
    // A local match is a server with no connections: every "to all" call also runs here.
    if (!network.isServer() && network.initializeServer(0, scriptGameController::LOCAL_SERVER_PORT) !=
                                   engine::ConnectionError::None) {
        // A network that is already a server skips the initialization and is used as it is.
        error = "could not start the local server";
        return false;
    }
    scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
    return true;
}

}  // namespace app
