/*
 * Checks the static match state along the course of a match: InitMatch() picks the first filled
 * slot, MoveToNextLevel() steps over empty ones until none is left, EnforceRules() decides when a
 * level ends, and AccumulateStatistics() and the sort calls prepare the results. Separate tests
 * cover the backup twins, which keep the user's own setup while another host's match overwrites
 * the live members. Since the state is static, the tests lean on the MatchDataTest fixture to
 * start from known values.
 */
#include "core/script_match_data.h"

#include <gtest/gtest.h>

#include "match_data_fixture.h"

namespace {

using MD = scriptMatchData;

// --- slots and progress

TEST_F(MatchDataTest, InitMatchStartsAtTheOnlyFilledSlotAndTheNextStepEndsTheMatch) {
    setSlots(0, 5, 0);
    EXPECT_TRUE(MD::InitMatch(true));
    EXPECT_EQ(MD::sm_level, 1);
    // sm_level is the slot index, here 1, while sm_runningLevelNumber counts filled slots, so the
    // first level played is number 0.
    EXPECT_EQ(MD::sm_runningLevelNumber, 0);
    EXPECT_FALSE(MD::MoveToNextLevel());
    // Past the last slot, but every slot lookup stays in range.
    EXPECT_EQ(MD::sm_level, MD::LEVEL_SLOTS);
    // sm_level is now 3, one past the last index, so the lookups have to check the range before
    // they touch the slot arrays.
    EXPECT_EQ(MD::GetLevelId(MD::sm_level), MD::LEVEL_NONE);
    EXPECT_FALSE(MD::GetLevelStringForSlot(MD::sm_level).has_value());
    // Asking again after the end does not walk further away.
    EXPECT_FALSE(MD::MoveToNextLevel());
    EXPECT_EQ(MD::sm_level, MD::LEVEL_SLOTS);
}

TEST_F(MatchDataTest, EmptySlotsAreSkippedAndCounted) {
    setSlots(3, 0, 7);
    EXPECT_EQ(MD::GetLevelCount(), 2);
    EXPECT_EQ(MD::GetValidMatchLevelCount(), 2);
    MD::InitMatch(true);
    EXPECT_EQ(MD::sm_level, 0);
    EXPECT_EQ(MD::sm_runningLevelNumber, 0);
    // Moves from slot 0 over the empty slot 1 to slot 2, while the running number grows by one,
    // not two.
    EXPECT_TRUE(MD::MoveToNextLevel());
    EXPECT_EQ(MD::sm_level, 2);
    EXPECT_EQ(MD::sm_runningLevelNumber, 1);
    EXPECT_FALSE(MD::MoveToNextLevel());
}

TEST_F(MatchDataTest, MatchWithNoLevelHasNothingToPlay) {
    setSlots(0, 0, 0);
    EXPECT_EQ(MD::GetLevelCount(), 0);
    EXPECT_FALSE(MD::InitMatch(true));
    EXPECT_EQ(MD::GetLevelId(MD::sm_level), MD::LEVEL_NONE);
}

TEST_F(MatchDataTest, InitMatchResetsClocksAndOnlyTheServerEmptiesTheRoster) {
    setSlots(1, 2, 3);
    add("A", "1");
    add("B", "2");
    // The client round must come first: the server round empties the roster, and both rounds use
    // the same two players.
    for (const bool isServer : {false, true}) {
        MD::sm_level = 2;
        MD::sm_runningLevelNumber = 2;
        MD::sm_timeS = 30.0f;
        MD::sm_totalPlayTimeS = 100.0f;
        MD::sm_networkPlayerToString = "4";
        MD::sm_matchName = "kept";
        MD::InitMatch(isServer);
        EXPECT_EQ(MD::sm_level, 0);
        EXPECT_EQ(MD::sm_runningLevelNumber, 0);
        EXPECT_EQ(MD::sm_timeS, 0.0f);
        EXPECT_EQ(MD::sm_totalPlayTimeS, 0.0f);
        EXPECT_EQ(MD::sm_networkPlayerToString, "");
        EXPECT_EQ(MD::sm_matchName, "kept");
        EXPECT_EQ(MD::sm_levels, (MD::Slots<int>{1, 2, 3}));
        EXPECT_EQ(MD::sm_playerList.size(), isServer ? 0u : 2u) << "isServer " << isServer;
    }
}

TEST_F(MatchDataTest, SlotOutOfRangeHasNoLevel) {
    setSlots(1, 2, 3);
    for (const int slot : {-1, 3, 1000}) {
        EXPECT_EQ(MD::GetLevelId(slot), MD::LEVEL_NONE) << slot;
        EXPECT_FALSE(MD::GetLevelStringForSlot(slot).has_value()) << slot;
    }
}

TEST_F(MatchDataTest, SlotLevelStringComesFromTheSlotOrNowhere) {
    const std::string own = "a0;some;level";
    // Slot 0 holds a built-in id but brings its own string, so the id plays no part; slots 1 and 2
    // have ids with no shipped string to fall back on.
    MD::sm_levels = {2, -3, -100};
    MD::sm_levelData = {own, "", ""};
    // A level string that came with the slot is played unchanged, whatever the level.
    EXPECT_EQ(MD::GetLevelStringForSlot(0), own);
    // Home-made and generated levels without their string have nothing to play.
    EXPECT_FALSE(MD::GetLevelStringForSlot(1).has_value());
    EXPECT_FALSE(MD::GetLevelStringForSlot(2).has_value());
    // Identifiers that name no level never index past the shipped tables.
    for (const int iD : {10, 99, 101, 5000, MD::LEVEL_NONE}) {
        MD::sm_levels[0] = iD;
        // The string set above has to go, as it would be returned whatever the id says.
        MD::sm_levelData[0].clear();
        EXPECT_FALSE(MD::GetLevelStringForSlot(0).has_value()) << iD;
    }
}

// --- rules

TEST_F(MatchDataTest, RulesOffNeverEndALevel) {
    MD::sm_timeLimitM = 0;
    MD::sm_scoreTarget = 0;
    // 0 turns a rule off, so even a huge clock value does not end the level.
    MD::sm_timeS = 1e9f;
    add("A", "1", 0, 1000);
    EXPECT_FALSE(MD::EnforceRules());
}

TEST_F(MatchDataTest, TimeLimitEndsTheLevelAtTheFullMinuteNotBefore) {
    MD::sm_timeLimitM = 2;
    MD::sm_scoreTarget = 0;
    // The limit is in minutes and the clock in seconds: 2 * 60 = 120. At 119.98 the level still
    // runs; at 120 itself it ends.
    MD::sm_timeS = 119.98f;
    EXPECT_FALSE(MD::EnforceRules());
    MD::sm_timeS = 120.0f;
    EXPECT_TRUE(MD::EnforceRules());
}

TEST_F(MatchDataTest, ScoreTargetCountsTheScoreNotTheKills) {
    MD::sm_timeLimitM = 0;
    MD::sm_scoreTarget = 5;
    scriptRemotePlayer& a = add("A", "1");
    a.m_kills = 4;
    a.m_suicides = 5;
    a.m_score = -1;
    // B is one short of the target. Raising A alone to 5 then ends the level, so one player at the
    // target is enough.
    add("B", "2").m_score = 4;
    EXPECT_FALSE(MD::EnforceRules());
    a.m_score = 5;
    EXPECT_TRUE(MD::EnforceRules());
}

// --- statistics

TEST_F(MatchDataTest, AccumulateMovesLevelCountersIntoMatchTotals) {
    scriptRemotePlayer& a = add("A", "1");
    a.m_deaths = 1;
    a.m_suicides = 2;
    a.m_kills = 3;
    a.m_score = 1;
    MD::AccumulateStatistics();
    // The first call has moved the counters into the totals and set them to zero. These new values
    // give 1 + 10 = 11 deaths and 3 + 10 = 13 kills, while suicides stay at 2 + 0.
    a.m_deaths = 10;
    a.m_kills = 10;
    a.m_score = 10;
    MD::AccumulateStatistics();
    // The results screen accumulates once more; a level already summed adds nothing.
    MD::AccumulateStatistics();
    EXPECT_EQ(a.m_deathsAccum, 11);
    EXPECT_EQ(a.m_suicidesAccum, 2);
    EXPECT_EQ(a.m_killsAccum, 13);
    EXPECT_EQ(a.m_scoreAccum, 11);
    EXPECT_EQ(a.m_deaths + a.m_suicides + a.m_kills + a.m_score, 0);

    MD::ClearRemotePlayersStatistics();
    EXPECT_EQ(a.m_deathsAccum + a.m_suicidesAccum + a.m_killsAccum + a.m_scoreAccum, 0);
}

TEST_F(MatchDataTest, SortingIsHighestFirstAndKeepsTiesInOrder) {
    add("low", "1").m_score = -2;
    add("tieA", "2").m_score = 3;
    add("high", "3").m_score = 9;
    add("tieB", "4").m_score = 3;
    // Taken before the sort, so that the address can be compared once the order has changed.
    scriptRemotePlayer* high = MD::GetPlayerWithID("3", 0);
    MD::SortPlayers();
    std::vector<std::string> names;
    for (const auto& p : MD::GetPlayerList()) {
        names.push_back(p.m_name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"high", "tieA", "tieB", "low"}));
    // Entries keep their address through a sort.
    EXPECT_EQ(high, &MD::sm_playerList.front());

