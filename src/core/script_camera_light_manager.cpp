/*
 * Changes what is lit and visible just for the time one camera draws. awake hooks BeforeRender and
 * AfterRender to the camera on the same object: the first sets the lights and switches off the
 * renderers of hidden objects, noting each in m_switchedOff, and the second switches exactly those
 * back on. The two must run as a pair, or hidden objects would stay invisible to the other
 * cameras.
 */
#include "core/script_camera_light_manager.h"

#include <algorithm>

#include "core/script_player.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

void scriptCameraLightManager::awake() {
    if (engine::Camera* camera = gameObject().getComponent<engine::Camera>())
        camera->setRenderHooks([this](engine::Camera&) { BeforeRender(); },
                               [this](engine::Camera&) { AfterRender(); });
}

void scriptCameraLightManager::AddToHiddenList(engine::GameObject* object) {
    if (object && !IsHidden(object))
        m_hiddenTransforms.emplace_back(object);
}

void scriptCameraLightManager::RemoveFromHiddenList(engine::GameObject* object) {
    // Entries whose object is already destroyed are dropped along the way.
    std::erase_if(m_hiddenTransforms,
                  [object](const engine::Ref<engine::GameObject>& r) { return !r || r.get() == object; });
}

bool scriptCameraLightManager::IsHidden(const engine::GameObject* object) const {
    return object &&
           std::any_of(m_hiddenTransforms.begin(), m_hiddenTransforms.end(),
                       [object](const engine::Ref<engine::GameObject>& r) { return r.get() == object; });
}

void scriptCameraLightManager::switchLight(engine::GameObject* light, bool on) {
    if (!light)
        return;
    if (engine::Light* l = light->getComponent<engine::Light>())
        if (l->enabled() != on)
            l->setEnabled(on);
}

void scriptCameraLightManager::BeforeRender() {
    // The other lights go off first, so a light that is also m_showLight still ends up on.
    for (const engine::Ref<engine::GameObject>& light : m_ignoreLights)
        switchLight(light.get(), false);
    switchLight(m_showLight.get(), true);
    // Read again for every drawing, so a ship that was replaced is picked up at once.
    if (m_player)
        m_myRocketShip = m_player->m_rocketShip;
    const engine::GameObject* mine = m_myRocketShip.get();
    // A hidden ship that was destroyed leaves the list.
    std::erase_if(m_hiddenTransforms, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    for (const engine::Ref<engine::GameObject>& hidden : m_hiddenTransforms) {
        if (hidden.get() == mine)
            continue;
        m_found.clear();
        hidden->getComponentsInChildren(m_found);
        // Only renderers found enabled are noted, so one that was off for another reason is not
        // switched on by AfterRender.
        for (engine::MeshRenderer* renderer : m_found)
            if (renderer->enabled()) {
                renderer->setEnabled(false);
                m_switchedOff.emplace_back(renderer);
            }
    }
}

// A renderer may have been destroyed since BeforeRender, hence the test. The lights are not
// restored here.
void scriptCameraLightManager::AfterRender() {
    for (const engine::Ref<engine::MeshRenderer>& renderer : m_switchedOff)
        if (renderer)
            renderer->setEnabled(true);
    m_switchedOff.clear();
}
