#include "scenes/register_scenes.h"

#include <string>

#include "engine/core/engine.h"
#include "scenes/scene_names.h"

namespace scenes {

namespace {
void buildFirstScene(engine::Engine& engine) {
    engine.createObject("firstScene");
}
}  // namespace

void registerScenes(engine::Engine& engine) {
    engine.registerScene(std::string(kFirstScene), buildFirstScene);
}

}  // namespace scenes
