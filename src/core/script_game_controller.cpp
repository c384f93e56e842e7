/*
 * Runs one level of a match from loading to leaving. awake registers the network calls and lets
 * waiting messages in, start reports this device as ready, and once every client has reported, the
 * server's RPCLoadLevel leads to ROVOD_LevelInit on each device. That sets m_gameIsOn, without
 * which fixedUpdate and lateUpdate do nothing. The server alone applies the rules and ends a level
 * in two calls: RPCMatchEnded starts the end caption, and RPCMatchEndedAction, sent when the end
 * timer runs out, leaves for the next level or the results.
 */
#include "core/script_game_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/script_misc.h"
#include "core/match_recorder.h"
#include "core/network_body_sync.h"
#include "core/rpc_args.h"
#include "core/script_level_data.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "engine/net/network_events.h"
#include "engine/physics_scene/physics_scene.h"
#include "players/script_player_profiles.h"
#include "presentation/script_background_manager.h"
#include "presentation/script_bgm_manager.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "screens/wait_screen_state.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_polygon_manager.h"

namespace {

using rpc_args::arg;
using rpc_args::dropMalformed;

// A call that claims to speak for another device, or a server's call from a client.
void refused(const char* call, const engine::RpcInfo& info) {
    scriptMisc::DebugLog(std::string("scriptGameController: ") + call + " from player " +
                         info.sender.toString() + " refused");
}

void setCaptionStrength(engine::GameObject* caption, float strength) {
    if (!caption)
        return;
    scriptMisc::SetUIElementAlpha(caption, strength);
}

}  // namespace

// ---------------------------------------------------------------- helpers

engine::Network* scriptGameController::net() const {
    // May be null when no network service is provided; isServer and isClient are then both false.
    return engine().service<engine::Network>();
}
bool scriptGameController::isServer() const {
    const engine::Network* n = net();
    return n && n->isServer();
}
bool scriptGameController::isClient() const {
    const engine::Network* n = net();
    return n && n->isClient();
}
std::string scriptGameController::myPlayerId() const {
    const engine::Network* n = net();
    // Without a network this device goes by the server's ID.
    return n ? n->player().toString() : engine::kServerPlayer.toString();
}
engine::NetworkView* scriptGameController::view() const {
    return networkView();
}
MatchRecorder* scriptGameController::recorder() const {
    // A test play is never recorded. Callers must check for null, which is also the result when no
    // recorder service exists.
    return m_testMode ? nullptr : engine().service<MatchRecorder>();
}

int scriptGameController::localPlayerCount() const {
    return std::clamp(PlayTypeSelectionState::sm_localPlayerCount, 1, PlayTypeSelectionState::LOCAL_SLOTS);
}

// ---------------------------------------------------------------- creation and start

