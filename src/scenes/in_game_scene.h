#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// The match: the controller with its view and level item templates, four player slots with
// their cameras and interfaces (level captions).
void buildInGameScene(engine::Engine& engine);
// The editor's test play: the same scene in test mode.
void buildTestLevelScene(engine::Engine& engine);
// The loading screen every heavy scene is entered through.
void buildLoadingScreenScene(engine::Engine& engine);

}  // namespace scenes
