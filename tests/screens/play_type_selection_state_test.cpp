/*
 * Exercises the static state that decides which local slots are flown by an AI, which profile each
 * slot uses and how two players share the screen. The state lives in static members, so the
 * fixture resets it before and after every test, and a test sets the fields its case depends on
 * and then asks the static functions. Selector positions go through sm_profileLUT to become
 * profile ids, and selector texts become the two split flags. Opening and leaving the screen also
 * carry values over, so the later tests depend on the order of those calls.
 */
#include "screens/play_type_selection_state.h"

#include <gtest/gtest.h>

namespace {

using PT = PlayTypeSelectionState;

class PlayTypeTest : public testing::Test {
protected:
    void SetUp() override { PT::ResetStatics(); }
    void TearDown() override { PT::ResetStatics(); }
};

TEST_F(PlayTypeTest, LonePlayerWithThreeAiOpponents) {
    PT::sm_mode = PT::MODE_LOCAL_MULTIPLAYER;
    PT::sm_localPlayerCount = 1;
    PT::sm_aiBotsCount = 3;
    PT::sm_profileID1 = 2;
    EXPECT_FALSE(PT::IsLocalPlayerAIControlled(0));
    EXPECT_EQ(PT::GetProfileIndexForLocalPlayer(0), 2);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_TRUE(PT::IsLocalPlayerAIControlled(slot)) << slot;
        // Opponents get profile indexes 11, 12 and 13 here, clear of the ids 0 to 4 that the human
        // slots use in these tests.
        EXPECT_EQ(PT::GetProfileIndexForLocalPlayer(slot), slot + 10) << slot;
    }
    // One human and three opponents fill slots 0 to 3, so slot 4 is the first one without a pilot.
    EXPECT_FALSE(PT::IsLocalPlayerAIControlled(4));
    EXPECT_EQ(PT::GetProfileIndexForLocalPlayer(4), -1);
}

TEST_F(PlayTypeTest, WithoutOpponentsEachSlotHasItsOwnProfileAndAiFlag) {
    PT::sm_localPlayerCount = 4;
    PT::sm_profileID1 = 0;
    PT::sm_profileID2 = 3;
    PT::sm_profileID3 = 1;
    PT::sm_profileID4 = 4;
    PT::sm_profile3AI = true;
    const int expectedIds[] = {0, 3, 1, 4};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(PT::GetProfileIndexForLocalPlayer(slot), expectedIds[slot]) << slot;
        EXPECT_EQ(PT::IsLocalPlayerAIControlled(slot), slot == 2) << slot;
    }
    // 11 is an opponent's profile index in the test above, but as a slot number it is out of range
    // like the others.
    for (const int other : {-1, -100, 4, 11}) {
        EXPECT_FALSE(PT::IsLocalPlayerAIControlled(other)) << other;
        EXPECT_EQ(PT::GetProfileIndexForLocalPlayer(other), -1) << other;
    }
}

TEST_F(PlayTypeTest, ProfileSelectorPositionsMapThroughTheList) {
    // Profiles 0 and 2 exist, profile 1 is free.
    PT::sm_profileLUT = {0, 2};
    EXPECT_EQ(PT::PositionOfProfileId(2), 1);
    EXPECT_EQ(PT::PositionOfProfileId(0), 0);
    // A remembered profile that is gone: its number is the position, clamped on use.
    EXPECT_EQ(PT::PositionOfProfileId(4), 4);
    // The position is stored as given, 4, while the id comes from the clamped position: the list
    // ends at position 1, which holds id 2.
    PT::SelectProfile(1, PT::PositionOfProfileId(4));
    EXPECT_EQ(PT::sm_profile2, 4);
    EXPECT_EQ(PT::sm_profileID2, 2);
    PT::SelectProfile(0, -3);
    EXPECT_EQ(PT::sm_profileID1, 0);
    // Slots outside 1..4 are ignored.
    PT::SelectProfile(4, 0);
    // Slots count from zero in this call, so -1 and 4 are the nearest values outside the valid 0
    // to 3.
    PT::SelectProfile(-1, 0);
}