void scriptGameController::awake() {
    // Leaving a level sets this flag, so the next controller has to clear it.
    sm_disabled = false;
    if (scriptMatchData::sm_level == 0)
        sm_lastLevelEnded = false;  // a new match
    sm_this = this;
    sm_aiBotsN = 0;
    scriptPlayerProfiles::ResetUsageTimes();
    for (size_t k = 0; k < m_players.size(); ++k) {
        scriptPlayer* player = m_players[k];
        if (!player)
            continue;
        const int index = static_cast<int>(k);
        player->m_localPlayerIndex = index;
        player->m_usedPlayerProfileID = PlayTypeSelectionState::GetProfileIndexForLocalPlayer(index);
        // The profile index decides who flies: a negative one is never a bot, 0 to 9 follows the
        // choice made on the selection screen, and 10 or more is always a bot.
        const int profile = player->m_usedPlayerProfileID;
        if (profile < 0) {
            player->m_ai = false;
        } else if (profile < 10) {
            player->m_ai = PlayTypeSelectionState::IsLocalPlayerAIControlled(index);
        } else {
            player->m_ai = true;
        }
        if (player->m_ai)
            ++sm_aiBotsN;
    }
    registerCalls();
    registerObjectCalls();
    registerTerrainCalls();
    registerFireCalls();
    engine().provideService<MatchCalls>(*this);
    if (engine::Network* n = net()) {
        n->addEventListener(*this);
        // What waited while the scene loaded (the level's start, other devices' objects) is
        // delivered now that the controller takes calls.
        n->setMessageQueueRunning(true);
        n->setSendRate(NetworkBodySync::SEND_RATE);
        // Explosions cut the terrain; cuts in another order leave other terrain, so every
        // device runs every call "to all" in the one order the server relays them.
        n->setServerOrdersCalls(true);
        if (n->isServer()) {
            // The handlers in registerCalls make the same IsCallAllowed test again on receipt, so
            // it also holds on clients, which set no filter.
            n->setRpcFilter([](engine::NetworkPlayer sender, std::string_view name,
                               const engine::NetArgs& args) { return IsCallAllowed(name, args, sender); });
            n->setStateInterest(&StateGapFor);
        }
    }
    addMessageHandler(engine::net_events::kPlayerDisconnected, [this](const engine::MessageArg& a) {
        if (const int* player = std::get_if<int>(&a))
            onPlayerDisconnected(*player);
    });
    // The connection is already gone, so the exit is told not to disconnect.
    addMessageHandler(engine::net_events::kDisconnectedFromServer,
                      [this](const engine::MessageArg&) { ROVOD_HardExitPressed(false); });
    addMessageHandler(engine::net_events::kServerInitialized, [this](const engine::MessageArg&) {
        if (m_testMode)
            runTestLevelCheck();
    });
}

void scriptGameController::start() {
    const int locals = localPlayerCount();
    for (int k = 0; k < locals && k < static_cast<int>(m_players.size()); ++k)
        if (m_players[static_cast<size_t>(k)])
            setUpCaptions(*m_players[static_cast<size_t>(k)]);
    // A level that is already running must not be covered again. lateUpdate takes the covers away
    // on its third pass with the level on.
    if (!m_gameIsOn)
        for (engine::GameObject* cover : m_loadingScreens)
            if (cover)
                cover->setActive(true);
    if (m_clearCamera)
        m_clearCamera->setActive(locals == 3);
    ROVOD_InitializeLocalPlayersGUI();

    sm_timeSinceLevelLoadS = 0.0f;
    // A recorded match gets its level from the playback, not from a server.
    if (sm_playback)
        return;
    if (m_testMode) {
        // The test play runs on a local server of its own; the level loads once it is up.
        if (isServer())
            runTestLevelCheck();
        else if (engine::Network* n = net())
            n->initializeServer(0, LOCAL_SERVER_PORT);
        return;
    }
    engine::NetworkView* v = view();
    if (!v)
        return;
    const std::string me = myPlayerId();
    // A client reports to the server. A server reports itself only when nobody is connected;
    // checkEveryoneReady then has no one to wait for and starts the level. With clients connected,
    // it is their reports that start it.
    if (isClient()) {
        v->rpc("RPCAClientIsReady", engine::RpcMode::Server, me);
    } else if (isServer() && net()->connections().empty() && sm_testLevel.empty()) {
        v->rpc("RPCAClientIsReady", engine::RpcMode::All, me);
    }
}

