#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/quick_start.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/http/http_client.h"
#include "engine/input/input.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/platform/platform.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "players/script_save_game_manager.h"
#include "scenes/register_scenes.h"
#include "screens/scene_names.h"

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
        : platform({.headless = o.headless}),
          renderer(renderSettings(o)),
          audio({.forceNull = o.headless}),
          netHub(steadySeconds),
          transport(netHub.createTransport()),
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
        return rs;
    }

    engine::Platform platform;
    engine::Renderer renderer;
    engine::AudioDevice audio;
    engine::Device device;
    engine::HttpClient http;
    engine::Input input;
    engine::PreferenceStore preferences;
    // A local match is a server with no connections; network play swaps in a socket transport.
    engine::InProcessHub netHub;
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    engine::Engine engine;
};

GameApp::GameApp(const AppOptions& options)
    : m_options(options), m_services(std::make_unique<Services>(options)) {
    Services& s = *m_services;
    // Saved settings: a damaged file is set aside (the store says so on stderr) and the game
    // goes on with defaults.
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::defaultDataDirectory() : std::filesystem::path(options.dataDir);
    s.preferences.open(engine::preferencesFile(dataDir));

    s.input.setScreenSize(s.renderer.width(), s.renderer.height());
    s.engine.provideService(s.renderer);
    s.engine.provideService(s.audio);
    s.engine.provideService(s.device);
    s.engine.provideService(s.http);
    s.engine.provideService(s.input);
    s.engine.provideService(s.preferences);
    s.engine.provideService(s.network);
    engine::connectQuitToEngine(s.device, s.engine);

    scenes::registerScenes(s.engine);
    // The saved settings and records, loaded once at start (the splash screen's job once it exists).
    s.engine.createObject("saveGameManager").addComponent<scriptSaveGameManager>();
    scriptSaveGameManager::ROVOD_LoadGame(s.engine);
    scriptSaveGameManager::ROVOD_UpdateResolution();
}

GameApp::~GameApp() = default;

int GameApp::run(const volatile int& stopSignal) {
    Services& s = *m_services;
    if (!m_options.scene.empty()) {
        if (!s.engine.loadScene(m_options.scene))
            return 2;  // the engine names the unknown scene
    } else if (m_options.uiDemo) {
        s.engine.loadScene(scenes::kUiDemoScene);
    } else if (m_options.localMatchLevels.empty()) {
        s.engine.loadScene(SceneNames::FIRST);
    } else if (std::string error; !startLocalMatch(m_options, s.engine, s.network, error)) {
        std::fprintf(stderr, "cavewing: %s\n", error.c_str());
        return 2;
    }
    // Headless runs go as fast as they can with a fixed frame length, so they repeat exactly;
    // otherwise frames follow the wall clock.
    if (!m_options.headless)
        s.device.setTargetFrameRate(60);
    for (long long frame = 0; !stopSignal && !s.engine.quitRequested(); ++frame) {
        if (m_options.frames && frame >= *m_options.frames)
            break;
        if (!s.platform.pumpEvents(s.input))
            break;
        s.http.poll();
        s.network.poll();
        s.engine.tick(kFrameSeconds);
        s.renderer.render(s.engine);
        s.renderer.present();
        if (!m_options.headless)
            s.device.frameLimiter().sleepToHoldRate();
    }
    if (!m_options.screenshot.empty() && !s.renderer.saveScreenshot(m_options.screenshot))
        return 1;
    return 0;
}

}  // namespace app
