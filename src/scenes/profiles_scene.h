#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// The profile screen ("sceneProfiles"): the five pilot profiles, the selected one's
// statistics, name, steering hand and colour, and clearing a profile.
void buildProfilesScene(engine::Engine& engine);

}  // namespace scenes