TEST_F(PlayTypeTest, NoProfilesStandsForProfileZero) {
    // An empty list has no last entry to clamp to, so every position has to give the same fallback
    // id.
    PT::sm_profileLUT.clear();
    for (const int position : {0, 1, 7}) {
        EXPECT_EQ(PT::ProfileIdAtPosition(position), 0) << position;
    }
}

TEST_F(PlayTypeTest, TwoPlayerModeFromTheSelectorText) {
    struct Case {
        int players;
        std::string_view text;
        bool vertical;
        bool tablet;
    };
    const Case cases[] = {
        {2, PT::TWO_PLAYER_MODE_HORIZONTAL, false, false}, {2, PT::TWO_PLAYER_MODE_TABLET, false, true},
        {2, PT::TWO_PLAYER_MODE_VERTICAL, true, false},    {2, "anything else", true, false},
        {1, PT::TWO_PLAYER_MODE_TABLET, false, false},     {3, PT::TWO_PLAYER_MODE_VERTICAL, false, false},
        {4, PT::TWO_PLAYER_MODE_TABLET, false, false},
    };
    // Nothing is reset between cases, so a call must also clear what the one before it set: the
    // one-player case follows a vertical split and still expects both flags off.
    for (const Case& c : cases) {
        PT::ApplyLocalPlayers(c.players, c.text);
        EXPECT_EQ(PT::sm_localPlayerCount, c.players);
        EXPECT_EQ(PT::sm_verticalSplit, c.vertical) << c.players << " " << c.text;
        EXPECT_EQ(PT::sm_rotateOtherScreen180, c.tablet) << c.players << " " << c.text;
    }
}

TEST_F(PlayTypeTest, TabletModeExistsOnlyOnTouchPlatforms) {
    const auto desktop = PT::TwoPlayerModeItems(false);
    const auto touch = PT::TwoPlayerModeItems(true);
    ASSERT_EQ(desktop.size(), 2u);
    ASSERT_EQ(touch.size(), 3u);
    EXPECT_EQ(touch[0], PT::TWO_PLAYER_MODE_TABLET);

    // First opening on a desktop: no tablet mode; the selector shows vertical split.
    PT::OpenScreen(false);
    EXPECT_FALSE(PT::sm_rotateOtherScreen180);
    EXPECT_EQ(desktop[static_cast<size_t>(PT::TwoPlayerModeSelection(desktop))],
              PT::TWO_PLAYER_MODE_VERTICAL);

    // Tablet mode remembered (chosen on a touch device): a desktop selector, which lacks
    // it, falls back to its first item.
    PT::sm_rotateOtherScreen180 = true;
    PT::OpenScreen(false);
    EXPECT_TRUE(PT::sm_rotateOtherScreen180) << "only the first opening takes the default";
    // The remembered flag stays set although this list cannot show it, so a later touch selector
    // still finds tablet mode.
    EXPECT_EQ(PT::TwoPlayerModeSelection(desktop), 0);
    EXPECT_EQ(touch[static_cast<size_t>(PT::TwoPlayerModeSelection(touch))], PT::TWO_PLAYER_MODE_TABLET);

    PT::sm_rotateOtherScreen180 = false;
    PT::sm_verticalSplit = false;
    EXPECT_EQ(desktop[static_cast<size_t>(PT::TwoPlayerModeSelection(desktop))],
              PT::TWO_PLAYER_MODE_HORIZONTAL);
}

TEST_F(PlayTypeTest, NetworkMatchHasOneLocalPlayerAndTheCountComesBack) {
    PT::sm_localPlayerCount = 3;
    // Leaving this way sets the count to 1 but keeps the 3 aside, and the next opening puts it
    // back.
    PT::LeaveForSinglePlayer();
    EXPECT_EQ(PT::sm_localPlayerCount, 1);
    PT::OpenScreen(true);
    EXPECT_EQ(PT::sm_localPlayerCount, 3);
    PT::LeaveForLocalMatch();
    EXPECT_EQ(PT::sm_localPlayerCount, 3);
    EXPECT_EQ(PT::sm_previousLocalPlayerCount, 3);
}

}  // namespace
