/*
 * Builds the camera and manager of one backdrop and adapts a play camera to it. The two functions
 * belong together: the backdrop is drawn first, and stays visible only if the play camera stops
 * clearing the view.
 */
#include "presentation/background_setup.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "presentation/script_background_manager.h"

namespace {
// Drawn before the play cameras (depth 0) and the interface cameras.
constexpr float kBackgroundCameraDepth = -10.0f;
constexpr float kBackgroundCameraZ = -1100.0f;
}  // namespace

// The returned pointers refer to objects created in the engine; the set does not own them.
BackgroundSet AddBackgroundSet(engine::Engine& e, engine::GameObject& parent, int id,
                               const engine::ViewportRect& viewport, bool onScreen,
                               std::shared_ptr<BackgroundTemplates> templates) {
    BackgroundSet set;
    engine::GameObject& cameraObject = e.createObject("BackgroundCamera", &parent);
    cameraObject.transform().setPosition({0.0f, 0.0f, kBackgroundCameraZ});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setViewport(viewport);
    camera.setDepth(kBackgroundCameraDepth);
    // LayerFor gives a bit number, so the mask holds a single layer and the camera draws that
    // slot's backdrop alone.
    camera.setCullingMask(1u << scriptBackgroundManager::LayerFor(id));
    camera.setClearMode(engine::ClearMode::SolidColor);
    camera.setBackgroundColor(background_looks::GetLook(background_looks::LOOK_MENU).clearColor);
    cameraObject.setActive(onScreen);
    set.camera = &cameraObject;

    engine::GameObject& managerObject = e.createObject("BackgroundManager", &parent);
    managerObject.setTag("Background");
    auto& manager = managerObject.addComponent<scriptBackgroundManager>();
    // These fields are filled after addComponent returns, so code that runs while the component is
    // being added does not see them yet.
    manager.m_iD = id;
    manager.m_camera = &cameraObject;
    manager.m_templates = std::move(templates);
    set.manager = &manager;
    return set;
}

void LetBackgroundShowThrough(engine::Camera& playCamera) {
    playCamera.setClearMode(engine::ClearMode::None);
    // Removes just the background bits and leaves the rest of the mask as the caller set it.
    playCamera.setCullingMask(playCamera.cullingMask() & ~scriptBackgroundManager::LAYER_BACKGROUND_MASK);
}
