#pragma once
// The lobby's process-wide state: which side of the match this device is on, where the lobby
// returns to, the auto-hosting and headless switches, their countdowns and the spawn point the
// host handed this device. The host and join screens set the mode and the way back before
// they open the lobby; the match reads the spawn point and the auto-hosting flag.
//
// Header only, so the match code can read it without linking the screens.
class WaitScreenState {
public:
    static constexpr int MODE_SERVER = 0;
    static constexpr int MODE_CLIENT = 1;
    static constexpr int GO_BACK_TO_LOOK_FOR_A_GAME = 0;
    static constexpr int GO_BACK_TO_HOST_A_GAME = 1;
    static constexpr float AI_START_SECONDS = 11.0f;
    static constexpr float VERSION_INFO_BOX_SECONDS = 5.0f;

    static inline int sm_mode = MODE_SERVER;
    static inline int sm_goBack = GO_BACK_TO_LOOK_FOR_A_GAME;
    static inline bool sm_aiControlledHost = false;
    static inline bool sm_lightweightMode = false;
    static inline float sm_aiStartTimerS = AI_START_SECONDS;
    static inline float sm_versionInfoBoxTimerS = VERSION_INFO_BOX_SECONDS;
    static inline int sm_spawnPointID = 0;
    // The host's AI pilots count in the match's player limit and make room for people: one
    // leaves the lobby when a person joins a full match and comes back when a person leaves.
    // Off, they come on top of the people (the limit counts devices only).
    static inline bool sm_aiPilotsGiveWay = false;

    // Opening the lobby as the host, or as a client that has just connected.
    static void EnterAsHost() {
        sm_mode = MODE_SERVER;
        sm_goBack = GO_BACK_TO_HOST_A_GAME;
    }
    static void EnterAsClient() {
        sm_mode = MODE_CLIENT;
        sm_goBack = GO_BACK_TO_LOOK_FOR_A_GAME;
    }

    static void ResetStatics() {
        sm_mode = MODE_SERVER;
        sm_goBack = GO_BACK_TO_LOOK_FOR_A_GAME;
        sm_aiControlledHost = false;
        sm_lightweightMode = false;
        sm_aiStartTimerS = AI_START_SECONDS;
        sm_versionInfoBoxTimerS = VERSION_INFO_BOX_SECONDS;
        sm_spawnPointID = 0;
        sm_aiPilotsGiveWay = false;
    }
};
