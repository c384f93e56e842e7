/*
 * Checks the player roster: how a scriptRemotePlayer derives its score and totals, and how the
 * static list of them is searched, extended, renamed and cut. An entry is found by its identifier
 * together with its local index, because pilots on one device share an identifier. Log lines are
 * part of what is checked, so a LogCapture is opened before the calls whose text matters and read
 * with take().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "common/script_misc.h"
#include "core/script_match_data.h"
#include "log_capture.h"
#include "match_data_fixture.h"

namespace {

using MD = scriptMatchData;
using testing::HasSubstr;

TEST(RemotePlayerTest, ConstructionKeepsTheArgumentsAndStartsTheScoreAtKillsMinusSuicides) {
    const scriptRemotePlayer p("Ann", "FI", "3", 2, 4, 5, 17, 999.0f, 0x00DFFF);
    EXPECT_EQ(p.m_name, "Ann");
    EXPECT_EQ(p.m_countryCode, "FI");
    EXPECT_EQ(p.m_iD, "3");
    EXPECT_EQ(p.m_localPlayerIndex, 2);
    EXPECT_EQ(p.m_deaths, 4);
    EXPECT_EQ(p.m_suicides, 5);
    EXPECT_EQ(p.m_kills, 17);
    // 17 kills - 5 suicides = 12; the 4 deaths do not count.
    EXPECT_EQ(p.m_score, 12);
    EXPECT_EQ(p.m_scoreAccum, 0);
    EXPECT_EQ(p.m_color, 0x00DFFF);
    EXPECT_EQ(p.m_colorColor, scriptMisc::IntToColor(0x00DFFF));
    EXPECT_TRUE(p.m_labelVisibility);
    // The colour is written as six hex digits, so the leading zeros of 0x00DFFF must stay.
    EXPECT_EQ(p.GetColorCodedName(), "[00DFFF]Ann[-]");
}

TEST(RemotePlayerTest, CountersFromOtherDevicesNeverOverflow) {
    // Values straight from a join call: the score saturates instead of wrapping.
    EXPECT_EQ(scriptRemotePlayer("a", "", "1", 0, 0, -1, INT_MAX, 0, 0).m_score, INT_MAX);
    EXPECT_EQ(scriptRemotePlayer("a", "", "1", 0, 0, INT_MAX, INT_MIN, 0, 0).m_score, INT_MIN);
    // 0 - INT_MIN is 2147483648, one more than an int can hold, so the score stops at INT_MAX.
    EXPECT_EQ(scriptRemotePlayer("a", "", "1", 0, 0, INT_MIN, 0, 0, 0).m_score, INT_MAX);
    scriptRemotePlayer p("a", "", "1", 0, INT_MAX, 0, INT_MAX, 0, 0);
    p.AccumulateStatistics();
    // The first sum has cleared the level counters, so new values are needed to ask for INT_MAX +
    // 5, which must stay at INT_MAX.
    p.m_deaths = 5;
    p.m_kills = 5;
    p.AccumulateStatistics();
    EXPECT_EQ(p.m_deathsAccum, INT_MAX);
    EXPECT_EQ(p.m_killsAccum, INT_MAX);
}

TEST_F(MatchDataTest, LookupMatchesTheLocalIndexInEveryMode) {
    // A local match's pilots, and a network host's own pilot beside its AI pilots, share one
    // identifier; -1 asks for the first entry of the identifier.
    for (const int mode :
         {PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER, PlayTypeSelectionState::MODE_INTERNET}) {
        // Without the reset the second mode would find the same four players already listed.
        MD::ResetPlayerList();
        PlayTypeSelectionState::sm_mode = mode;
        add("human", "0", 0);
        add("Boomer", "0", 1);
        add("MEGA BLASTER", "0", 2);
        add("client", "1", 0);
        EXPECT_EQ(MD::GetPlayerList().size(), 4u) << mode;
        EXPECT_EQ(MD::GetPlayerWithID("0", 2)->m_name, "MEGA BLASTER") << mode;
        EXPECT_EQ(MD::GetPlayerWithID("0", 1)->m_name, "Boomer") << mode;
        EXPECT_EQ(MD::GetPlayerWithID("0", -1)->m_name, "human") << mode;
        EXPECT_EQ(MD::GetPlayerWithID("1", 0)->m_name, "client") << mode;
        LogCapture log;
        EXPECT_EQ(MD::GetPlayerWithID("0", 3), nullptr) << mode;
        EXPECT_THAT(log.take(), HasSubstr("GetPlayerWithID(): Could not find player 0"));
    }
}

TEST_F(MatchDataTest, MissingPlayerIsNoneWithALogLine) {
    add("A", "1");
    LogCapture log;
    EXPECT_EQ(MD::GetPlayerWithID("2", 0), nullptr);
    EXPECT_EQ(MD::GetPlayerWithID("", -1), nullptr);
    const std::string lines = log.take();
    EXPECT_THAT(lines, HasSubstr("GetPlayerWithID(): Could not find player 2"));
    EXPECT_THAT(lines, HasSubstr("localPlayerIndex = 0"));
}

TEST_F(MatchDataTest, AddingAKnownPlayerRenamesOrDoesNothing) {
    scriptRemotePlayer& a = add("Old", "1", 0, 3);
    a.m_kills = 7;
    {
        LogCapture log;
        // Identifier and index match the entry, so this call renames it. The other arguments
        // differ from the stored values, so a copied 99 or US would show in the checks.
        MD::AddRemotePlayer("New", "US", "1", 0, 99, 99, 99, 0.0f, 0x123456);
        EXPECT_THAT(log.take(), HasSubstr("AddRemotePlayer(): ID = 1"));
    }
    ASSERT_EQ(MD::sm_playerList.size(), 1u);
    // Only the name changes: statistics, colour and country stay.
    EXPECT_EQ(a.m_name, "New");
    EXPECT_EQ(a.m_kills, 7);
    EXPECT_EQ(a.m_countryCode, "DE");
    EXPECT_EQ(a.m_color, 0xFF0000);
    {
        LogCapture log;
        // With the name equal as well, nothing is left to change and the other log text appears.
        MD::AddRemotePlayer("New", "US", "1", 0, 0, 0, 0, 0.0f, 0);
        const std::string line = log.take();
        EXPECT_THAT(line, HasSubstr("AddRemotePlayer(): PLAYER ID = 1"));
        EXPECT_THAT(line, HasSubstr(" is already in the players list."));
    }
    EXPECT_EQ(MD::sm_playerList.size(), 1u);
}

TEST_F(MatchDataTest, AddingANewPlayerAppendsIt) {
    add("A", "1");
    LogCapture log;
    MD::AddRemotePlayer("Bé", "FR", "2", 0, 1, 2, 3, 50.0f, 0xC700FF);
    EXPECT_THAT(log.take(), HasSubstr("AddRemotePlayer(): ADDED A NEW PLAYER ID = 2"));
    ASSERT_EQ(MD::sm_playerList.size(), 2u);
    EXPECT_EQ(MD::sm_playerList.back().m_name, "Bé");
    // 3 kills - 2 suicides = 1.
    EXPECT_EQ(MD::sm_playerList.back().m_score, 1);
}

TEST_F(MatchDataTest, RemovingTakesOnlyTheFoundEntry) {
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    add("human", "0", 0);
    add("Boomer", "0", 1);
    // The pointer is kept across the removal and compared afterwards, which asks for a container
    // that does not shift its entries, as a vector would.
    scriptRemotePlayer* other = &add("remote", "7", 0);
    MD::RemoveRemotePlayer("Boomer", "0", 1);
    ASSERT_EQ(MD::sm_playerList.size(), 2u);
    EXPECT_EQ(MD::sm_playerList.front().m_name, "human");
    // Entries other than the removed one keep their address.
    EXPECT_EQ(other, &MD::sm_playerList.back());

    LogCapture log;
    // An identifier that is not listed is logged and leaves the roster as it was.
    MD::RemoveRemotePlayer("Ghost", "9", 0);
    EXPECT_THAT(log.take(), HasSubstr("RemoveRemotePlayer(): Tried to remove a missing player, ID = 9"));
    EXPECT_EQ(MD::sm_playerList.size(), 2u);
}

TEST_F(MatchDataTest, ResetPlayerListEmptiesTheRoster) {
    add("A", "1");
    add("B", "2");
    MD::ResetPlayerList();
    EXPECT_TRUE(MD::GetPlayerList().empty());
}

}  // namespace