// Each handler works in the same order: the arguments are fetched by type and a missing or
// mistyped one drops the call, then IsCallAllowed checks the sender, and only then does the method
// run. A new call needs both checks, and its argument types must be exactly those its sender
// passes.
void scriptGameController::registerCalls() {
    registerRpc("RPCAClientIsReady", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* id = arg<std::string>(a, 0);
        if (!id)
            return dropMalformed("RPCAClientIsReady");
        if (!IsCallAllowed("RPCAClientIsReady", a, info.sender))
            return refused("RPCAClientIsReady", info);
        RPCAClientIsReady(*id, info.sender);
    });
    registerRpc("RPCLoadLevel", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* n = arg<int32_t>(a, 0);
        if (!n)
            return dropMalformed("RPCLoadLevel");
        if (!IsCallAllowed("RPCLoadLevel", a, info.sender))
            return refused("RPCLoadLevel", info);
        RPCLoadLevel(*n);
    });
    registerRpc("RPCFloatToOthers", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* id = arg<std::string>(a, 0);
        const auto* f = arg<float>(a, 1);
        if (!id || !f)
            return dropMalformed("RPCFloatToOthers");
        if (!IsCallAllowed("RPCFloatToOthers", a, info.sender))
            return refused("RPCFloatToOthers", info);
        RPCFloatToOthers(*id, *f);
    });
    registerRpc("RPCMatchEnded", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* b = arg<bool>(a, 0);
        if (!b)
            return dropMalformed("RPCMatchEnded");
        if (!IsCallAllowed("RPCMatchEnded", a, info.sender))
            return refused("RPCMatchEnded", info);
        RPCMatchEnded(*b);
    });
    registerRpc("RPCMatchEndedAction", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* b = arg<bool>(a, 0);
        if (!b)
            return dropMalformed("RPCMatchEndedAction");
        if (!IsCallAllowed("RPCMatchEndedAction", a, info.sender))
            return refused("RPCMatchEndedAction", info);
        RPCMatchEndedAction(*b);
    });
    registerRpc("RPCAddKill", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* killed = arg<std::string>(a, 0);
        const auto* killedIndex = arg<int32_t>(a, 1);
        const auto* killer = arg<std::string>(a, 2);
        const auto* killerIndex = arg<int32_t>(a, 3);
        if (!killed || !killedIndex || !killer || !killerIndex)
            return dropMalformed("RPCAddKill");
        // A device reports only its own ships' deaths.
        if (!IsCallAllowed("RPCAddKill", a, info.sender))
            return refused("RPCAddKill", info);
        RPCAddKill(*killed, *killedIndex, *killer, *killerIndex);
    });
    // The roster keeps a departed player for the results; nothing to do here.
    registerRpc("RPCLeftGame", [](const engine::NetArgs&, const engine::RpcInfo&) {});
}

// ---------------------------------------------------------------- readiness and loading

void scriptGameController::RPCAClientIsReady(const std::string& clientID, engine::NetworkPlayer sender) {
    if (!isServer())
        return;
    ++m_readyClients;
    // A client only reports for itself: the call's checked sender says who is ready.
    const bool client = sender != engine::kServerPlayer;
    // This must be worked out before the insert below: once the ID is in the set, the client would
    // no longer count as late. A second report from the same client is therefore not late either,
    // and does not send the level again.
    const bool late = client && m_levelLoadSent && m_gameIsOn && !m_readyPlayers.count(sender.id);
    if (client)
        m_readyPlayers.insert(sender.id);
    scriptMisc::DebugLog("scriptGameController: client ready " + clientID);
    if (late) {
        // The level is under way: this client starts it now, with the terrain as it is.
        if (engine::NetworkView* v = view()) {
            // The level goes first, since the terrain pieces sent after it belong to that level.
            v->rpc("RPCLoadLevel", sender, int32_t{scriptMatchData::sm_level});
            SendTerrainPieces(sender);
        }
        return;
    }
    checkEveryoneReady();
}

void scriptGameController::checkEveryoneReady() {
    // The level is sent to everyone only once per controller, however often reports and departures
    // lead here. Clients that come later are served by RPCAClientIsReady.
    if (m_levelLoadSent || !isServer())
        return;
    const engine::Network* n = net();
    // One connected client that has not reported is enough to wait. With clients 1 and 2 connected
    // and only 1 ready, nothing is sent until 2 reports or leaves.
    for (const engine::NetworkPlayer& p : n->connections())
        if (!m_readyPlayers.count(p.id))
            return;
    // With no connections (a local match, or every client gone) the server plays at once.
    m_levelLoadSent = true;
    if (engine::NetworkView* v = view())
        v->rpc("RPCLoadLevel", engine::RpcMode::All, int32_t{scriptMatchData::sm_level});
}

