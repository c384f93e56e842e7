/*
 * Keeps the play-type choices consistent between the selectors, the static fields and the match.
 * Profile selectors work with list positions while the match needs profile identifiers, so
 * SelectProfile stores both. The split-screen choice travels as text and is held as two flags.
 * OpenScreen and the two Leave methods carry the player count from one visit to the next.
 */
#include "screens/play_type_selection_state.h"

#include <algorithm>

int PlayTypeSelectionState::ProfileIdAtPosition(int position) {
    if (sm_profileLUT.empty()) {
        return PlayerNumbers::PLAYER_PROFILE_FIRST;
    }
    const int last = static_cast<int>(sm_profileLUT.size()) - 1;
    return sm_profileLUT[static_cast<size_t>(std::clamp(position, 0, last))];
}

// With a list of {0, 4, 7}, identifier 7 gives position 2. A missing 9 gives 9, which
// ProfileIdAtPosition clamps back to position 2.
int PlayTypeSelectionState::PositionOfProfileId(int profileId) {
    const auto it = std::find(sm_profileLUT.begin(), sm_profileLUT.end(), profileId);
    return it != sm_profileLUT.end() ? static_cast<int>(it - sm_profileLUT.begin()) : profileId;
}

void PlayTypeSelectionState::SelectProfile(int slot, int position) {
    // ProfilePosition and ProfileID share the same slot test, so this one null check covers both
    // writes.
    int* pos = ProfilePosition(slot);
    if (pos == nullptr) {
        return;
    }
    *pos = position;
    *ProfileID(slot) = ProfileIdAtPosition(position);
}

std::vector<std::string_view> PlayTypeSelectionState::TwoPlayerModeItems(bool touchPlatform) {
    if (touchPlatform) {
        return {TWO_PLAYER_MODE_TABLET, TWO_PLAYER_MODE_VERTICAL, TWO_PLAYER_MODE_HORIZONTAL};
    }
    return {TWO_PLAYER_MODE_VERTICAL, TWO_PLAYER_MODE_HORIZONTAL};
}

std::string_view PlayTypeSelectionState::TwoPlayerModeText() {
    // The tablet flag is tested first because both flags can be true at once, as they are after
    // ResetStatics.
    if (sm_rotateOtherScreen180) {
        return TWO_PLAYER_MODE_TABLET;
    }
    return sm_verticalSplit ? TWO_PLAYER_MODE_VERTICAL : TWO_PLAYER_MODE_HORIZONTAL;
}

int PlayTypeSelectionState::TwoPlayerModeSelection(const std::vector<std::string_view>& items) {
    const auto it = std::find(items.begin(), items.end(), TwoPlayerModeText());
    return it != items.end() ? static_cast<int>(it - items.begin()) : 0;
}

void PlayTypeSelectionState::ApplyLocalPlayers(int localPlayerCount, std::string_view twoPlayerModeText) {
    // A count of 0 becomes 1 and a count of 9 becomes 4 before the split is decided.
    sm_localPlayerCount = std::clamp(localPlayerCount, 1, LOCAL_SLOTS);
    if (sm_localPlayerCount != 2) {
        sm_verticalSplit = false;
        sm_rotateOtherScreen180 = false;
    } else if (twoPlayerModeText == TWO_PLAYER_MODE_HORIZONTAL) {
        sm_verticalSplit = false;
        sm_rotateOtherScreen180 = false;
    } else if (twoPlayerModeText == TWO_PLAYER_MODE_TABLET) {
        sm_verticalSplit = false;
        sm_rotateOtherScreen180 = true;
    } else {
        // Unknown or empty mode text also lands here, so two players get the vertical split by
        // default.
        sm_verticalSplit = true;
        sm_rotateOtherScreen180 = false;
    }
}

void PlayTypeSelectionState::OpenScreen(bool touchPlatform) {
    sm_localPlayerCount = sm_previousLocalPlayerCount;
    // Later openings skip this, so a screen mode the players picked is not overwritten by the
    // platform default.
    if (sm_firstRun) {
        sm_rotateOtherScreen180 = DefaultTabletMode(touchPlatform);
        sm_firstRun = false;
    }
}

void PlayTypeSelectionState::LeaveForSinglePlayer() {
    // The count must be saved before it is forced to 1: three players who leave for a network
    // match find 3 again when the screen reopens.
    sm_previousLocalPlayerCount = sm_localPlayerCount;
    sm_localPlayerCount = 1;
}

void PlayTypeSelectionState::LeaveForLocalMatch() {
    sm_previousLocalPlayerCount = sm_localPlayerCount;
}

void PlayTypeSelectionState::ResetStatics() {
    sm_mode = MODE_INTERNET;
    for (int slot = 0; slot < LOCAL_SLOTS; ++slot) {
        *ProfilePosition(slot) = 0;
        *ProfileID(slot) = 0;
        *ProfileAI(slot) = false;
    }
    sm_localPlayerCount = 1;
    sm_aiBotsCount = 0;
    sm_previousLocalPlayerCount = 1;
    sm_profileLUT.clear();
    sm_rotateOtherScreen180 = true;
    sm_verticalSplit = true;
    sm_firstRun = true;
}
