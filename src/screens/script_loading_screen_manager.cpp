/*
 * Counts updates down and then loads the scene named in a static field, which has to be filled
 * before the countdown ends.
 */
#include "screens/script_loading_screen_manager.h"

#include "common/script_misc.h"
#include "engine/core/engine.h"

void scriptLoadingScreenManager::awake() {
    ++sm_visits;
}

void scriptLoadingScreenManager::update() {
    // From the initial 3, the first three updates return here and the fourth loads.
    if (--m_framesUntilNextScreen >= 0)
        return;
    m_framesUntilNextScreen = 1 << 30;  // load once
    if (!engine().loadScene(sm_loadNextSceneName))
        scriptMisc::DebugLog("scriptLoadingScreenManager: no scene \"" + sm_loadNextSceneName + "\"");
}
