#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// The level editor: the level with its templates, the editor camera (the level camera),
// terrain, backdrop and light; the controller; the panel around the editing area and its
// windows.
void buildEditorScene(engine::Engine& engine);

}  // namespace scenes
