#pragma once
// A look at the terrain: one piece of every land type, bitten by 50 explosions over the first
// frames ("cavewing --scene sceneTerrainDemo").
#include <string_view>

namespace engine {
class Engine;
}

namespace scenes {
inline constexpr std::string_view kTerrainDemoScene = "sceneTerrainDemo";
}  // namespace scenes

void buildTerrainDemoScene(engine::Engine& engine);
