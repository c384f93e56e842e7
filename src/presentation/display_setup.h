#pragma once
// The display helpers a play scene holds: the frame-rate watcher and the safe-zone manager
// (made once, kept across scenes) and the scene's lightweight-mode switch over its cameras.
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

void AddDisplayHelpers(engine::Engine& engine, const std::vector<engine::GameObject*>& normalCameras);
// The frame-rate watcher and the safe-zone manager, made when there are none yet (the first
// scene makes them; a screen opened straight from the command line makes its own).
void EnsureDisplayServices(engine::Engine& engine);
