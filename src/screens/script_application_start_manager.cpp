/*
 * Holds the game in its first scene until it may move on. Each update passes the same gates in
 * order: the server list has settled or the wait ran out, the region allows play, and a short
 * frame countdown has ended. m_stopped and m_leaving are end states; once either is set, update
 * returns at once.
 */
#include "screens/script_application_start_manager.h"

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "screens/scene_names.h"
#include "screens/server_list_status.h"

void scriptApplicationStartManager::start() {
    if (engine::Device* device = engine().service<engine::Device>())
        device->setRunInBackground(engine().find(OUYA_INTEGRATION_OBJECT) != nullptr);
    if (engine::GameObject* label = m_errorLabel.get())
        label->setActive(false);
}

bool scriptApplicationStartManager::serverListSettled() const {
    // Without the status service there is nothing to wait for, so that counts as settled.
    const ServerListStatus* status = engine().service<ServerListStatus>();
    return status == nullptr || status->settled;
}

void scriptApplicationStartManager::update() {
    if (m_stopped || m_leaving)
        return;
    if (!serverListSettled() && m_waitedS < SERVER_LIST_WAIT_S) {
        m_waitedS += engine().clock().deltaTime;
        return;
    }
    const ServerListStatus* status = engine().service<ServerListStatus>();
    if (scriptMisc::ROVOD_IsChineseRegion(engine(), status ? std::string_view(status->countryCode) : "")) {
        m_stopped = true;
        if (engine::GameObject* label = m_errorLabel.get())
            label->setActive(true);
        return;
    }
    // From the initial 3, three updates leave 2, 1 and 0; the fourth reaches -1 and loads the
    // splash screen.
    if (--m_framesUntilNextScreen < 0) {
        m_leaving = true;
        engine().loadScene(SceneNames::SPLASH_SCREEN);
    }
}
