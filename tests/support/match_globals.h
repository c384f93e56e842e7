#pragma once
// The match's process-wide state back to its start-up values, so each match test starts clean.
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "editor/script_editor_controller.h"
#include "screens/play_type_selection_state.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"

inline void resetMatchGlobals() {
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    scriptEditorController::ResetEditorStatics();
    scriptLoadingScreenManager::ResetStatics();
    scriptGameController::sm_testLevel.clear();
    scriptGameController::sm_timeSinceLevelLoadS = 0;
    scriptRocketShip::sm_instances.clear();
}
