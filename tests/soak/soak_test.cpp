// Four AI pilots fly every built-in level and the bonus level, in the game as it runs from the
// command line (headless, as fast as it goes): nothing may crash or trip a check, no pilot may
// get stuck, and the memory in use after each match must not creep up from match to match.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "common/identifiers/scene_tags.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "ships/script_rocket_ship.h"

// --- the bytes the program holds, counted by the allocation functions

namespace {
std::atomic<long long> g_liveBytes{0};
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p)
        return;
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

constexpr float kStepS = 1.0f / 60.0f;
// A pilot whose ship stays within this distance of one spot for this long is stuck: the AI
// parks on a base to refuel for a few seconds, never this long.
constexpr float kStuckDistance = 40.0f;
constexpr float kStuckS = 30.0f;
// A ship comes back this long after a death at the latest.
constexpr float kRespawnS = scriptGameController::DEATH_DELAY_S + 1.0f;
// Far outside every level: a ship there fell out of the world.
constexpr float kWorldLimit = 100000.0f;

struct PilotWatch {
    engine::Vec3 anchor;
    float sinceMoved = 0.0f;
    float withoutShip = 0.0f;
    bool seen = false;
};

// Memory in use early in a level and near its end: the level's own content is loaded by the
// first sample, so what comes between is what flying adds and does not give back.
constexpr float kEarlySampleS = 15.0f;
constexpr float kLateSampleS = 55.0f;
constexpr long long kLevelGrowthLimit = 8LL * 1024 * 1024;

struct MatchRun {
    bool over = false;
    long long frames = 0;
    long long liveBytesAtResults = 0;
    long long earlySample = -1;
    bool lateSampled = false;
    bool levelChecked = false;
    std::vector<std::string> problems;
};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / ("cavewing-soak-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // One match of up to three levels, one minute each, flown by the AI alone.
    MatchRun runMatch(const std::vector<int>& levels) {
        app::AppOptions o;
        o.headless = true;
        o.aiOnly = true;
        o.aiPilots = 3;
        o.levels = levels;
        o.timeLimitM = 1;
        o.scoreTarget = 0;  // every level runs its full minute
        o.seed = 11;
        o.dataDir = m_dir.string();
        MatchRun run;
        app::GameApp game(o);
        std::string error;
        if (!game.begin(error)) {
            run.problems.push_back("the match did not start: " + error);
            return run;
        }
        std::vector<PilotWatch> watches(4);
        const long long frameLimit = static_cast<long long>(levels.size()) * 80 * 60;
        const scriptGameController* controller = nullptr;
        while (run.frames < frameLimit && !game.matchOver()) {
            if (!game.frame()) {
                run.problems.push_back("the game quit by itself");
                break;
            }
            ++run.frames;
            const scriptGameController* c = scriptGameController::sm_this;
            if (c != controller) {
                controller = c;
                watches.assign(4, PilotWatch{});
                run.earlySample = -1;
                run.lateSampled = false;
                run.levelChecked = false;
            }
            if (c && c->m_gameIsOn && !run.levelChecked) {
                // A level string that loads into nothing would leave the pilots falling forever.
                run.levelChecked = true;
                std::vector<engine::GameObject*> land;
                game.engine().findObjectsWithTag(SceneTags::TAG_LAND, land);
                if (land.empty())
                    run.problems.push_back("level " + std::to_string(currentLevel()) + " has no terrain");
            }
            if (c && c->m_gameIsOn && !c->m_matchEnded) {
                watchPilots(*c, watches, run);
                sampleMemory(run);
            }
        }
        run.over = game.matchOver();
        run.liveBytesAtResults = g_liveBytes.load();
        return run;
    }

    static void sampleMemory(MatchRun& run) {
        const float t = scriptMatchData::sm_timeS;
        if (run.earlySample < 0 && t >= kEarlySampleS)
            run.earlySample = g_liveBytes.load();
        if (run.earlySample >= 0 && !run.lateSampled && t >= kLateSampleS) {
            run.lateSampled = true;
            const long long growth = g_liveBytes.load() - run.earlySample;
            std::printf("level %d: %+.2f MB in use between %.0f s and %.0f s\n", currentLevel(),
                        double(growth) / 1e6, kEarlySampleS, kLateSampleS);
            if (growth > kLevelGrowthLimit)
                run.problems.push_back("level " + std::to_string(currentLevel()) + " grew by " +
                                       std::to_string(growth) + " bytes while it was flown");
        }
    }

    static int currentLevel() {
        return scriptMatchData::IsValidSlot(scriptMatchData::sm_level)
                   ? scriptMatchData::sm_levels[static_cast<size_t>(scriptMatchData::sm_level)]
                   : 0;
    }

    static void watchPilots(const scriptGameController& c, std::vector<PilotWatch>& watches, MatchRun& run) {
        for (size_t k = 0; k < c.m_players.size() && k < watches.size(); ++k) {
            if (!c.RunsSlot(static_cast<int>(k)))
                continue;
            const scriptPlayer& player = *c.m_players[k];
            PilotWatch& w = watches[k];
            const auto report = [&](const std::string& what) {
                if (run.problems.size() < 20)
                    run.problems.push_back("level " + std::to_string(currentLevel()) + ", pilot " +
                                           std::to_string(k) + ", " +
                                           std::to_string(scriptMatchData::sm_timeS) + " s: " + what);
            };
            const scriptRocketShip* ship = player.RocketShip();
            if (!ship) {
                w.seen = false;
                w.withoutShip += kStepS;
                if (w.withoutShip > kRespawnS && w.withoutShip - kStepS <= kRespawnS)
                    report("no new ship after a death");
                continue;
            }
            w.withoutShip = 0.0f;
            const engine::Vec3 at = ship->Position();
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > kWorldLimit ||
                std::fabs(at.y) > kWorldLimit) {
                report("ship left the world");
                w.seen = false;
                continue;
            }
            if (!w.seen || std::hypot(at.x - w.anchor.x, at.y - w.anchor.y) > kStuckDistance) {
                w.seen = true;
                w.anchor = at;
                w.sinceMoved = 0.0f;
                continue;
            }
            w.sinceMoved += kStepS;
            if (w.sinceMoved > kStuckS && w.sinceMoved - kStepS <= kStuckS)
                report("stuck near (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ")");
        }
    }

    std::filesystem::path m_dir;
};

