#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// Registers the builder of every scene and every template with the engine.
void registerScenes(engine::Engine& engine);

}  // namespace scenes
