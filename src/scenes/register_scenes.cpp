/*
 * Gives the engine the scenes it can open, each as a name paired with the function that builds it.
 * The level item templates go in first, then a local table is walked and every pair in it is
 * registered. Nothing is built here, since a builder is handed over without being called.
 */
#include "scenes/register_scenes.h"

#include <string>

#include "engine/core/engine.h"
#include "scenes/editor_scene.h"
#include "scenes/first_scene.h"
#include "scenes/host_screen_scene.h"
#include "scenes/in_game_scene.h"
#include "scenes/info_scenes.h"
#include "scenes/join_screen_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/play_type_selection_scene.h"
#include "scenes/profiles_scene.h"
#include "scenes/results_screen.h"
#include "scenes/settings_scene.h"
#include "scenes/splash_scene.h"
#include "scenes/terrain_demo_scene.h"
#include "scenes/ui_demo_scene.h"
#include "scenes/wait_screen_scene.h"
#include "screens/scene_names.h"
#include "world/script_level_item_templates.h"

namespace scenes {

void registerScenes(engine::Engine& engine) {
    registerLevelItemTemplates(engine);
    // A new scene needs a row here before the engine can find it by name. Each row pairs a name
    // with its own builder, so a wrong pairing would open the wrong screen without an error. The
    // last two names are constants outside SceneNames.
    const struct {
        std::string_view name;
        engine::SceneBuilder builder;
    } kScenes[] = {
        {SceneNames::FIRST, buildFirstScene},
        {SceneNames::SPLASH_SCREEN, buildSplashScene},
        {SceneNames::MAIN_MENU, buildMainMenuScene},
        {SceneNames::PLAY_TYPE_SELECTION, buildPlayTypeSelectionScene},
        {SceneNames::HOST_A_GAME, buildHostScreenScene},
        {SceneNames::LOOK_FOR_A_GAME, buildJoinScreenScene},
        {SceneNames::WAIT_SCREEN, buildWaitScreenScene},
        {SceneNames::LOADING_SCREEN, buildLoadingScreenScene},
        {SceneNames::IN_GAME, buildInGameScene},
        {SceneNames::TEST_LEVEL, buildTestLevelScene},
        {SceneNames::EDITOR, buildEditorScene},
        {SceneNames::RESULTS_SCREEN, buildResultsScreenScene},
        {SceneNames::PROFILES, buildProfilesScene},
        {SceneNames::SETTINGS, buildSettingsScene},
        {SceneNames::INSTRUCTIONS, buildInstructionsScene},
        {SceneNames::CREDITS, buildCreditsScene},
        {SceneNames::APPLICATION_END, buildApplicationEndScene},
        {kUiDemoScene, buildUiDemoScene},
        {kTerrainDemoScene, buildTerrainDemoScene},
    };
    // The table holds views, so an owning string is made for each call.
    for (const auto& s : kScenes)
        engine.registerScene(std::string(s.name), s.builder);
}

}  // namespace scenes
