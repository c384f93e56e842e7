/*
 * Schedules a single delayed scene load from start; a load that fails is written to the log and
 * not tried again.
 */
#include "screens/script_change_scene.h"

#include "common/script_misc.h"
#include "engine/core/engine.h"

void scriptChangeScene::start() {
    invoke(DelayToSwitchSceneSeconds, [this] {
        if (!engine().loadScene(SceneNameToSwitch))
            scriptMisc::DebugLog("scriptChangeScene: no scene \"" + SceneNameToSwitch + "\"");
    });
}
