#pragma once
// Player numbers (profile identifiers): 0..4 the local profiles; a local AI pilot in slot
// k (1..3) is k + 10, so 11..13; 14 and above are other AI pilots; -1 is no profile.
// 5..10 name nobody.

struct PlayerNumbers {
    static constexpr int PLAYER_NONE = -1;
    static constexpr int PLAYER_PROFILE_FIRST = 0;
    static constexpr int PLAYER_PROFILES_MAX = 5;
    static constexpr int PLAYER_LOCAL_AI_OFFSET = 10;
    static constexpr int PLAYER_LOCAL_AI_FIRST = PLAYER_LOCAL_AI_OFFSET + 1;
    static constexpr int PLAYER_LOCAL_AI_LAST = PLAYER_LOCAL_AI_OFFSET + 3;
    static constexpr int PLAYER_OTHER_AI_FIRST = 14;

    static constexpr bool isProfile(int n) { return n >= PLAYER_PROFILE_FIRST && n < PLAYER_PROFILES_MAX; }
    static constexpr bool isLocalAiPilot(int n) {
        return n >= PLAYER_LOCAL_AI_FIRST && n <= PLAYER_LOCAL_AI_LAST;
    }
    static constexpr bool isOtherAiPilot(int n) { return n >= PLAYER_OTHER_AI_FIRST; }
    static constexpr bool isAiPilot(int n) { return n >= PLAYER_LOCAL_AI_FIRST; }

    // Player number of the AI pilot in local slot 1..3, or PLAYER_NONE.
    static constexpr int localAiPlayerNumber(int slot) {
        return slot >= 1 && slot <= PLAYER_LOCAL_AI_LAST - PLAYER_LOCAL_AI_OFFSET
                   ? slot + PLAYER_LOCAL_AI_OFFSET
                   : PLAYER_NONE;
    }
    // Local slot 1..3 of a local AI pilot's number, or -1.
    static constexpr int localAiSlot(int n) { return isLocalAiPilot(n) ? n - PLAYER_LOCAL_AI_OFFSET : -1; }
};