class SoakMatch : public SoakTest, public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(SoakMatch, FourAiPilotsFlyWithoutGettingStuckOrGrowing) {
    const MatchRun run = runMatch(GetParam());
    EXPECT_TRUE(run.over) << "no end after " << run.frames << " frames";
    for (const std::string& p : run.problems)
        ADD_FAILURE() << p;
}

// Every built-in level and the bonus level, three to a match as the match allows.
INSTANTIATE_TEST_SUITE_P(EveryLevel, SoakMatch,
                         ::testing::Values(std::vector<int>{1, 2, 3}, std::vector<int>{4, 5, 6},
                                           std::vector<int>{7, 8, 9}, std::vector<int>{100}),
                         [](const auto& info) {
                             std::string name = "Levels";
                             for (int id : info.param)
                                 name += "_" + std::to_string(id);
                             return name;
                         });

// The same match twice in one process: the second leaves no more memory in use at its results
// than the first (the game's long-lived state does not pile up from match to match). What is
// in use there varies by a few hundred kilobytes from run to run; a level left behind would
// add megabytes (a running level holds about three more than the results screen).
TEST_F(SoakTest, MemoryInUseAfterAMatchDoesNotGrowWithTheNextMatch) {
    const MatchRun first = runMatch({9});
    const MatchRun second = runMatch({9});
    ASSERT_TRUE(first.over && second.over);
    std::printf("at the results: %.2f MB, then %.2f MB\n", double(first.liveBytesAtResults) / 1e6,
                double(second.liveBytesAtResults) / 1e6);
    EXPECT_LT(second.liveBytesAtResults - first.liveBytesAtResults, 1024LL * 1024);
}

}  // namespace