void scriptGameController::onPlayerDisconnected(int player) {
    if (!isServer())
        return;
    if (engine::Network* n = net()) {
        n->removeRpcs(engine::NetworkPlayer{player});
        n->destroyPlayerObjects(engine::NetworkPlayer{player});
    }
    // The leaver cannot send this itself any more, so the server does, with a placeholder for the
    // name and the real ID.
    if (engine::NetworkView* v = view())
        v->rpc("RPCLeftGame", engine::RpcMode::All, std::string("???"),
               engine::NetworkPlayer{player}.toString());
    --m_readyClients;
    m_readyPlayers.erase(player);
    checkEveryoneReady();  // the one who left may have been the last one loading
    // An auto-host whose players have all gone ends the match and hosts anew.
    if (WaitScreenState::sm_aiControlledHost && m_readyClients <= 0)
        ROVOD_HardExitPressed(false);
}

void scriptGameController::RPCLoadLevel(int levelNumber) {
    if (m_gameIsOn)
        return;  // this scene plays its level already
    // Must come before the cast below, which would turn a negative number into a huge index.
    if (!scriptMatchData::IsValidSlot(levelNumber)) {
        scriptMisc::DebugLog("scriptGameController: RPCLoadLevel for no slot " + std::to_string(levelNumber));
        return;
    }
    const size_t slot = static_cast<size_t>(levelNumber);
    ROVOD_LevelInit(scriptMatchData::sm_levels[slot], scriptMatchData::sm_levelData[slot]);
}

// Builds the level in a fixed order: items, polygons, gravity, then ships and cameras for the
// slots this device runs. Level data passed in wins; the shipped level is looked up by ID only
// when that data is empty.
void scriptGameController::ROVOD_LevelInit(int levelID, const std::string& levelData) {
    std::string levelString = levelData;
    if (levelString.empty())
        if (auto shipped = scriptLevelData::GetLevelString(levelID))
            levelString = std::string(*shipped);

    if (m_levelItemTemplates) {
        const LevelLoadResult loaded =
            scriptLevelString::LoadLevelFromString(levelString, *m_levelItemTemplates);
        // A failed load is only logged; the rest of the start still runs and the level counts as
        // on.
        if (!loaded.ok)
            scriptMisc::DebugLog("scriptGameController: level " + std::to_string(levelID) + ": " +
                                 loaded.error);
    }
    scriptPolygonManager::ROVOD_ConvertEditorPolygons(engine());
    // The setting is stored as a positive downward pull, so it is negated for the world's y axis.
    engine::PhysicsScene::of(engine()).world().setGravity({0.0f, -scriptEditorController::sm_gravity});
    for (int k = 0; k < static_cast<int>(m_players.size()); ++k) {
        if (!RunsSlot(k))
            continue;
        scriptPlayer& player = *m_players[static_cast<size_t>(k)];
        // A slot that already has a ship keeps it. The camera is set up after the ship in either
        // case.
        if (!player.RocketShip())
            ROVOD_CreateRocketShip(player, true);
        ROVOD_LevelInitCamera(player);
    }

    if (!m_testMode)
        scriptBGMManager::Override(MusicIds::BGM_JINGLE_MATCH_START);
    // Set once ships and cameras are in place, because fixedUpdate and lateUpdate start working on
    // them as soon as it is true.
    m_gameIsOn = true;
    // The recorder gets the string that was really loaded, including a shipped level's text when
    // no level data was passed in.
    if (MatchRecorder* r = recorder())
        r->LevelStarted(engine(), scriptMatchData::sm_level, levelID, levelString);
}

// ---------------------------------------------------------------- the main loop

void scriptGameController::fixedUpdate() {
    if (!m_gameIsOn)
        return;
    // Stored before anything else, since ROVOD_RunMatchRules takes its time step from here and not
    // from a parameter.
    sm_deltaTime = engine().clock().deltaTime;
    ROVOD_RunMatchRules();
    if (!m_initialized)
        ROVOD_Initialize();
    for (int k = 0; k < static_cast<int>(m_players.size()); ++k) {
        if (!RunsSlot(k))
            continue;
        scriptPlayer& player = *m_players[static_cast<size_t>(k)];
        ROVOD_PlayerPhysicsStep(player, sm_deltaTime);
        if (!player.m_ai)
            ROVOD_RunZoomButtons(player);
    }
    // Comes after every slot has had its step, so the recorder sees the finished state.
    if (MatchRecorder* r = recorder())
        r->Stepped(engine());
}

