/*
 * Tries a level string by loading it into a temporary engine and reports the reader's verdict. The
 * static settings that loading changes are copied before and written back after, whether the load
 * succeeds or not.
 */
#include "editor/editor_level_check.h"

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "presentation/script_bgm_manager.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"

bool EditorLevelCheck::Loads(const std::string& levelString, std::string& error) {
    // Loading sets the level-wide settings and asks for the level's music: both are the
    // edited level's and stay.
    const bool scrollX = scriptEditorController::sm_scrollX, scrollY = scriptEditorController::sm_scrollY;
    const float gravity = scriptEditorController::sm_gravity;
    const int background = scriptEditorController::sm_backgroundID, bgm = scriptEditorController::sm_bgmID;
    const int play = scriptBGMManager::sm_play;
    LevelLoadResult result;
    {
        // The inner scope ends the scratch engine before the statics are restored, so the restored
        // values are the last ones written. The result is declared outside to outlive it.
        engine::Engine scratch;
        registerLevelItemTemplates(scratch);
        scriptLevelItemTemplates& templates = createLevelItemTemplateSet(scratch);
        result = scriptLevelString::LoadLevelFromString(levelString, templates);
    }
    scriptEditorController::sm_scrollX = scrollX;
    scriptEditorController::sm_scrollY = scrollY;
    scriptEditorController::sm_gravity = gravity;
    scriptEditorController::sm_backgroundID = background;
    scriptEditorController::sm_bgmID = bgm;
    scriptBGMManager::sm_play = play;
    // On success the caller's error text is left as it was.
    if (!result)
        error = result.error;
    return result.ok;
}
