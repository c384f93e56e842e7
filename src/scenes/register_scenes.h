#pragma once
namespace engine {
class Engine;
}

#include <string_view>

namespace scenes {

// A screen with every kind of widget, for looking at the interface toolkit (--ui-demo).
inline constexpr std::string_view kUiDemoScene = "sceneUiDemo";

// Registers the builder of every scene and every template with the engine.
void registerScenes(engine::Engine& engine);

}  // namespace scenes
