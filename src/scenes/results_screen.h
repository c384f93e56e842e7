#pragma once
// The results screen, for now a plain table: it closes the match (the last level folded into
// the totals, this device's human pilots credited to their profiles, the roster sorted by
// total score, the records saved) and shows one row per pilot. After a local match Return plays
// it again; Escape (or Return after a network match) quits, or, for a match started from the
// menus, returns to the main menu.
#include <string>

#include "engine/core/component.h"

class scriptResultsScreenManager : public engine::Component {
public:
    static inline int sm_visits = 0;
    // Why the match stopped before its end (a client that lost its host), shown under the
    // title; empty for a match played out.
    static inline std::string sm_stoppedBecause;

    // The closing steps, once per match (the scene runs them as it is built).
    static void ROVOD_CloseMatch(engine::Engine& engine);
    // The same local match once more: the same levels, pilots and settings, every count back
    // at 0. False (and nothing changed) after a network match.
    static bool ROVOD_PlayAgain(engine::Engine& engine);
    // Keeps the replay of the match just played (S), and says where.
    static void ROVOD_KeepReplay(engine::Engine& engine);
    // The play type selection was opened in this process: leaving goes back to the menus.
    static bool CameThroughMenus();

protected:
    void update() override;
};

namespace scenes {
void buildResultsScreenScene(engine::Engine& engine);
}