void scriptGameController::ROVOD_Initialize() {
    m_initialized = true;
    if (!m_testMode && !isClient())
        runTestLevelCheck();
}

void scriptGameController::runTestLevelCheck() {
    if (sm_testLevel.empty())
        return;
    // A copy is needed because the original is cleared before loading. Clearing it first also
    // means the level is used once: a second call finds nothing and returns.
    const std::string level = sm_testLevel;
    scriptEditorController::sm_levelBackup = level;
    sm_testLevel.clear();
    ROVOD_LevelInit(0, level);
}

void scriptGameController::ROVOD_RunMatchRules() {
    const int locals = localPlayerCount();
    // A test play has no clock, no rules and no end. Holding both timers at 0 also keeps the start
    // and end captions out.
    if (m_testMode) {
        m_matchTimerStart = 0.0f;
        m_matchTimerEnd = 0.0f;
        return;
    }
    // Every device advances its own clock, and clients are set to the server's value about every
    // two seconds through RPCFloatToOthers. sm_timeS is the copy the time caption reads.
    sm_timeSinceLevelLoadS += sm_deltaTime;
    scriptMatchData::sm_timeS = sm_timeSinceLevelLoadS;
    LoseALandPieceForTrying();
    scriptMatchData::sm_totalPlayTimeS += sm_deltaTime;

    if (isServer()) {
        m_serverTimeSendTimer -= sm_deltaTime;
        if (m_serverTimeSendTimer <= 0.0f) {
            m_serverTimeSendTimer = 2.0f;
            SendFloatToOthers("timeSinceLevelLoad", sm_timeSinceLevelLoadS);
        }
        m_terrainCheckTimer -= sm_deltaTime;
        if (m_terrainCheckTimer <= 0.0f) {
            m_terrainCheckTimer = TERRAIN_CHECK_INTERVAL_S;
            SendTerrainCheck();
        }
        // m_matchEnded lets this run once per level. MoveToNextLevel already advances the server's
        // match data here, so its answer is kept for the SendMatchEndedAction that follows when
        // the end timer runs out.
        if (!m_matchEnded && scriptMatchData::EnforceRules()) {
            m_matchEnded = true;
            m_matchEndedGoToNextLevel = scriptMatchData::MoveToNextLevel();
            SendMatchEnded(m_matchEndedGoToNextLevel);
        }
    }
    if (m_matchTimerStart > 0.0f)
        m_matchTimerStart -= sm_deltaTime;
    if (m_matchEnded) {
        m_matchTimerStart = 0.0f;
        // Once the timer has reached 0 this block is not entered again, so the last check and the
        // action below are sent only once.
        if (m_matchTimerEnd > 0.0f) {
            // Comparing the values before and after the step finds the single step that crosses
            // TERRAIN_LAST_REPAIR_S, whatever the step's length.
            const float before = m_matchTimerEnd;
            m_matchTimerEnd -= sm_deltaTime;
            // A last check while a client that differs can still take the server's pieces.
            if (isServer() && before > TERRAIN_LAST_REPAIR_S && m_matchTimerEnd <= TERRAIN_LAST_REPAIR_S &&
                m_matchTimerEnd > 0.0f)
                SendTerrainCheck();
            if (m_matchTimerEnd <= 0.0f && isServer()) {
                // The terrain as the level ends, for every client to compare with its own.
                SendTerrainCheck();
                // Must go out after the terrain check, because its handler leaves the level and
                // may stop the message queue.
                SendMatchEndedAction(m_matchEndedGoToNextLevel);
            }
        }
    }
    for (int k = 0; k < locals && k < static_cast<int>(m_players.size()); ++k)
        if (m_players[static_cast<size_t>(k)])
            refreshCaptions(*m_players[static_cast<size_t>(k)]);
}

