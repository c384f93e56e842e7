/*
 * Creates helper objects at scene setup. The two services are checked through their global
 * instances and made once, while the lightweight camera, caption and manager are made anew on each
 * call of AddDisplayHelpers.
 */
#include "presentation/display_setup.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "presentation/safe_zone_manager_script.h"
#include "presentation/script_fps_counter.h"
#include "presentation/script_lightweight_mode_manager.h"

namespace {
// Far from any playfield, so no play camera ever sees the lightweight caption.
constexpr float kLightweightX = -300000.0f;
}  // namespace

// Each service is tested separately, so repeated calls are harmless. Without the test, a second
// SafeZoneManagerScript would replace the first and lose its record of adjusted anchors.
void EnsureDisplayServices(engine::Engine& e) {
    if (!scriptFSPCounter::sm_this)
        e.createObject("FPSCounter").addComponent<scriptFSPCounter>();
    if (!SafeZoneManagerScript::Instance())
        e.createObject("SafeZoneManager").addComponent<SafeZoneManagerScript>();
}

void AddDisplayHelpers(engine::Engine& e, const std::vector<engine::GameObject*>& normalCameras) {
    EnsureDisplayServices(e);

    engine::GameObject& cameraObject = e.createObject("LightweightCamera");
    // Shares its x with the caption and stands 100 units in front of it along z, so the caption is
    // centred in view.
    cameraObject.transform().setPosition({kLightweightX, 0.0f, -100.0f});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(360.0f);
    camera.setDepth(50.0f);
    engine::TextStyle style;
    style.size = 40;
    style.align = engine::TextAlign::Center;
    e.createObject("LightweightCaption").addComponent<engine::TextMesh>("LIGHTWEIGHT MODE", style);
    e.find("LightweightCaption")->transform().setPosition({kLightweightX, 0.0f, 0.0f});
    // Starts switched off; the manager below gets a pointer to it along with the normal cameras.
    cameraObject.setActive(false);

    auto& lightweight = e.createObject("LightweightModeManager").addComponent<scriptLightweightModeManager>();
    for (engine::GameObject* c : normalCameras)
        lightweight.m_normalCameras.emplace_back(c);
    lightweight.m_lightweightCamera = &cameraObject;
}
