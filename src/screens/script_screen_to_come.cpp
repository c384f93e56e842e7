/*
 * Leads cancel and the back button to GoBack and, if m_startsLocalMatch is set and the chosen mode
 * is a local match, starts that match on opening, keeping the reason in m_startError if it fails.
 */
#include "screens/script_screen_to_come.h"

#include <cstdio>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "screens/local_match_start.h"
#include "screens/play_type_selection_state.h"

void scriptScreenToComeManager::awake() {
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) { GoBack(); });
    addMessageHandler("OnButtonMessageBack", [this](const engine::MessageArg&) { GoBack(); });
}

void scriptScreenToComeManager::start() {
    if (!m_startsLocalMatch || !PlayTypeSelectionState::IsLocalMatch())
        return;
    if (!LocalMatchStart::Start(engine(), m_startError)) {
        std::fprintf(stderr, "cavewing: %s\n", m_startError.c_str());
        scriptMisc::DebugLog("local match: " + m_startError);
    }
}

void scriptScreenToComeManager::GoBack() {
    // Without a back scene, going back does nothing.
    if (!m_backScene.empty())
        engine().loadScene(m_backScene);
}
