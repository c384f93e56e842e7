#include "scenes/register_scenes.h"

#include <string>

#include "engine/core/engine.h"
#include "scenes/first_scene.h"
#include "scenes/scene_names.h"

namespace scenes {

void registerScenes(engine::Engine& engine) {
    engine.registerScene(std::string(kFirstScene), buildFirstScene);
}

}  // namespace scenes