void scriptGameController::lateUpdate() {
    if (!m_gameIsOn)
        return;
    const float dt = engine().clock().deltaTime;
    for (int k = 0; k < static_cast<int>(m_players.size()); ++k)
        if (RunsSlot(k))
            ROVOD_PlayerAfterFrame(*m_players[static_cast<size_t>(k)], dt);
    // The counter moves only while the level is on, and the exact match makes this happen once.
    // Until then the covers hide the level's first frames.
    if (++m_loadingScreenFrames == 3) {
        for (engine::GameObject* cover : m_loadingScreens)
            if (cover && cover->activeSelf())
                cover->setActive(false);
        scriptBackgroundManager::RepositionAll();
    }
}

void scriptGameController::onDisable() {
    sm_disabled = true;
}

void scriptGameController::onDestroy() {
    sm_disabled = true;
    engine().withdrawService<MatchCalls>(*this);
    // Only clears the pointer if it is still this controller's, so a newer controller that has
    // already taken it over is not lost.
    if (sm_this == this)
        sm_this = nullptr;
}

// ---------------------------------------------------------------- level end

void scriptGameController::SendFloatToOthers(const std::string& dataID, float f) {
    // Goes to the others only, since the server's own clock is the source.
    if (engine::NetworkView* v = view())
        v->rpc("RPCFloatToOthers", engine::RpcMode::Others, dataID, f);
}

void scriptGameController::SendMatchEnded(bool goToNextLevel) {
    if (engine::NetworkView* v = view())
        v->rpc("RPCMatchEnded", engine::RpcMode::All, goToNextLevel);
}

void scriptGameController::SendMatchEndedAction(bool goToNextLevel) {
    if (engine::NetworkView* v = view())
        v->rpc("RPCMatchEndedAction", engine::RpcMode::All, goToNextLevel);
}

void scriptGameController::SendAddKill(const std::string& killed, int killedLocalIndex,
                                       const std::string& killer, int killerLocalIndex) {
    // Order and types must match what the handler in registerCalls reads: string, int32_t, string,
    // int32_t. Anything else is dropped there as malformed.
    if (engine::NetworkView* v = view())
        v->rpc("RPCAddKill", engine::RpcMode::All, killed, int32_t{killedLocalIndex}, killer,
               int32_t{killerLocalIndex});
}

// An ID that is not known here is ignored. The new time reaches sm_timeS, and so the caption, on
// the next fixed step.
void scriptGameController::RPCFloatToOthers(const std::string& dataID, float f) {
    if (dataID == "timeSinceLevelLoad")
        sm_timeSinceLevelLoadS = f;
}

void scriptGameController::RPCMatchEnded(bool goToNextLevel) {
    if (MatchRecorder* r = recorder(); r && !m_matchEnded)
        r->LevelEnded(goToNextLevel);
    // On a client this is what starts the end timer in ROVOD_RunMatchRules; on the server it is
    // already set.
    m_matchEnded = true;
    scriptBGMManager::Override(MusicIds::BGM_JINGLE_MATCH_END);
}

void scriptGameController::RPCMatchEndedAction(bool goToNextLevel) {
    // Has to come before sm_disabled is set below, as that flag is the condition.
    if (MatchRecorder* r = recorder(); r && !sm_disabled)
        r->LevelLeft(goToNextLevel);
    // Set before the exit below, so that a match which ended by its rules is not also reported to
    // the recorder as stopped.
    sm_disabled = true;
    scriptMatchData::AccumulateStatistics();
    if (!goToNextLevel) {
        sm_lastLevelEnded = true;
        ROVOD_HardExitPressed(false);
        return;
    }
    // Only clients advance here. The server did so when the rules ended the level, and a second
    // move would skip a level.
    if (isClient())
        scriptMatchData::MoveToNextLevel();
    // Calls for the next level (its start, the server's level objects) wait until its
    // controller is there to take them.
    if (engine::Network* n = net(); n && (n->isServer() || n->isClient()))
        n->setMessageQueueRunning(false);
    scriptLoadingScreenManager::LoadThrough(engine(), SceneNames::IN_GAME);
}

