#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// "sceneMainMenu": the game's name between two turning ships, one button per screen, the
// network status line, the feedback window and the quick result box.
void buildMainMenuScene(engine::Engine& engine);

}  // namespace scenes
