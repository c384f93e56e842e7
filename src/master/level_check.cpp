#include "master/level_check.h"

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"

namespace master {

bool CheckContestLevel(const std::string& levelString, std::string& error) {
    // A fresh engine with the templates a match scene has, as the game loads a level.
    engine::Engine engine;
    registerLevelItemTemplates(engine);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine);
    scriptEditorController::ResetStatics();
    const LevelLoadResult result = scriptLevelString::LoadLevelFromString(levelString, templates);
    scriptEditorController::ResetStatics();
    if (!result) {
        error = result.error;
        return false;
    }
    if (result.objectsCreated == 0) {
        error = "it holds no level objects";
        return false;
    }
    return true;
}

}  // namespace master
