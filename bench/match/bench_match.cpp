// Frames of a running match as the game runs it (GameApp, headless, nothing drawn): four
// ships on the largest built-in level, three of them flown by the AI and one by a pilot who
// holds thrust and weaves, with an explosion among the ships twice a second. Reported per
// frame: the wall time of the frame without drawing; and as counters the physics step
// (every component's step and the physics world) and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "app/game_app.h"
#include "core/script_game_controller.h"
#include "core/script_level_data.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_system.h"
#include "ships/script_rocket_ship.h"

namespace {

using Clock = std::chrono::steady_clock;

struct StepTimes {
    Clock::time_point start;
    double totalS = 0.0;
    long long steps = 0;
    bool measuring = false;
};

// Lives across scene loads and was made before the match, so its step comes first.
class StepStart : public engine::Component {
public:
    StepTimes* m_times = nullptr;

protected:
    void fixedUpdate() override { m_times->start = Clock::now(); }
};

// Added after the match scene's own systems (the physics world), so it runs last in a step.
class StepEnd : public engine::SceneSystem {
public:
    explicit StepEnd(StepTimes& times) : m_times(times) {}
    void fixedStep(float) override {
        if (!m_times.measuring)
            return;
        m_times.totalS += std::chrono::duration<double>(Clock::now() - m_times.start).count();
        ++m_times.steps;
    }

private:
    StepTimes& m_times;
};

// The built-in level with the most content (the longest level string); the quick start
// cave stands in while none is there.
int largestLevel() {
    int best = 1;
    size_t bestSize = 0;
    for (int id = LevelIds::LEVEL_BUILT_IN_FIRST; id <= LevelIds::LEVEL_BUILT_IN_LAST; ++id)
        if (const auto level = scriptLevelData::GetLevelString(id); level && level->size() > bestSize) {
            best = id;
            bestSize = level->size();
        }
    return best;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_MatchFrame(benchmark::State& state) {
    app::AppOptions o;
    o.headless = true;
    o.levels = {largestLevel()};
    o.aiPilots = 3;
    o.timeLimitM = 0;  // the level never ends while it is measured
    o.scoreTarget = 0;
    o.frames = std::numeric_limits<long long>::max();  // the benchmark decides when to stop
    o.seed = 5;
    o.dataDir = "/tmp/cavewing-bench-match";
    app::GameApp game(o);
    StepTimes times;
    engine::GameObject& starter = game.engine().createObject("BenchStepStart");
    game.engine().dontDestroyOnLoad(starter);
    starter.addComponent<StepStart>().m_times = &times;
    std::string error;
    if (!game.begin(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Into the level, past the begin caption, so the ships fly and the navigation grid is built.
    for (int i = 0; i < 600 && game.frame(); ++i) {
    }
    scriptGameController* controller = scriptGameController::sm_this;
    if (!controller || !controller->m_gameIsOn) {
        state.SkipWithError("the match did not start");
        return;
    }
    game.engine().addSceneSystem<StepEnd>(times);
    times.measuring = true;

    long long frame = 0;
    for (auto _ : state) {
        if (scriptPlayer* human = controller->m_players.empty() ? nullptr : controller->m_players[0]) {
            human->m_buttonThrustDown = (frame / 20) % 3 != 0;
            human->m_buttonLeftDown = (frame / 45) % 2 == 0;
            human->m_buttonRightDown = !human->m_buttonLeftDown;
            human->m_buttonFire1Down = frame % 4 == 0;
        }
        if (frame % 30 == 0 && !scriptRocketShip::sm_instances.empty()) {
            const auto& ships = scriptRocketShip::sm_instances;
            if (const scriptRocketShip* ship = ships[static_cast<size_t>(frame / 30) % ships.size()]) {
                const engine::Vec3 at = ship->Position();
                controller->SendExplosion(-100, at.x + 60.0f, at.y - 60.0f, 90.0f, true, -1);
            }
        }
        game.frame();
        ++frame;
    }
    times.measuring = false;
    state.counters["physics_step_ms"] = times.steps ? times.totalS * 1000.0 / double(times.steps) : 0.0;
    state.counters["physics_steps"] = double(times.steps);
    state.counters["peak_memory_MB"] = peakMegabytes();
    // That the frames were a fight: ships lost while measured (kills and crashes).
    int losses = 0;
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList())
        losses += p.m_deaths + p.m_suicides;
    state.counters["ships_lost"] = double(losses);
    state.SetLabel("level " + std::to_string(o.levels.front()));
}

BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
