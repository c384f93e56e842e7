#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// The scene the game opens at launch. For now a title card: a dark cave mouth, a ship and the
// game's name.
void buildFirstScene(engine::Engine& engine);

}  // namespace scenes
