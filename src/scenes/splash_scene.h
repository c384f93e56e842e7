#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// "sceneSplashScreen": two pictures fading in and out before the main menu.
void buildSplashScene(engine::Engine& engine);

}  // namespace scenes
