// Plays the small test cave as a local match headless and saves a frame, for looking at the
// in-flight display in each split mode:
//   hud_shot OUT.png PLAYERS [split: h, v, tablet, or turned for a turned display alone] [landed: 0 or 1]
//   [frames] [left-handed slots]
// Landed stands every ship on a plain base, so the landed controls show. Left-handed slots is
// a list of slot numbers (from 1) such as "2" or "13".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../support/test_cave_match.h"
#include "core/script_game_controller.h"
#include "core/script_player.h"
#include "engine/input/input.h"
#include "players/pilot_key_table.h"
#include "players/script_player_profiles.h"
#include "screens/play_type_selection_state.h"
#include "ships/script_rocket_ship.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: %s OUT.png PLAYERS [h|v|tablet|turned] [landed 0|1] [frames] [left-handed slots]\n",
            argv[0]);
        return 2;
    }
    const int players = std::atoi(argv[2]);
    const std::string split = argc > 3 ? argv[3] : "h";
    const bool landed = argc > 4 && std::atoi(argv[4]) != 0;
    const int frames = argc > 5 ? std::atoi(argv[5]) : 150;
    const std::string leftHanded = argc > 6 ? argv[6] : "";
    if (players < 1 || players > 4 || frames < 1) {
        std::fprintf(stderr, "players must be 1..4 and frames at least 1\n");
        return 2;
    }

    TestCaveMatch match;
    // The interface cameras follow their views' heights as they read input each frame.
    engine::Input input(PilotKeys::PilotAxisBindings());
    match.engine.provideService(input);
    PlayTypeSelectionState::sm_verticalSplit = split == "v";
    PlayTypeSelectionState::sm_rotateOtherScreen180 = split == "tablet";
    for (int k = 0; k < players; ++k)
        *PlayTypeSelectionState::ProfileID(k) = k;
    if (!match.start(players))
        return 1;
    // The profiles made first, so their defaults do not undo the choice below.
    scriptPlayerProfiles::EnsureInitialised();
    for (int k = 0; k < players; ++k) {
        const bool left = leftHanded.find(char('1' + k)) != std::string::npos;
        scriptPlayerProfiles::sm_handedness[static_cast<size_t>(k)] =
            left ? scriptPlayerProfiles::Handedness::Left : scriptPlayerProfiles::Handedness::Right;
    }
    for (int i = 0; i < frames; ++i) {
        // "turned" turns every display a quarter clockwise without tablet play, to look at it.
        if (split == "turned" && scriptGameController::sm_this)
            for (scriptPlayer* p : scriptGameController::sm_this->m_players)
                if (p)
                    p->m_hudQuarterTurn = scriptPlayer::HUD_TURN_CLOCKWISE;
        if (landed && scriptGameController::sm_this)
            for (scriptPlayer* p : scriptGameController::sm_this->m_players)
                if (scriptRocketShip* ship = p ? p->RocketShip() : nullptr) {
                    // As if it stood on a base's pad from the start.
                    ship->m_landedBaseType = 0;
                    ship->m_landingTimer = ship->m_landingTimeLimit;
                }
        match.frame(&input);
    }
    if (scriptGameController::sm_this)
        for (scriptPlayer* p : scriptGameController::sm_this->m_players)
            if (const scriptRocketShip* ship = p ? p->RocketShip() : nullptr)
                std::printf("slot %d landed %d turn %d\n", p->m_localPlayerIndex, ship->m_landed ? 1 : 0,
                            p->m_hudQuarterTurn);
    return match.save(argv[1]) ? 0 : 1;
}
