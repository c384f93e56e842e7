/*
 * Each frame works out whether the mouse is over the editor panel, first asking the UI camera for
 * a control at the pixel and then testing the panel's widgets, and leaves the answer in the
 * controller's m_mouseInsideGUIButton.
 */
#include "editor/script_editor_input_disabler.h"

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/widget.h"

bool scriptEditorInputDisabler::PointerOverPanel(engine::Vec2 pixel) const {
    const engine::UICamera* camera = UsedCamera.get();
    if (!camera)
        return false;
    if (camera->controlAt(pixel))
        return true;
    const engine::Vec2 world = camera->screenToWorld(pixel);
    for (const auto& ref : Colliders)
        if (const engine::Widget* w = ref.get())
            if (w->isActiveAndEnabled() && w->containsWorldPoint(world))
                return true;
    return false;
}

void scriptEditorInputDisabler::update() {
    scriptEditorController* controller = scriptEditorController::sm_this;
    const engine::Input* input = engine().service<engine::Input>();
    // While ControlsDisabled is set the flag stays as it is:
    // scriptEditorUI::setEditingEnabled(false) sets both, and a fresh result here would overwrite
    // its true.
    if (!controller || !input || controller->ControlsDisabled)
        return;
    controller->m_mouseInsideGUIButton = PointerOverPanel(input->mousePosition());
}