    for (auto& p : MD::sm_playerList) {
        // The match total decides this order, not the level score: low has -2 for the level but
        // 100 in total, and comes first.
        p.m_scoreAccum = p.m_name == "low" ? 100 : 0;
    }
    MD::SortPlayersAccum();
    EXPECT_EQ(MD::sm_playerList.front().m_name, "low");
}

// --- backup

TEST_F(MatchDataTest, BackupAndRestoreRoundTripEveryTwin) {
    MD::sm_levels = {1, -2, -100};
    MD::sm_levelNames = {"A", "B", "C"};
    MD::sm_levelGeneratorParameters = {"", "", "1;4;2;0;1;2"};
    MD::sm_levelData = {"", "home", "generated"};
    MD::sm_levelRotate180 = {true, false, true};
    MD::sm_timeLimitM = 7;
    MD::sm_scoreTarget = 11;
    MD::sm_maxPlayers = 6;
    MD::sm_pickUps = false;
    MD::sm_teams = true;
    MD::sm_ownBulletsCollideWithEachOthers = true;
    MD::BackupMatchData();

    // Joining another host's match overwrites the live members...
    MD::sm_levels = {9, 9, 9};
    MD::sm_levelNames = {"X", "X", "X"};
    MD::sm_levelGeneratorParameters = {"X", "X", "X"};
    MD::sm_levelData = {"X", "X", "X"};
    MD::sm_levelRotate180 = {false, true, false};
    MD::sm_timeLimitM = 1;
    MD::sm_scoreTarget = 1;
    MD::sm_maxPlayers = 2;
    MD::sm_pickUps = true;
    MD::sm_teams = false;
    MD::sm_ownBulletsCollideWithEachOthers = false;
    // ...and the restore brings back what the user set up here.
    MD::RestoreMatchData();
    EXPECT_EQ(MD::sm_levels, (MD::Slots<int>{1, -2, -100}));
    EXPECT_EQ(MD::sm_levelNames, (MD::Slots<std::string>{"A", "B", "C"}));
    EXPECT_EQ(MD::sm_levelGeneratorParameters, (MD::Slots<std::string>{"", "", "1;4;2;0;1;2"}));
    EXPECT_EQ(MD::sm_levelData, (MD::Slots<std::string>{"", "home", "generated"}));
    EXPECT_EQ(MD::sm_levelRotate180, (MD::Slots<bool>{true, false, true}));
    EXPECT_EQ(MD::sm_timeLimitM, 7);
    EXPECT_EQ(MD::sm_scoreTarget, 11);
    EXPECT_EQ(MD::sm_maxPlayers, 6);
    EXPECT_FALSE(MD::sm_pickUps);
    EXPECT_TRUE(MD::sm_teams);
    EXPECT_TRUE(MD::sm_ownBulletsCollideWithEachOthers);
}

