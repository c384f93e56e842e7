// Plays the small test cave as a local match headless and saves a frame:
//   ships_match_shot OUT.png [frames] [local players 1..4] [thrust: 0 or 1]
// With thrust on, every pilot holds thrust and left for the whole run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "match_level.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [frames] [players] [thrust]\n", argv[0]);
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 120;
    const int players = argc > 3 ? std::atoi(argv[3]) : 4;
    const bool thrust = argc > 4 && std::atoi(argv[4]) != 0;
    if (players < 1 || players > 4) {
        std::fprintf(stderr, "players must be 1..4\n");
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
    e.provideService(renderer);
    e.provideService(network);
    scenes::registerScenes(e);

    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    PlayTypeSelectionState::sm_localPlayerCount = players;
    PlayTypeSelectionState::sm_aiBotsCount = 0;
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
    bool typesPicked = false;
    for (int i = 0; i < frames; ++i) {
        // Each pilot swaps to another ship type once the ships are there, so all four show.
        if (scriptGameController* c = scriptGameController::sm_this; c && !typesPicked && c->m_gameIsOn) {
            typesPicked = true;
            for (scriptPlayer* p : c->m_players)
                if (p && p->RocketShip())
                    c->ROVOD_RecreateRocketShip(*p, p->m_rocketShipType, p->m_localPlayerIndex % 4);
        }
        if (thrust && scriptGameController::sm_this)
            for (scriptPlayer* p : scriptGameController::sm_this->m_players)
                if (p) {
                    p->m_buttonThrustDown = true;
                    p->m_buttonLeftDown = (i / 30) % 2 == 0;
                }
        network.poll();
        e.tick(1.0f / 60.0f);
        renderer.render(e);
    }
    // Where everyone ended up, for reading alongside the picture.
    if (scriptGameController::sm_this)
        for (scriptPlayer* p : scriptGameController::sm_this->m_players)
            if (p && p->m_camera) {
                const engine::Vec3 c = p->m_camera->transform().position();
                const engine::Camera* cam = p->m_camera->getComponent<engine::Camera>();
                std::printf("slot %d camera (%.0f, %.0f) size %.0f turn %.0f view (%.2f %.2f %.2f %.2f)",
                            p->m_localPlayerIndex, c.x, c.y, cam->orthographicSize(),
                            p->m_camera->transform().rotation(), cam->viewport().x, cam->viewport().y,
                            cam->viewport().w, cam->viewport().h);
                if (const scriptRocketShip* ship = p->RocketShip()) {
                    const engine::Vec3 s = ship->Position();
                    std::printf(" ship (%.0f, %.0f) health %.1f fuel %.1f", s.x, s.y, ship->m_health,
                                ship->m_fuel);
                }
                std::printf("\n");
            }
    return renderer.saveScreenshot(argv[1]) ? 0 : 1;
}
