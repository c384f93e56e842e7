// Watching a recorded match: seeking back and seeking on land on the very state that playing
// through reached at that place (terrain, scores, where every ship and level object is shown),
// and the speeds, the pause and the view cycle do what the viewer's keys say.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../engine/input/sdl_event_makers.h"
#include "app/game_app.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "replay/replay_playback.h"
#include "screens/results_table.h"
#include "ships/script_rocket_ship.h"
#include "world/terrain_hash.h"

namespace {

namespace fs = std::filesystem;
using replay::ReplayPlayback;
using Position = ReplayPlayback::Position;

// A minute of four AI pilots on level 1, recorded by the game itself.
fs::path recordMatch(const fs::path& dir) {
    const fs::path file = dir / "match.cwreplay";
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string data = (dir / "data").string(), out = file.string();
        execl(CAVEWING_EXECUTABLE, CAVEWING_EXECUTABLE, "--headless", "--ai-only", "--level", "1",
              "--time-limit", "1", "--score-target", "0", "--speed", "30", "--seed", "3", "--data-dir",
              data.c_str(), "--record", out.c_str(), static_cast<char*>(nullptr));
        _exit(121);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return file;
}

// What the viewer sees at one place of the recording.
struct Seen {
    Position where;
    std::string terrain;
    std::string scores;
    std::vector<std::string> ships;  // every ship (owner, type and place) and level object shown
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    os << s.where.level << ":" << s.where.step << " " << s.terrain << "\n" << s.scores;
    for (const std::string& ship : s.ships)
        os << ship << "\n";
    return os;
}

Seen look(app::GameApp& game, const ReplayPlayback& p) {
    Seen s;
    s.where = p.Where();
    s.terrain = TerrainHashText(TerrainHash(game.engine()));
    s.scores = ResultsTableText(ResultsRows());
    for (const scriptRocketShip* ship : scriptRocketShip::sm_instances) {
        if (!ship || !ship->gameObject().activeInHierarchy())
            continue;
        const engine::Vec3 at = ship->transform().position();
        s.ships.push_back(ship->m_ownPlayerID + "/" + std::to_string(ship->m_localPlayerIndex) + " type " +
                          std::to_string(ship->m_type) + " at " + std::to_string(at.x) + "," +
                          std::to_string(at.y) + " " + std::to_string(ship->transform().rotation()));
    }
    std::vector<engine::GameObject*> objects;
    game.engine().findObjectsWithTag(ReplayPlayback::OBJECT_TAG, objects);
    for (const engine::GameObject* o : objects) {
        const engine::Vec3 at = o->transform().position();
        s.ships.push_back("object at " + std::to_string(at.x) + "," + std::to_string(at.y) + " " +
                          std::to_string(o->transform().rotation()));
    }
    std::sort(s.ships.begin(), s.ships.end());
    return s;
}

class ReplaySeek : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(testing::TempDir()) / ("cavewing-replay-seek-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        app::AppOptions o;
        o.headless = true;
        o.replayFile = recordMatch(m_dir).string();
        o.dataDir = (m_dir / "watch").string();
        m_game = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(m_game->begin(error)) << error;
        m_p = m_game->playback();
        ASSERT_TRUE(m_p);
        m_p->SetUnlimitedSpeed(false);  // one game step per frame: every place can be stopped at
    }
    void TearDown() override {
        m_game.reset();
        if (!HasFailure())
            fs::remove_all(m_dir);
    }

    void playTo(Position target) {
        for (int guard = 0; m_p->Where() < target && guard < 1000000; ++guard)
            ASSERT_TRUE(m_game->frame());
        ASSERT_EQ(m_p->Where(), target);
    }
    // A key pressed and released, as the window would deliver it.
    void key(SDL_Scancode scancode) {
        for (bool down : {true, false}) {
            SDL_Event e = input_test::keyEvent(scancode, down);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            ASSERT_TRUE(m_game->frame());
        }
    }
    void seekTo(Position target) {
        m_p->SeekTo(target);
        for (int guard = 0; m_p->Seeking() && guard < 10000; ++guard)
            ASSERT_TRUE(m_game->frame());
        ASSERT_FALSE(m_p->Seeking());
    }

    fs::path m_dir;
    std::unique_ptr<app::GameApp> m_game;
    ReplayPlayback* m_p = nullptr;
};