TEST_F(MatchDataTest, BackupCopiesLiveValuesAndLeavesTheRestAlone) {
    MD::sm_levels = {4, 0, 8};
    MD::sm_timeLimitM = 12;
    MD::sm_matchName = "not backed up";
    MD::BackupMatchData();
    EXPECT_EQ(MD::sm_levelsBackup, (MD::Slots<int>{4, 0, 8}));
    EXPECT_EQ(MD::sm_timeLimitMBackup, 12);
    MD::sm_levels = {1, 1, 1};
    // The match name has no backup twin, so the restore leaves the changed name in place.
    MD::sm_matchName = "changed";
    MD::RestoreMatchData();
    EXPECT_EQ(MD::sm_levels, (MD::Slots<int>{4, 0, 8}));
    EXPECT_EQ(MD::sm_matchName, "changed");
}

TEST_F(MatchDataTest, StartUpDefaults) {
    EXPECT_EQ(MD::sm_timeLimitM, 5);
    EXPECT_EQ(MD::sm_scoreTarget, 5);
    EXPECT_EQ(MD::sm_maxPlayers, 4);
    EXPECT_TRUE(MD::sm_pickUps);
    EXPECT_FALSE(MD::sm_teams);
    EXPECT_FALSE(MD::sm_ownBulletsCollideWithEachOthers);
    EXPECT_EQ(MD::sm_levels, (MD::Slots<int>{0, 0, 0}));
    // The two twins checked here start with the same defaults as their live members, so a restore
    // before the first backup keeps these values.
    EXPECT_EQ(MD::sm_timeLimitMBackup, 5);
    EXPECT_TRUE(MD::sm_pickUpsBackup);
}

}  // namespace
