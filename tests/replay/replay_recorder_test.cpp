// The recorder: what the match controller reports lands in the recording at its step, a match
// is handed over once when its last level is left, and kept once on request.
#include "replay/replay_recorder.h"

#include <gtest/gtest.h>

#include "core/script_match_data.h"
#include "engine/core/engine.h"

namespace {

using replay::EventKind;

TEST(ReplayRecorder, RecordsEachReportAtItsStepAndHandsTheMatchOverOnce) {
    scriptMatchData::ResetStatics();
    scriptMatchData::AddRemotePlayer("Ann", "FI", "0", 0, 0, 0, 0, 0.0f, 0xFF0000);
    engine::Engine e;
    replay::ReplayRecorder recorder(42);
    int handedOver = 0;
    replay::Match finished;
    recorder.m_onFinished = [&](const replay::Match& m) {
        ++handedOver;
        finished = m;
    };
    recorder.Kill("0", 0, "0", 0);  // before any level: not part of a match
    EXPECT_FALSE(recorder.match());

    recorder.LevelStarted(e, 0, 2, "level string");
    recorder.Explosion("0", 0, 1.5f, -2.5f, 40.0f, true, 1);
    for (int k = 0; k < 7; ++k)
        recorder.Stepped(e);
    recorder.Kill("0", 0, "1", 0);
    recorder.LevelEnded(false);
    EXPECT_EQ(handedOver, 0);
    EXPECT_FALSE(recorder.CanKeepLastMatch());
    recorder.LevelLeft(false);
    recorder.Explosion("0", 0, 0.0f, 0.0f, 10.0f, true, 1);  // after the end: not recorded
    ASSERT_EQ(handedOver, 1);

    EXPECT_EQ(finished.seed, 42u);
    EXPECT_TRUE(finished.matchEnded);
    ASSERT_EQ(finished.levels.size(), 1u);
    const replay::Level& l = finished.levels[0];
    EXPECT_EQ(l.levelString, "level string");
    EXPECT_EQ(l.steps, 7u);
    ASSERT_EQ(l.roster.size(), 1u);
    EXPECT_EQ(l.roster[0].name, "Ann");
    EXPECT_TRUE(l.roster[0].inRoster);
    const std::vector<std::pair<EventKind, uint32_t>> expected = {{EventKind::Explosion, 0},
                                                                  {EventKind::Kill, 7},
                                                                  {EventKind::LevelEnded, 7},
                                                                  {EventKind::LevelLeft, 7}};
    ASSERT_EQ(l.events.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(l.events[k].kind, expected[k].first) << k;
        EXPECT_EQ(l.events[k].step, expected[k].second) << k;
    }
    EXPECT_EQ(l.events[0].y, -2.5f);
    ASSERT_EQ(l.frames.size(), 2u);  // every third step
    EXPECT_EQ(l.frames[1].step, 6u);

    // Kept once, on request.
    EXPECT_FALSE(recorder.CanKeepLastMatch());  // nowhere to keep it yet
    std::vector<std::string> keptAs;
    recorder.m_onKeep = [&](const replay::Match&, std::string&) {
        keptAs.push_back("/replays/saved.cwreplay");
        return keptAs.back();
    };
    std::string where;
    EXPECT_TRUE(recorder.KeepLastMatch(where));
    EXPECT_EQ(where, "/replays/saved.cwreplay");
    EXPECT_FALSE(recorder.KeepLastMatch(where));
    EXPECT_EQ(keptAs.size(), 1u);

    // The next match starts afresh; a run stopped inside it hands over what there is.
    recorder.LevelStarted(e, 1, 5, "another");
    recorder.Stepped(e);
    recorder.Stop();
    ASSERT_EQ(handedOver, 2);
    EXPECT_FALSE(finished.matchEnded);
    ASSERT_EQ(finished.levels.size(), 1u);
    EXPECT_EQ(finished.levels[0].levelId, 5);
    recorder.Stop();
    EXPECT_EQ(handedOver, 2);
    scriptMatchData::ResetStatics();
}

}  // namespace
