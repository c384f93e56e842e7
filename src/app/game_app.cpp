#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/community_server.h"
#include "app/lan_discovery.h"
#include "app/menu_match_connector.h"
#include "app/network_start.h"
#include "app/quick_start.h"
#include "common/script_misc.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "editor/script_editor_controller.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/http/http_client.h"
#include "engine/input/input.h"
#include "engine/net/connection_tester.h"
#include "engine/net/enet_transport.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/master_server_client.h"
#include "engine/net/network.h"
#include "engine/platform/platform.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "net/script_network_manager.h"
#include "players/script_save_game_manager.h"
#include "presentation/script_bgm_manager.h"
#include "presentation/script_sfx_manager.h"
#include "replay/replay_files.h"
#include "replay/replay_format.h"
#include "replay/replay_playback.h"
#include "replay/replay_recorder.h"
#include "scenes/register_scenes.h"
#include "screens/results_table.h"
#include "screens/scene_names.h"
#include "screens/server_list_status.h"
#include "world/terrain_hash.h"

namespace app {

namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;

uint64_t seedFrom(const AppOptions& options) {
    if (options.seed)
        return *options.seed;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

// Declared in the order they must be made; destroyed in reverse, so the engine (whose
// components use the services) goes first and the event pump (which ends SDL) goes last.
struct GameApp::Services {
    explicit Services(const AppOptions& o)
        : platform({.headless = o.headless, .headlessSound = o.headless && o.sound}),
          renderer(renderSettings(o)),
          // Without the window the game will not run: no sound card is opened either; headless,
          // --sound keeps it (to record what a player would hear).
          audio({.forceNull = (o.headless && !o.sound) || (!o.headless && renderer.headless())}),
          netHub(steadySeconds),
          transport(MakeTransport(o, netHub)),
          network(*transport),
          engine(seedFrom(o)) {}

    static double steadySeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    static engine::RenderSettings renderSettings(const AppOptions& o) {
        engine::RenderSettings rs;
        rs.width = o.width;
        rs.height = o.height;
        rs.headless = o.headless;
        rs.requireWindow = !o.headless;
        rs.softwareRenderer = o.softwareRenderer;
        return rs;
    }

    engine::Platform platform;
    engine::Renderer renderer;
    engine::AudioDevice audio;
    engine::Device device;
    engine::HttpClient http;
    // The community server's match list and connectivity test, for the network manager.
    engine::MasterServerClient masterServer{http};
    engine::ConnectionTester connectionTester;
    engine::Input input;
    engine::PreferenceStore preferences;
    // A local match is a server with no connections; network play swaps in a socket transport.
    engine::InProcessHub netHub;
    std::unique_ptr<engine::Transport> transport;
    engine::Network network;
    // The server-list request's state for the first scene. Nothing asks for the list yet, so
    // it starts settled.
    ServerListStatus serverList;
    engine::Engine engine;
    // Network play chosen in the menus: joins and NAT hosts through the facilitator (before
    // the engine goes: its listener lives there).
    std::unique_ptr<MenuMatchConnector> menuConnector;
    // Network play started from the command line (--host or --join), and why it failed.
    std::unique_ptr<NetworkStart> networkStart;
    std::string networkFailure;
    // Every match played is recorded; a recorded one can be watched instead (--replay).
    std::filesystem::path dataDir;
    std::unique_ptr<replay::ReplayRecorder> recorder;
    replay::ReplayPlayback* playback = nullptr;
};

GameApp::GameApp(const AppOptions& options)
    : m_options(options), m_services(std::make_unique<Services>(options)) {
    Services& s = *m_services;
    // Saved settings: a damaged file is set aside (the store says so on stderr) and the game
    // goes on with defaults.
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::defaultDataDirectory() : std::filesystem::path(options.dataDir);
    s.preferences.open(engine::preferencesFile(dataDir));
    s.dataDir = dataDir;

    s.input.setScreenSize(s.renderer.width(), s.renderer.height());
    s.engine.provideService(s.renderer);
    s.engine.provideService(s.audio);
    s.engine.provideService(s.device);
    s.engine.provideService(s.http);
    s.engine.provideService(s.input);
    s.engine.provideService(s.preferences);
    s.engine.provideService(s.network);
    s.engine.provideService(s.masterServer);
    s.engine.provideService(s.connectionTester);
    engine::connectQuitToEngine(s.device, s.engine);
    // The menus' network play; a command-line start has its own connect step.
    if (!options.startsMatch()) {
        s.menuConnector = std::make_unique<MenuMatchConnector>(
            s.engine, s.network, dynamic_cast<engine::EnetTransport*>(s.transport.get()));
        s.engine.provideService<MatchConnector>(*s.menuConnector);
    }

    s.serverList.settled = true;
    s.engine.provideService(s.serverList);
    scenes::registerScenes(s.engine);
    // The saved settings and records are loaded once: by the splash screen on the way to the
    // menus, here for a match or a single screen.
    s.engine.createObject("saveGameManager").addComponent<scriptSaveGameManager>();
    if (!options.startsAtFirstScene()) {
        scriptSaveGameManager::ROVOD_LoadGame(s.engine);
        scriptSaveGameManager::ROVOD_UpdateResolution();
    } else {
        // The splash loads the settings; the community server is needed before it, for the
        // server list the first scene waits for.
        scriptSaveGameManager::sm_communityServer = s.preferences.getString(
            scriptSaveGameManager::COMMUNITY_SERVER_KEY, scriptSaveGameManager::sm_communityServer);
    }
    PointAtCommunityServer(options, s.masterServer, s.connectionTester);
    if (options.replayFile.empty())
        setUpRecording();
    // The menus and a published match have the network manager; a direct --host or --join
    // needs neither its server list nor its connectivity test.
    // A dedicated server hosts each next match through the host screen, which starts servers
    // through the network manager.
    if (options.startsAtFirstScene() || options.network.publish != MatchDirectory::None ||
        options.network.autoHost) {
        engine::GameObject& manager = s.engine.createObject("networkManager");
        s.engine.dontDestroyOnLoad(manager);
        manager.addComponent<scriptNetworkManager>();
        ProvideLanBroadcasting(s.engine);
        s.serverList.settled = false;  // until the network manager's request has finished
    }
    // The music and sound managers live for the whole run, with the saved volumes.
    scriptBGMManager::Create(s.engine);
    scriptSFXManager::Create(s.engine);
    scriptBGMManager::sm_bgmVolume = options.musicVolume.value_or(scriptSaveGameManager::sm_bgmVolume);
    scriptSFXManager::SetVolume(options.sfxVolume.value_or(scriptSaveGameManager::sm_sfxVolume));
    // The music pauses (and every sound mutes) while the window is in the background.
    s.platform.setFocusHandler([](bool focused) { scriptBGMManager::OnApplicationFocus(focused); });
    if (options.headless && options.sound)
        std::fprintf(stderr, "cavewing: %s; %s\n", s.audio.status().c_str(), s.audio.musicStatus().c_str());
    else if (!options.headless && !s.renderer.headless() && s.audio.isNull())
        std::fprintf(stderr, "cavewing: %s\n", s.audio.status().c_str());  // "silent: ..." and why
}

GameApp::~GameApp() {
    WithdrawLanBroadcasting();  // it calls into this engine
    if (m_services)
        scriptGameController::sm_playback = false;
}

void GameApp::setUpRecording() {
    Services& s = *m_services;
    s.recorder = std::make_unique<replay::ReplayRecorder>(seedFrom(m_options));
    if (m_options.replaysKept) {
        s.preferences.setInt(replay::REPLAYS_KEPT_KEY, *m_options.replaysKept);
        s.preferences.save();
    }
    const int kept = std::clamp(
        static_cast<int>(s.preferences.getInt(replay::REPLAYS_KEPT_KEY, replay::REPLAYS_KEPT_DEFAULT)), 0,
        replay::REPLAYS_KEPT_MAX);
    s.recorder->m_onFinished = [this, kept](const replay::Match& match) {
        Services& services = *m_services;
        std::string error;
        if (!m_options.recordFile.empty() && !replay::WriteFile(m_options.recordFile, match, error)) {
            std::fprintf(stderr, "cavewing: %s\n", error.c_str());
            m_recordFailed = true;
        }
        // Without a data folder (no home) the recent replays have nowhere to go.
        if (!services.dataDir.empty() && replay::SaveRecent(services.dataDir, match, kept, error).empty() &&
            kept > 0)
            std::fprintf(stderr, "cavewing: %s\n", error.c_str());
    };
    s.recorder->m_onKeep = [this](const replay::Match& match, std::string& error) -> std::string {
        if (m_services->dataDir.empty()) {
            error = "there is no data folder to keep the replay in";
            return {};
        }
        return replay::SaveKept(m_services->dataDir, match, error).string();
    };
    s.engine.provideService<MatchRecorder>(*s.recorder);
}

bool GameApp::beginReplay(std::string& error) {
    Services& s = *m_services;
    replay::Match match;
    if (!replay::ReadFile(m_options.replayFile, match, error))
        return false;
    engine::GameObject& holder = s.engine.createObject("replayPlayback");
    s.engine.dontDestroyOnLoad(holder);
    s.playback = &holder.addComponent<replay::ReplayPlayback>(std::move(match));
    s.playback->SetUnlimitedSpeed(m_options.headless);
    return s.playback->Begin(error);
}

replay::ReplayPlayback* GameApp::playback() {
    return m_services->playback;
}

engine::Engine& GameApp::engine() {
    return m_services->engine;
}

bool GameApp::begin(std::string& error) {
    Services& s = *m_services;
    if (!m_options.headless && s.renderer.headless()) {
        error = "cannot open a window: " + s.renderer.openError() + "; --headless runs without one";
        return false;
    }
    if (m_options.headless && !m_options.frames && !m_options.startsMatch()) {
        error = "a headless run of the menus never ends by itself: give --frames, or a match option";
        return false;
    }
    if (!m_options.replayFile.empty()) {
        if (!beginReplay(error))
            return false;
        m_matchStarted = true;
    } else if (m_options.startsAtFirstScene()) {
        s.engine.loadScene(SceneNames::FIRST);
    } else if (!m_options.scene.empty()) {
        if (!m_options.editFile.empty())
            scriptEditorController::sm_levelFile = m_options.editFile;
        if (!s.engine.loadScene(m_options.scene)) {
            error = "there is no scene named " + m_options.scene;
            return false;
        }
    } else if (m_options.uiDemo) {
        s.engine.loadScene(scenes::kUiDemoScene);
    } else if (m_options.network.networkPlay()) {
        scriptGameController::sm_loseLandPieceAtS = static_cast<float>(m_options.network.loseLandPieceAtS);
        s.networkStart = std::make_unique<NetworkStart>(m_options, s.engine, s.network, *s.transport);
        if (!s.networkStart->begin(error))
            return false;
        m_matchStarted = true;
    } else {
        if (!startLocalMatch(m_options, s.engine, s.network, error))
            return false;
        // Headless, nobody would ever stop it.
        if (m_options.headless && !m_options.frames && scriptMatchData::sm_timeLimitM == 0 &&
            scriptMatchData::sm_scoreTarget == 0) {
            error =
                "a match with no time limit and no score target never ends: give --frames, --time-limit "
                "or --score-target";
            return false;
        }
        m_matchStarted = true;
        // A first start names profile 0 at random: keep that name even if this match is left early.
        scriptSaveGameManager::ROVOD_SaveGame(s.engine, false);
    }
    // Headless runs go as fast as they can with a fixed frame length, so they repeat exactly;
    // otherwise frames follow the wall clock.
    // So does a headless run with sound, which must keep pace with what is heard.
    if (!m_options.headless || m_options.sound)
        s.device.setTargetFrameRate(60);
    return true;
}

void GameApp::step() {
    Services& s = *m_services;
    // A level being left still has its terrain until the next scene loads: take its hash then.
    // A client leaves on the host's call, which arrives in the network poll before the tick.
    const auto hashLeftLevel = [&] {
        if (const scriptGameController* c = scriptGameController::sm_this;
            c && c->m_gameIsOn && scriptGameController::sm_disabled &&
            m_hashedScene != s.engine.scenesLoaded()) {
            m_terrainHash = TerrainHashText(TerrainHash(s.engine));
            m_hashedScene = s.engine.scenesLoaded();
        }
    };
    s.network.poll();
    if (s.menuConnector)
        s.menuConnector->step();
    hashLeftLevel();
    if (std::string error; s.networkStart && s.networkFailure.empty() && !s.networkStart->step(error)) {
        std::fprintf(stderr, "cavewing: %s\n", error.c_str());
        s.networkFailure = error;
        // A player at a window who lost the host mid-match stays on the results screen the
        // match went to; a run without one, or a start that failed, stops here.
        if (m_options.headless || !s.networkStart->matchStarted())
            s.engine.requestQuit();
    }
    const long long scenesBefore = s.engine.scenesLoaded();
    s.engine.tick(kFrameSeconds);
    if (s.engine.scenesLoaded() != scenesBefore)
        scriptMisc::DebugLog("scene: " + s.engine.sceneName());
    hashLeftLevel();
    // What the first scene waits for: the network manager's server-list request.
    if (!s.serverList.settled && scriptNetworkManager::sm_mmRequestGot) {
        s.serverList.settled = true;
        s.serverList.answered = scriptNetworkManager::sm_networkInit;
        s.serverList.countryCode = scriptNetworkManager::ROVOD_sm_countryCode;
    }
    // The connectivity verdict for the menus' network label, once the network manager tests.
    if (scriptNetworkManager::sm_this && s.serverList.connectivity != scriptNetworkManager::sm_testMessage)
        s.serverList.connectivity = scriptNetworkManager::sm_testMessage;
    // Over while its results show: playing it again from there starts a new one.
    const bool wasOver = m_matchOver;
    m_matchOver = m_matchStarted && s.engine.sceneName() == SceneNames::RESULTS_SCREEN;
    if (m_matchOver && !wasOver && m_options.network.autoHost) {
        // A server admin follows each match's outcome in one line.
        ++m_matchesPlayed;
        m_lastResults = results();
        std::printf("MATCH %d RESULTS %s\n", m_matchesPlayed,
                    ResultsLineText(m_lastResults->players).c_str());
        std::fflush(stdout);
    }
}

bool GameApp::frame() {
    Services& s = *m_services;
    if (!s.platform.pumpEvents(s.input))
        return false;
    s.http.poll();
    if (replay::ReplayPlayback* p = s.playback) {
        p->HandleKeys(s.input, kFrameSeconds);
        const int ticks = p->TicksThisFrame();
        for (int k = 0; k < ticks && p->WantsTick() && !s.engine.quitRequested(); ++k)
            step();
    } else {
        for (int k = 0; k < m_options.speed && !s.engine.quitRequested(); ++k)
            step();
    }
    ++m_frames;
    if (!m_options.headless) {
        s.renderer.render(s.engine);
        s.renderer.present();
        s.device.frameLimiter().sleepToHoldRate();
    } else if (s.networkStart) {
        s.networkStart->holdFrameRate();  // devices of one match keep one pace
    } else if (m_options.sound) {
        s.device.frameLimiter().sleepToHoldRate();
    }
    return !s.engine.quitRequested();
}

void GameApp::leaveNetwork() {
    Services& s = *m_services;
    if (!scriptNetworkManager::sm_this)
        return;
    // Off the match list before the process goes: the unregistration gets a moment to arrive.
    scriptNetworkManager::ROVOD_Disconnect();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (s.http.pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
        s.http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

MatchResults GameApp::results() const {
    MatchResults r;
    // At its results, but only a match whose last level came to its end has ended: one left
    // early, or whose host went away, stopped.
    r.matchEnded =
        m_matchOver && scriptGameController::sm_lastLevelEnded && m_services->networkFailure.empty();
    r.players = ResultsRows();
    r.terrainHash = m_terrainHash;
    r.terrainRepairs = scriptGameController::sm_terrainRepairs;
    // A run stopped inside a level reports the terrain as it is.
    if (const scriptGameController* c = scriptGameController::sm_this; c && c->m_gameIsOn && !m_matchOver)
        r.terrainHash = TerrainHashText(TerrainHash(m_services->engine));
    return r;
}

void GameApp::finishMatch() {
    const MatchResults r = results();
    std::printf("%s\n%s", r.matchEnded ? "MATCH OVER" : "MATCH STOPPED", ResultsTableText(r.players).c_str());
    std::fflush(stdout);
}

int GameApp::run(const volatile int& stopSignal) {
    Services& s = *m_services;
    if (std::string error; !begin(error)) {
        std::fprintf(stderr, "cavewing: %s\n", error.c_str());
        return 2;
    }
    while (!stopSignal && !s.engine.quitRequested()) {
        if (m_options.frames && m_frames >= *m_options.frames)
            break;
        if (!frame())
            break;
        if (m_options.network.autoHost) {
            // Back in its lobby after the last match asked for.
            if (m_options.network.cycles && m_matchesPlayed >= *m_options.network.cycles &&
                s.engine.sceneName() == SceneNames::WAIT_SCREEN)
                break;
        } else if (m_options.headless && m_matchOver) {
            break;
        }
    }
    // Clients first see the match to its end: leaving the network closes a published server.
    if (s.networkStart && m_matchOver && !m_options.network.autoHost)
        s.networkStart->letClientsLeave(3.0);
    leaveNetwork();
    // A run stopped inside a match keeps what was recorded of it.
    if (s.recorder) {
        s.recorder->Stop();
        if (!m_options.recordFile.empty() && !s.recorder->match()) {
            std::fprintf(stderr, "cavewing: no level was played: nothing recorded in %s\n",
                         m_options.recordFile.c_str());
            m_recordFailed = true;
        }
    }
    int code = s.networkFailure.empty() ? 0 : 3;
    if (m_recordFailed)
        code = 1;
    if (!m_options.screenshot.empty()) {
        if (m_options.headless)
            s.renderer.render(s.engine);
        if (!s.renderer.saveScreenshot(m_options.screenshot))
            code = 1;
    }
    if (m_options.network.autoHost) {
        std::printf("STOPPED IN %s AFTER %d MATCHES\n", s.engine.sceneName().c_str(), m_matchesPlayed);
        std::fflush(stdout);
        if (!m_options.resultsJson.empty() && m_lastResults)
            if (std::string error; !WriteResultsJson(m_options.resultsJson, *m_lastResults, error)) {
                std::fprintf(stderr, "cavewing: %s\n", error.c_str());
                code = 1;
            }
    } else if (m_matchStarted) {
        finishMatch();
        if (!m_options.resultsJson.empty())
            if (std::string error; !WriteResultsJson(m_options.resultsJson, results(), error)) {
                std::fprintf(stderr, "cavewing: %s\n", error.c_str());
                code = 1;
            }
    }
    return code;
}

}  // namespace app
