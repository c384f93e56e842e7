#pragma once
namespace engine {
class Engine;
}

namespace scenes {
// The lobby ("sceneWaitScreen"): roster, match information, chat, the auto-hosting switches.
void buildWaitScreenScene(engine::Engine& e);
}  // namespace scenes
