/*
 * Watches the focus of one UI camera frame by frame. awake gathers the submit keys and start sets
 * the moment from which presses count. update first records the control that began with the focus;
 * on later frames it either remembers the focused control or, when there is none, waits for a
 * submit press and gives the focus back. The camera is looked up again in each update rather than
 * kept.
 */
#include "screens/script_add_selection_color_to_buttons.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/control.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_registry.h"

scriptAddSelectionColorToButtons* scriptAddSelectionColorToButtons::Find(const engine::Engine& engine) {
    return engine.findComponent<scriptAddSelectionColorToButtons>();
}

// Takes the first active and enabled camera in registry order. Without one, update does nothing,
// and the initial control stays untaken until a camera appears.
engine::UICamera* scriptAddSelectionColorToButtons::camera() const {
    const engine::UIRegistry* registry = engine::UIRegistry::find(engine());
    if (!registry)
        return nullptr;
    for (engine::UICamera* c : registry->cameras())
        if (c->isActiveAndEnabled())
            return c;
    return nullptr;
}

void scriptAddSelectionColorToButtons::awake() {
    m_addColors = false;
    m_activateKeys.clear();
    // Several cameras may list the same submit key; the search keeps one copy of it.
    if (const engine::UIRegistry* registry = engine::UIRegistry::find(engine()))
        for (engine::UICamera* c : registry->cameras())
            for (engine::KeyCode k : c->submitKeys())
                if (std::find(m_activateKeys.begin(), m_activateKeys.end(), k) == m_activateKeys.end())
                    m_activateKeys.push_back(k);
}

void scriptAddSelectionColorToButtons::start() {
    // With the clock at 12.0 and the default of 0.2, presses count from about 12.2 on.
    m_acceptFocusTimeSeconds = engine().clock().time + IgnoreFocusSeconds;
}

void scriptAddSelectionColorToButtons::update() {
    engine::UICamera* cam = camera();
    if (!cam)
        return;
    // The camera gives the screen's first control the focus in its first frame, before this
    // runs: that is the control to come back to, and the focus starts cleared.
    if (!m_initialTaken) {
        m_initialTaken = true;
        m_objectToGetInitialFocus = engine::Ref<engine::Control>(cam->selected());
        if (m_resetInitialSelection)
            cam->setSelected(nullptr);
        return;
    }
    if (engine::Control* focused = cam->selected()) {
        // Stored before the focus may be cleared below, so a control that loses it to the mouse is
        // still the one a later key press returns to.
        m_lastFocused = engine::Ref<engine::Control>(focused);
        // A text field keeps the focus while the mouse is in use, so a field that was clicked can
        // still be typed into.
        if (cam->mouseInUse() && !dynamic_cast<engine::TextField*>(focused))
            cam->setSelected(nullptr);
        return;
    }
    // Only the restoring is held back by time; the tracking above already runs from the second
    // update with a camera.
    if (engine().clock().time < m_acceptFocusTimeSeconds)
        return;
    const engine::Input* input = engine().service<engine::Input>();
    if (!input)
        return;
    const bool submitted = std::any_of(m_activateKeys.begin(), m_activateKeys.end(),
                                       [input](engine::KeyCode k) { return input->getKeyDown(k); });
    if (!submitted)
        return;
    // The last control may be gone or switched off by now, for example with a window that closed,
    // hence the second choice and the same test on it.
    engine::Control* target = m_lastFocused.get();
    if (!target || !target->usable())
        target = m_objectToGetInitialFocus.get();
    if (!target || !target->usable())
        return;
    if (dynamic_cast<engine::TextField*>(target) || dynamic_cast<engine::Slider*>(target))
        cam->ignoreSubmitThisFrame();
    cam->setSelected(target);
}
