/*
 * Holds the scene identifiers as compile-time string views, so code that loads a scene shares one
 * spelling instead of repeating the literal. The views point to string literals, which live as
 * long as the program, so they can be copied and kept freely. The order of the constants sets no
 * order of screens: the code that loads a scene decides what follows.
 */
#pragma once
// The fixed names of the game's scenes.
#include <string_view>

struct SceneNames {
    // The scene the game opens at launch.
    static constexpr std::string_view FIRST = "sceneFirst";
    static constexpr std::string_view SPLASH_SCREEN = "sceneSplashScreen";
    static constexpr std::string_view MAIN_MENU = "sceneMainMenu";
    static constexpr std::string_view PLAY_TYPE_SELECTION = "scenePlayTypeSelection";
    // The text here and in the next constant has a "ServerScreen" part that the constant's name
    // leaves out, so a scene's text cannot be worked out from its constant.
    static constexpr std::string_view HOST_A_GAME = "sceneServerScreenHostAGame";
    static constexpr std::string_view LOOK_FOR_A_GAME = "sceneServerScreenLookForAGame";
    static constexpr std::string_view WAIT_SCREEN = "sceneWaitScreen";
    static constexpr std::string_view LOADING_SCREEN = "sceneLoadingScreen";
    static constexpr std::string_view IN_GAME = "sceneInGame";
    static constexpr std::string_view RESULTS_SCREEN = "sceneResultsScreen";
    static constexpr std::string_view EDITOR = "sceneEditor";
    static constexpr std::string_view TEST_LEVEL = "sceneTestLevel";
    static constexpr std::string_view PROFILES = "sceneProfiles";
    static constexpr std::string_view SETTINGS = "sceneSettings";
    static constexpr std::string_view INSTRUCTIONS = "sceneInstructions";
    static constexpr std::string_view CREDITS = "sceneCredits";
    static constexpr std::string_view APPLICATION_END = "sceneApplicationEnd";
};
