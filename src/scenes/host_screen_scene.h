#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// "sceneServerScreenHostAGame": the match's name, port, rules and levels, then START or HOST.
void buildHostScreenScene(engine::Engine& engine);

}  // namespace scenes