// Reached from several places: a lost connection, an auto-host left empty and the end of the
// match. Only the first call counts, and the flag is set before disconnecting so that an event
// caused by that cannot start a second exit.
void scriptGameController::ROVOD_HardExitPressed(bool disconnect) {
    if (m_hardExitPressed)
        return;
    m_hardExitPressed = true;
    if (MatchRecorder* r = recorder(); r && !sm_disabled)
        r->MatchStopped();
    sm_disabled = true;
    if (disconnect)
        if (engine::Network* n = net())
            n->disconnect();
    scriptLoadingScreenManager::LoadThrough(engine(),
                                            m_testMode ? SceneNames::EDITOR : SceneNames::RESULTS_SCREEN);
}

// ---------------------------------------------------------------- scoring

void scriptGameController::RPCAddKill(const std::string& killed, int killedLocalIndex,
                                      const std::string& killer, int killerLocalIndex) {
    // Told before the roster is searched, so a kill by someone not in it is recorded too.
    if (MatchRecorder* r = recorder())
        r->Kill(killed, killedLocalIndex, killer, killerLocalIndex);
    // Without a roster entry for the killer nothing is scored, and the victim's death is not
    // counted either.
    scriptRemotePlayer* killerEntry = scriptMatchData::GetPlayerWithID(killer, killerLocalIndex);
    if (!killerEntry)
        return;
    scriptRemotePlayer* killedEntry = scriptMatchData::GetPlayerWithID(killed, killedLocalIndex);
    // Where the victim died: its ship's position, once ships exist for the pilots.

    const std::string killerName = killerEntry->GetColorCodedName();
    // Both the device and the slot must match, because pilots on one device share its ID: slot 0
    // shooting slot 1 of the same device is a kill. A suicide costs a point and raises m_suicides,
    // but not m_deaths.
    if (killer == killed && killerLocalIndex == killedLocalIndex) {
        killerEntry->m_suicides += 1;
        killerEntry->m_score -= 1;
        if (killedEntry)
            killedEntry->m_lastKilledByWithColor = scriptMisc::ColorCodeString("-1 ", 0xFF0000) + killerName;
    } else {
        // A victim missing from the roster still gives its killer the kill.
        killerEntry->m_score += 1;
        killerEntry->m_kills += 1;
        if (killedEntry) {
            killedEntry->m_lastKilledByWithColor = scriptMisc::ColorCodeString("+1 ", 0x00FF00) + killerName;
            killedEntry->m_deaths += 1;
        }
    }
    scriptMatchData::SortPlayers();
}

// ---------------------------------------------------------------- captions

float scriptGameController::BeginCaptionStrength() const {
    // Full while more than a second is left, then fading with the timer: 0.25 s left gives a
    // strength of 0.25.
    return std::min(1.0f, m_matchTimerStart);
}

float scriptGameController::EndCaptionStrength() const {
    // Nothing until the match has ended, then full until the last tenth of a second: 0.05 s left
    // gives 0.5.
    return m_matchEnded ? std::min(1.0f, m_matchTimerEnd / 0.1f) : 0.0f;
}

std::string scriptGameController::TimeLeftText(float timeLimitM, float levelTimeS) {
    // Never below zero once the limit has passed. A limit of 5 minutes with 183.4 s played leaves
    // 116.6 s, cut to 116 and shown as "TIME 01:56".
    const float t = std::max(0.0f, timeLimitM * 60.0f - levelTimeS);
    const int whole = static_cast<int>(t);
    char text[32];
    std::snprintf(text, sizeof text, "TIME %02d:%02d", whole / 60, whole % 60);
    return text;
}

std::string scriptGameController::LevelCaptionText() const {
    // Counts from 0, so 1 with three valid levels reads "LEVEL 2 of 3". It is separate from
    // sm_level, the slot the name is taken from.
    const int r = scriptMatchData::sm_runningLevelNumber;
    const int slots = scriptMatchData::GetValidMatchLevelCount();
    std::string name;
    // Guards the index into the names; with an invalid slot the caption shows empty quotes.
    if (scriptMatchData::IsValidSlot(scriptMatchData::sm_level))
        name = scriptLevelData::GetCleanLevelName(
            scriptMatchData::sm_levelNames[static_cast<size_t>(scriptMatchData::sm_level)], true);
    return "LEVEL " + std::to_string(r + 1) + " of " + std::to_string(slots) + " - \"" + name + "\"";
}

