/*
 * Runs a whole match inside one process by joining an in-process network to an engine and
 * advancing both by hand. The start method fills the static match settings, adds the pilots, opens
 * the server and loads the game scene, then steps until the game is on. The accessors for the
 * controller and the slots reach through a static pointer, so use them only after a successful
 * start. Because the settings are static too, keep one match alive at a time.
 */
#pragma once
// A local match on one device, headless, with AI pilots beside one pilot who is either human
// (and does nothing) or flown by the AI too.
#include <chrono>
#include <memory>
#include <string>

#include "../support/match_globals.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"

class AIMatch {
public:
    explicit AIMatch(uint64_t seed = 3)
        : m_transport(m_hub.createTransport()), m_network(*m_transport, config()), m_engine(seed) {
        // Done here and again in the destructor, since static settings outlive the object and
        // could carry over into the next test.
        resetMatchGlobals();
        m_engine.provideService(m_network);
        scenes::registerScenes(m_engine);
    }
    ~AIMatch() { resetMatchGlobals(); }
    AIMatch(const AIMatch&) = delete;
    AIMatch& operator=(const AIMatch&) = delete;

    // Starts the level; false when the match did not begin within 200 frames.
    bool start(const std::string& level, int aiPilots, bool firstPilotIsAI) {
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
        PlayTypeSelectionState::sm_localPlayerCount = 1;
        PlayTypeSelectionState::sm_aiBotsCount = aiPilots;
        *PlayTypeSelectionState::ProfileID(0) = 0;
        *PlayTypeSelectionState::ProfileAI(0) = firstPilotIsAI;
        scriptMatchData::sm_levels[0] = 1;
        scriptMatchData::sm_levelNames[0] = "AI CAVE";
        if (!scriptMatchData::InitMatch(true))
            return false;
        // The level runs until the caller stops: no time limit and no score target.
        scriptMatchData::sm_timeLimitM = 0;
        scriptMatchData::sm_scoreTarget = 0;
        scriptMatchData::sm_levelData[0] = level;
        // All pilots share the server's player id and differ by slot number: 0 for the first, 1 to
        // aiPilots for the others.
        const std::string me = engine::kServerPlayer.toString();
        scriptMatchData::sm_networkPlayerToString = me;
        scriptMatchData::AddRemotePlayer("PILOT", "", me, 0, 0, 0, 0, 0, 0xFF3030);
        for (int k = 1; k <= aiPilots; ++k)
            scriptMatchData::AddRemotePlayer("AI " + std::to_string(k), "", me, k, 0, 0, 0, 0, 0x30A0FF);
        if (m_network.initializeServer(0, scriptGameController::LOCAL_SERVER_PORT) !=
            engine::ConnectionError::None)
            return false;
        scriptLoadingScreenManager::LoadThrough(m_engine, SceneNames::IN_GAME);
        // Gives loading and the match start up to 200 frames, 4 s of game time, and stops at the
        // first one with the game on.
        for (int i = 0; i < 200 && !running(); ++i)
            step();
        return running();
    }
    static bool running() {
        return scriptGameController::sm_this && scriptGameController::sm_this->m_gameIsOn;
    }
    // One frame of one physics step.
    void step(int n = 1) {
        // Game time moves 0.02 s per round, so step(250) plays five seconds however long the
        // machine takes.
        for (int i = 0; i < n; ++i) {
            m_network.poll();
            m_engine.tick(0.02f);
        }
    }
    scriptGameController& controller() { return *scriptGameController::sm_this; }
    // An index outside the player list throws; a negative k turns into a huge one and throws as
    // well.
    scriptPlayer& slot(int k) { return *controller().m_players.at(static_cast<size_t>(k)); }
    engine::Engine& engine() { return m_engine; }

private:
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        // Stands still at zero, like the hub's clock, so real time does not enter through either.
        c.clock = [] { return 0.0; };
        return c;
    }
    // The order of these members matters: the transport comes from the hub, the network uses the
    // transport, and the engine is handed the network. Destruction runs in reverse, so each goes
    // before what it depends on.
    engine::InProcessHub m_hub{[] { return 0.0; }};
    std::unique_ptr<engine::InProcessTransport> m_transport;
    engine::Network m_network;
    engine::Engine m_engine;
};
