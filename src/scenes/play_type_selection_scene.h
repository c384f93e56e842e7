#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// "scenePlayTypeSelection": network or local match, players, profiles, AI and screen split.
void buildPlayTypeSelectionScene(engine::Engine& engine);

}  // namespace scenes