void scriptGameController::setUpCaptions(scriptPlayer& p) {
    // Comes first because the caption objects are read straight after it.
    p.ROVOD_FindCaptions();
    const int r = scriptMatchData::sm_runningLevelNumber;
    engine::GameObject* rounds[3] = {p.m_spriteRound1, p.m_spriteRound2, p.m_spriteRound3};
    // There are three round captions, so from the third level on the last one is used again: both
    // r = 2 and r = 5 pick m_spriteRound3.
    p.m_spriteBegins = rounds[std::clamp(r, 0, 2)];
    for (engine::GameObject* round : rounds)
        if (round && round != p.m_spriteBegins)
            round->setActive(false);
    // With three valid levels, r = 2 is the last, and its end caption says that the match is over
    // instead of the round.
    const bool lastLevel = r >= scriptMatchData::GetValidMatchLevelCount() - 1;
    p.m_spriteEnds = lastLevel ? p.m_spriteMatchOver : p.m_spriteRoundOver;
    engine::GameObject* otherEnd = lastLevel ? p.m_spriteRoundOver : p.m_spriteMatchOver;
    if (otherEnd)
        otherEnd->setActive(false);

    if (p.m_labelLevelAofB) {
        scriptMisc::SetLabelText(p.m_labelLevelAofB, LevelCaptionText());
        if (m_testMode)
            p.m_labelLevelAofB->setActive(false);
    }
    // A target or limit of 0 or less means that the rule is off, and its caption is hidden.
    const bool rules = scriptMatchData::sm_scoreTarget > 0 && !m_testMode;
    const bool time = scriptMatchData::sm_timeLimitM > 0 && !m_testMode;
    if (p.m_matchLabelRules) {
        scriptMisc::SetLabelText(p.m_matchLabelRules,
                                 "SCORE TARGET " + std::to_string(scriptMatchData::sm_scoreTarget));
        p.m_matchLabelRules->setActive(rules);
    }
    if (p.m_matchLabelTimeLeft) {
        p.m_matchLabelTimeLeft->setActive(time);
        if (time && !rules && p.m_matchLabelRules) {
            // Without a score target the clock takes the rules caption's place.
            engine::Vec3 at = p.m_matchLabelTimeLeft->transform().localPosition();
            at.y = p.m_matchLabelRules->transform().localPosition().y;
            p.m_matchLabelTimeLeft->transform().setLocalPosition(at);
        }
    }
    refreshCaptions(p);
}

// Runs on every fixed step of a normal level. In a test play ROVOD_RunMatchRules returns early, so
// it runs only from setUpCaptions, with both strengths at 0.
void scriptGameController::refreshCaptions(scriptPlayer& p) {
    const float begin = m_testMode ? 0.0f : BeginCaptionStrength();
    const float end = m_testMode ? 0.0f : EndCaptionStrength();
    setCaptionStrength(p.m_spriteBegins, begin);
    setCaptionStrength(p.m_labelLevelAofB, m_testMode ? 0.0f : begin);
    setCaptionStrength(p.m_spriteEnds, end);
    // The time and score captions are shown in flight and fully transparent while the ship is
    // landed.
    const float infoAlpha = p.IsLanded() ? 0.0f : 1.0f;
    // setUpCaptions switched the label off when there is no time limit, and then no text is built
    // for it.
    if (p.m_matchLabelTimeLeft && p.m_matchLabelTimeLeft->activeSelf()) {
        scriptMisc::SetLabelText(
            p.m_matchLabelTimeLeft,
            TimeLeftText(static_cast<float>(scriptMatchData::sm_timeLimitM), scriptMatchData::sm_timeS));
        scriptMisc::SetUIElementAlpha(p.m_matchLabelTimeLeft, infoAlpha, false);
    }
    if (p.m_matchLabelRules && p.m_matchLabelRules->activeSelf())
        scriptMisc::SetUIElementAlpha(p.m_matchLabelRules, infoAlpha, false);
}
