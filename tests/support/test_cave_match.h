#pragma once
// A local match in the small test cave, run headless, for the screenshot tools: the renderer, an
// in-process network with this device as the server, and an engine with the game's scenes.
// Set any further match options (split, profiles) before start().
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "../ships/match_level.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/render/renderer.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"

class TestCaveMatch {
public:
    // The pilots' colours, slot by slot.
    static constexpr int kColors[4] = {0xFF3030, 0x30A0FF, 0x40E040, 0xFFD020};

    TestCaveMatch()
        : renderer(headless()), hub(steadySeconds), transport(hub.createTransport()), network(*transport) {
        engine.provideService(renderer);
        engine.provideService(network);
        scenes::registerScenes(engine);
    }

    // Makes a match of `players` local pilots (no AI), starts the local server and loads the
    // in-game scene. False, with the reason on stderr, when it cannot.
    bool start(int players) {
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
        PlayTypeSelectionState::sm_localPlayerCount = players;
        PlayTypeSelectionState::sm_aiBotsCount = 0;
        scriptMatchData::sm_levels[0] = 1;
        scriptMatchData::sm_levelNames[0] = "TEST CAVE";
        if (!scriptMatchData::InitMatch(true)) {
            std::fprintf(stderr, "no level to play\n");
            return false;
        }
        scriptMatchData::sm_levelData[0] = kShipsTestLevel;
        scriptMatchData::sm_networkPlayerToString = me;
        for (int k = 0; k < players && k < 4; ++k)
            scriptMatchData::AddRemotePlayer("PLAYER " + std::to_string(k + 1), "", me, k, 0, 0, 0, 0.0f,
                                             kColors[k]);
        if (network.initializeServer(0, scriptGameController::LOCAL_SERVER_PORT) !=
            engine::ConnectionError::None) {
            std::fprintf(stderr, "could not start the local server\n");
            return false;
        }
        scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
        return true;
    }

    // One frame at 60 per second, drawn. Input, when the tool has it, starts its frame after
    // the network has delivered.
    void frame(engine::Input* input = nullptr) {
        network.poll();
        if (input)
            input->beginFrame();
        engine.tick(1.0f / 60.0f);
        renderer.render(engine);
    }

    bool save(const char* path) { return renderer.saveScreenshot(path); }

    const std::string me = engine::kServerPlayer.toString();
    engine::Renderer renderer;
    engine::InProcessHub hub;
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    engine::Engine engine{7};

private:
    static engine::RenderSettings headless() {
        engine::RenderSettings settings;
        settings.headless = true;
        return settings;
    }
    static double steadySeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};
