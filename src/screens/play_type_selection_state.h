#pragma once
// The choices of the play type selection, kept for the whole process: network or local
// match, how many people play on this device with which profiles, which of them an AI
// pilot flies, how many AI opponents join a lone player, and how two players share the
// screen. The screen's manager inherits this class; the match code reads it.
//
// The data and the queries the match reads are all inline here, so the match code can read
// them without linking the screens.
#include <string_view>
#include <vector>

#include "common/identifiers/player_numbers.h"

class PlayTypeSelectionState {
public:
    static constexpr int MODE_INTERNET = 0;
    static constexpr int MODE_LOCAL_MULTIPLAYER = 1;

    static constexpr int LOCAL_SLOTS = 4;
    static constexpr int MAX_AI_BOTS = 3;

    static constexpr std::string_view TWO_PLAYER_MODE_TABLET = "TABLET MODE";
    static constexpr std::string_view TWO_PLAYER_MODE_VERTICAL = "VERTICAL SPLIT";
    static constexpr std::string_view TWO_PLAYER_MODE_HORIZONTAL = "HORIZONTAL SPLIT";

    static inline int sm_mode = MODE_INTERNET;
    static inline int sm_profile1 = 0;
    static inline int sm_profile2 = 0;
    static inline int sm_profile3 = 0;
    static inline int sm_profile4 = 0;
    static inline int sm_profileID1 = 0;
    static inline int sm_profileID2 = 0;
    static inline int sm_profileID3 = 0;
    static inline int sm_profileID4 = 0;
    static inline bool sm_profile1AI = false;
    static inline bool sm_profile2AI = false;
    static inline bool sm_profile3AI = false;
    static inline bool sm_profile4AI = false;
    static inline int sm_localPlayerCount = 1;
    static inline int sm_aiBotsCount = 0;
    static inline int sm_previousLocalPlayerCount = 1;
    static inline std::vector<int> sm_profileLUT;
    static inline bool sm_rotateOtherScreen180 = true;
    static inline bool sm_verticalSplit = true;
    static inline bool sm_firstRun = true;

    static bool IsLocalMatch() { return sm_mode == MODE_LOCAL_MULTIPLAYER; }

    // The four local slots by index 0..3; nullptr for any other index.
    static int* ProfilePosition(int slot) {
        int* const table[LOCAL_SLOTS] = {&sm_profile1, &sm_profile2, &sm_profile3, &sm_profile4};
        return IsSlot(slot) ? table[slot] : nullptr;
    }
    static int* ProfileID(int slot) {
        int* const table[LOCAL_SLOTS] = {&sm_profileID1, &sm_profileID2, &sm_profileID3, &sm_profileID4};
        return IsSlot(slot) ? table[slot] : nullptr;
    }
    static bool* ProfileAI(int slot) {
        bool* const table[LOCAL_SLOTS] = {&sm_profile1AI, &sm_profile2AI, &sm_profile3AI, &sm_profile4AI};
        return IsSlot(slot) ? table[slot] : nullptr;
    }

    // AI opponents of a lone player occupy local indexes 1..sm_aiBotsCount; otherwise a slot
    // is AI-flown when its check box says so.
    static bool IsLocalPlayerAIControlled(int localIndex) {
        if (IsAiOpponent(localIndex)) {
            return true;
        }
        const bool* ai = ProfileAI(localIndex);
        return ai != nullptr && *ai;
    }

    // The player number behind a local index: 11, 12, ... for AI opponents, the slot's
    // profile for 0..3, PLAYER_NONE for anything else.
    static int GetProfileIndexForLocalPlayer(int localIndex) {
        if (IsAiOpponent(localIndex)) {
            return localIndex + PlayerNumbers::PLAYER_LOCAL_AI_OFFSET;
        }
        const int* iD = ProfileID(localIndex);
        return iD != nullptr ? *iD : PlayerNumbers::PLAYER_NONE;
    }

    // --- what the screen does with the choices

    // The profile identifier at a selector position. The position is clamped to the list
    // the way the selector shows it, and an empty list stands for profile 0.
    static int ProfileIdAtPosition(int position);
    // Where a remembered profile sits in the list; the identifier itself when it is not
    // there (the selector then clamps it to its last item).
    static int PositionOfProfileId(int profileId);
    // Reads one slot's selector: its position and the profile identifier there.
    static void SelectProfile(int slot, int position);

    // Two-player screen modes offered on this platform: tablet mode only where the device
    // can lie flat between two players (phones and tablets), where it is also the default.
    static std::vector<std::string_view> TwoPlayerModeItems(bool touchPlatform);
    static bool DefaultTabletMode(bool touchPlatform) { return touchPlatform; }
    // The mode text that the current flags stand for.
    static std::string_view TwoPlayerModeText();
    // The selector position showing TwoPlayerModeText(), or 0 when these items lack it.
    static int TwoPlayerModeSelection(const std::vector<std::string_view>& items);
    // Sets the player count and, for two players, the split flags from the mode text; any
    // other count plays without split and tablet mode.
    static void ApplyLocalPlayers(int localPlayerCount, std::string_view twoPlayerModeText);

    // The screen opens: the remembered count comes back, and the first opening takes the
    // platform's tablet default.
    static void OpenScreen(bool touchPlatform);
    // Leaving for a network match or the main menu: a network match has one local player.
    static void LeaveForSinglePlayer();
    // Leaving to set up a local match: the count goes along.
    static void LeaveForLocalMatch();

    static void ResetStatics();

private:
    static constexpr bool IsSlot(int slot) { return slot >= 0 && slot < LOCAL_SLOTS; }
    static bool IsAiOpponent(int localIndex) {
        return localIndex > 0 && sm_aiBotsCount > 0 && localIndex <= sm_aiBotsCount;
    }
};
