#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// "sceneServerScreenLookForAGame": matches on the local network, on the match-making server or
// at a typed address.
void buildJoinScreenScene(engine::Engine& engine);

}  // namespace scenes
