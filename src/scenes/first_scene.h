#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// The scene the game opens at launch: a title card (a dark cave mouth, a ship and the game's
// name) while the server list is asked for, then the splash screen.
void buildFirstScene(engine::Engine& engine);

}  // namespace scenes
