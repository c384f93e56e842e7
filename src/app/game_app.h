#pragma once
// The running game: the device services (event pump, input, sound, device, HTTP, saved
// settings), the engine with every scene registered, and the frame loop.
#include <memory>
#include <optional>
#include <string>

#include "app/app_options.h"
#include "app/results_json.h"

namespace engine {
class Engine;
}
namespace replay {
class ReplayPlayback;
}

namespace app {

class GameApp {
public:
    explicit GameApp(const AppOptions& options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Opens what the options ask for: the local match, one scene or the widget demo. False,
    // with the reason, when it cannot.
    bool begin(std::string& error);
    // One drawn frame: events, then --speed game steps of 1/60 s, then drawing (a headless
    // run draws only for its screenshot). False once the game should stop.
    bool frame();
    // begin, then frames until the player quits, a signal arrives, --frames is reached or a
    // headless match ends; then the screenshot, the results summary and the results file.
    // The exit code.
    int run(const volatile int& stopSignal);

    engine::Engine& engine();
    long long framesRun() const { return m_frames; }
    bool matchStarted() const { return m_matchStarted; }
    // The match has reached its results screen.
    bool matchOver() const { return m_matchOver; }
    // The match's results so far, with the terrain hash of the last level played.
    MatchResults results() const;
    // The recorded match being watched (--replay), or null.
    replay::ReplayPlayback* playback();

private:
    struct Services;
    void step();
    void finishMatch();
    void leaveNetwork();
    void setUpRecording();
    bool beginReplay(std::string& error);

    AppOptions m_options;
    std::unique_ptr<Services> m_services;
    long long m_frames = 0;
    bool m_matchStarted = false;
    bool m_matchOver = false;
    // An auto-hosting host: the matches played so far, and the results of the last one.
    int m_matchesPlayed = 0;
    std::optional<MatchResults> m_lastResults;
    // The terrain hash as a level was left, and the scene it was taken in.
    std::string m_terrainHash;
    long long m_hashedScene = -1;
    bool m_recordFailed = false;  // --record could not be written
};

}  // namespace app
