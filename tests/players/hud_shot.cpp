// Plays the small test cave as a local match headless and saves a frame, for looking at the
// in-flight display in each split mode:
//   hud_shot OUT.png PLAYERS [split: h, v, tablet, or turned for a turned display alone] [landed: 0 or 1]
//   [frames] [left-handed slots]
// Landed stands every ship on a plain base, so the landed controls show. Left-handed slots is
// a list of slot numbers (from 1) such as "2" or "13".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../ships/match_level.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/render/renderer.h"
#include "players/pilot_key_table.h"
#include "players/script_player_profiles.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: %s OUT.png PLAYERS [h|v|tablet|turned] [landed 0|1] [frames] [left-handed slots]\n",
            argv[0]);
        return 2;
    }
    const int players = std::atoi(argv[2]);
    const std::string split = argc > 3 ? argv[3] : "h";
    const bool landed = argc > 4 && std::atoi(argv[4]) != 0;
    const int frames = argc > 5 ? std::atoi(argv[5]) : 150;
    const std::string leftHanded = argc > 6 ? argv[6] : "";
    if (players < 1 || players > 4 || frames < 1) {
        std::fprintf(stderr, "players must be 1..4 and frames at least 1\n");
        return 2;
    }

    engine::RenderSettings settings;
    settings.headless = true;
    engine::Renderer renderer(settings);
    engine::InProcessHub hub([] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    auto transport = hub.createTransport();
    engine::Network network(*transport);
    engine::Engine e(7);
    // The interface cameras follow their views' heights as they read input each frame.
    engine::Input input(PilotKeys::PilotAxisBindings());
    e.provideService(input);
    e.provideService(renderer);
    e.provideService(network);
    scenes::registerScenes(e);

    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    PlayTypeSelectionState::sm_localPlayerCount = players;
    PlayTypeSelectionState::sm_aiBotsCount = 0;
    PlayTypeSelectionState::sm_verticalSplit = split == "v";
    PlayTypeSelectionState::sm_rotateOtherScreen180 = split == "tablet";
    for (int k = 0; k < players; ++k)
        *PlayTypeSelectionState::ProfileID(k) = k;
    scriptMatchData::sm_levels[0] = 1;
    scriptMatchData::sm_levelNames[0] = "TEST CAVE";
    if (!scriptMatchData::InitMatch(true)) {
        std::fprintf(stderr, "no level to play\n");
        return 1;
    }
    scriptMatchData::sm_levelData[0] = kShipsTestLevel;
    const std::string me = engine::kServerPlayer.toString();
    scriptMatchData::sm_networkPlayerToString = me;
    const int colors[4] = {0xFF3030, 0x30A0FF, 0x40E040, 0xFFD020};
    for (int k = 0; k < players; ++k)
        scriptMatchData::AddRemotePlayer("PLAYER " + std::to_string(k + 1), "", me, k, 0, 0, 0, 0.0f,
                                         colors[k]);
    if (network.initializeServer(0, scriptGameController::LOCAL_SERVER_PORT) !=
        engine::ConnectionError::None) {
        std::fprintf(stderr, "could not start the local server\n");
        return 1;
    }
    scriptLoadingScreenManager::LoadThrough(e, SceneNames::IN_GAME);
    // The profiles made first, so their defaults do not undo the choice below.
    scriptPlayerProfiles::EnsureInitialised();
    for (int k = 0; k < players; ++k) {
        const bool left = leftHanded.find(char('1' + k)) != std::string::npos;
        scriptPlayerProfiles::sm_handedness[static_cast<size_t>(k)] =
            left ? scriptPlayerProfiles::Handedness::Left : scriptPlayerProfiles::Handedness::Right;
    }
    for (int i = 0; i < frames; ++i) {
        // "turned" turns every display a quarter clockwise without tablet play, to look at it.
        if (split == "turned" && scriptGameController::sm_this)
            for (scriptPlayer* p : scriptGameController::sm_this->m_players)
                if (p)
                    p->m_hudQuarterTurn = scriptPlayer::HUD_TURN_CLOCKWISE;
        if (landed && scriptGameController::sm_this)
            for (scriptPlayer* p : scriptGameController::sm_this->m_players)
                if (scriptRocketShip* ship = p ? p->RocketShip() : nullptr) {
                    // As if it stood on a base's pad from the start.
                    ship->m_landedBaseType = 0;
                    ship->m_landingTimer = ship->m_landingTimeLimit;
                }
        network.poll();
        input.beginFrame();
        e.tick(1.0f / 60.0f);
        renderer.render(e);
    }
    if (scriptGameController::sm_this)
        for (scriptPlayer* p : scriptGameController::sm_this->m_players)
            if (const scriptRocketShip* ship = p ? p->RocketShip() : nullptr)
                std::printf("slot %d landed %d turn %d\n", p->m_localPlayerIndex, ship->m_landed ? 1 : 0,
                            p->m_hudQuarterTurn);
    return renderer.saveScreenshot(argv[1]) ? 0 : 1;
}
