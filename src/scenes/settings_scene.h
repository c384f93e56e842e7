#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// "sceneSettings": the sliders, the check boxes, the quality previews and the frame rate, with
// the window and community server settings beside them.
void buildSettingsScene(engine::Engine& engine);

}  // namespace scenes
