/*
 * Gives match data tests a clean set of globals and two shortcuts for filling them, setSlots for
 * the three level slots and add for the roster.
 */
#pragma once
// Every test starts from the start-up values: the match data and the play type are global.
#include <gtest/gtest.h>

#include "core/script_match_data.h"
#include "screens/play_type_selection_state.h"

class MatchDataTest : public testing::Test {
protected:
    void SetUp() override {
        scriptMatchData::ResetStatics();
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    }
    void TearDown() override {
        scriptMatchData::ResetStatics();
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    }

    static void setSlots(int a, int b, int c) { scriptMatchData::sm_levels = {a, b, c}; }
    // Returns the last entry of the roster, so it relies on AddRemotePlayer appending. Kills come
    // before suicides here, but the wrapped call takes them the other way round.
    static scriptRemotePlayer& add(const char* name, const char* iD, int localIndex = 0, int kills = 0,
                                   int suicides = 0) {
        scriptMatchData::AddRemotePlayer(name, "DE", iD, localIndex, 0, suicides, kills, 0.0f, 0xFF0000);
        return scriptMatchData::sm_playerList.back();
    }
};
