/*
 * Swaps the cameras once in start(), then lets update() count clock time until the lightweight
 * camera's turn is over.
 */
#include "presentation/script_lightweight_mode_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

void scriptLightweightModeManager::start() {
    if (!sm_lightweightMode)
        return;
    for (engine::Ref<engine::GameObject>& camera : m_normalCameras)
        if (camera)
            camera->setActive(false);
    if (m_lightweightCamera)
        m_lightweightCamera->setActive(true);
}

void scriptLightweightModeManager::update() {
    if (!m_run)
        return;
    m_upTimeS += engine().clock().deltaTime;
    if (m_upTimeS < LIGHTWEIGHT_CAMERA_SECONDS)
        return;
    if (m_lightweightCamera)
        m_lightweightCamera->setActive(false);
    // Later updates return at once, so a camera switched on again afterwards is not switched off
    // here.
    m_run = false;
}
