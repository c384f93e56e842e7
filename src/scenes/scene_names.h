#pragma once
// The fixed names of the game's scenes.
#include <string_view>

namespace scenes {

// The scene the game opens at launch (it waits for the server list, then shows the splash).
inline constexpr std::string_view kFirstScene = "sceneFirst";

}  // namespace scenes
