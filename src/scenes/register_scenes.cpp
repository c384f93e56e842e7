#include "scenes/register_scenes.h"

#include <string>

#include "engine/core/engine.h"
#include "scenes/first_scene.h"
#include "scenes/in_game_scene.h"
#include "scenes/profiles_scene.h"
#include "scenes/results_screen.h"
#include "scenes/terrain_demo_scene.h"
#include "scenes/ui_demo_scene.h"
#include "screens/scene_names.h"
#include "world/script_level_item_templates.h"

namespace scenes {

void registerScenes(engine::Engine& engine) {
    registerLevelItemTemplates(engine);
    engine.registerScene(std::string(SceneNames::FIRST), buildFirstScene);
    engine.registerScene(std::string(SceneNames::LOADING_SCREEN), buildLoadingScreenScene);
    engine.registerScene(std::string(SceneNames::IN_GAME), buildInGameScene);
    engine.registerScene(std::string(SceneNames::TEST_LEVEL), buildTestLevelScene);
    engine.registerScene(std::string(SceneNames::RESULTS_SCREEN), buildResultsScreenScene);
    engine.registerScene(std::string(SceneNames::PROFILES), buildProfilesScene);
    engine.registerScene(std::string(kUiDemoScene), buildUiDemoScene);
    engine.registerScene(std::string(kTerrainDemoScene), buildTerrainDemoScene);
}

}  // namespace scenes