// The places to compare: just after the recording's first and last land-cutting explosions
// (the AI pilots fly differently in every recording), so the terrain differs between them.
std::pair<Position, Position> placesAfterCuts(const replay::Level& level) {
    std::vector<uint32_t> cuts;
    for (const replay::Event& e : level.events)
        if (e.kind == replay::EventKind::Explosion && e.destroyLand && e.step > 100 &&
            e.step + 200 < level.steps)
            cuts.push_back(e.step);
    Position a{0, 1500}, b{0, 2600};
    if (!cuts.empty()) {
        a.step = cuts.front() + 5;
        b.step = std::max(cuts.back() + 5, a.step + 300);
    }
    return {a, b};
}

TEST_F(ReplaySeek, BackAndOnLandWherePlayingThroughWas) {
    const auto [a, b] = placesAfterCuts(m_p->match().levels.front());
    playTo(a);
    const Seen atA = look(*m_game, *m_p);
    playTo(b);
    const Seen atB = look(*m_game, *m_p);
    ASSERT_FALSE(atA.ships.empty());

    seekTo(a);  // back: the level starts again and plays on to the step
    EXPECT_EQ(look(*m_game, *m_p), atA);
    seekTo(b);  // on again
    EXPECT_EQ(look(*m_game, *m_p), atB);
    m_p->SeekBy(-2.0f);  // 100 steps back from b
    for (int guard = 0; m_p->Seeking() && guard < 10000; ++guard)
        ASSERT_TRUE(m_game->frame());
    EXPECT_EQ(look(*m_game, *m_p).where, (Position{0, b.step - 100}));
}

TEST_F(ReplaySeek, PauseSpeedsAndTheViewCycle) {
    playTo({0, 10});
    m_p->SetPaused(true);
    for (int k = 0; k < 30; ++k)
        m_game->frame();
    EXPECT_EQ(m_p->Where(), (Position{0, 10}));
    EXPECT_NE(m_p->Caption().find("PAUSED"), std::string::npos) << m_p->Caption();
    m_p->SetPaused(false);

    // Eight times: 60 frames are 8 s of play (400 steps); a quarter: 60 frames are 12 or 13 steps.
    for (int k = 0; k < 3; ++k)
        m_p->Faster();
    EXPECT_EQ(m_p->Speed(), 8.0f);
    m_p->Faster();
    EXPECT_EQ(m_p->Speed(), 8.0f);
    for (int k = 0; k < 60; ++k)
        m_game->frame();
    EXPECT_NEAR(static_cast<double>(m_p->Where().step), 410.0, 2.0);
    for (int k = 0; k < 6; ++k)
        m_p->Slower();
    EXPECT_EQ(m_p->Speed(), 0.25f);
    const uint32_t before = m_p->Where().step;
    for (int k = 0; k < 60; ++k)
        m_game->frame();
    EXPECT_NEAR(static_cast<double>(m_p->Where().step - before), 12.5, 1.0);

    // The view follows the first pilot, cycles through the others, the free camera and back.
    EXPECT_EQ(m_p->ViewedPilot(), 0);
    for (int k = 1; k < 4; ++k) {
        m_p->CycleView();
        EXPECT_EQ(m_p->ViewedPilot(), k);
    }
    m_p->CycleView();
    EXPECT_EQ(m_p->ViewedPilot(), -1);
    EXPECT_NE(m_p->Caption().find("FREE CAMERA"), std::string::npos) << m_p->Caption();
    m_p->CycleView();
    EXPECT_EQ(m_p->ViewedPilot(), 0);
}

// The viewer's keys: Space pauses, Right seeks on, Tab changes the view; Escape, even while
// paused, goes to the results table of what was played so far.
TEST_F(ReplaySeek, KeysPauseSeekAndLeaveForTheResults) {
    playTo({0, 20});
    key(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(m_p->Paused());
    const Position paused = m_p->Where();
    for (int k = 0; k < 20; ++k)
        ASSERT_TRUE(m_game->frame());
    EXPECT_EQ(m_p->Where(), paused);
    key(SDL_SCANCODE_TAB);
    EXPECT_EQ(m_p->ViewedPilot(), 1);
    key(SDL_SCANCODE_RIGHT);  // ten seconds on, paused or not
    for (int guard = 0; m_p->Seeking() && guard < 1000; ++guard)
        ASSERT_TRUE(m_game->frame());
    EXPECT_EQ(m_p->Where(), (Position{0, paused.step + 500}));
    key(SDL_SCANCODE_ESCAPE);
    for (int guard = 0; !m_game->matchOver() && guard < 1000; ++guard)
        ASSERT_TRUE(m_game->frame());
    EXPECT_TRUE(m_game->matchOver());
    EXPECT_FALSE(m_game->results().matchEnded);
}

}  // namespace
