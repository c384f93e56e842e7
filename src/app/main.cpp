// The game's executable: parses the command line, sets up the engine and runs frames.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <thread>

#include "app/app_options.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"
#include "scenes/register_scenes.h"
#include "scenes/scene_names.h"

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
void onStopSignal(int) {
    g_stopSignal = 1;
}

constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::parseAppOptions(argc, argv);
    if (parsed.exit)
        return parsed.exitCode;
    const app::AppOptions& options = parsed.options;

    scriptMisc::sm_printDebugLog = options.debugLog;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    engine::Engine engine(options.seed.value_or(
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    // Saved settings: a damaged file is set aside (the store says so on stderr) and the game
    // goes on with defaults.
    engine::PreferenceStore preferences;
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::defaultDataDirectory() : std::filesystem::path(options.dataDir);
    preferences.open(engine::preferencesFile(dataDir));
    engine.provideService(preferences);

    scenes::registerScenes(engine);
    engine.loadScene(scenes::kFirstScene);

    if (!options.headless)
        std::fprintf(stderr,
                     "cavewing: this build has no window yet; running without a display (Ctrl+C quits)\n");

    // Headless runs go as fast as they can with a fixed frame length, so they repeat exactly;
    // otherwise frames follow the wall clock.
    const bool realTime = !options.headless;
    auto next = std::chrono::steady_clock::now();
    for (long long frame = 0; !g_stopSignal && !engine.quitRequested(); ++frame) {
        if (options.frames && frame >= *options.frames)
            break;
        engine.tick(kFrameSeconds);
        if (realTime) {
            next += std::chrono::microseconds(static_cast<long long>(kFrameSeconds * 1e6f));
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}
