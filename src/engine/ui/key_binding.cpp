/*
 * Polls a key and acts as one pointer on the control beside it. m_holding names the control this
 * key pressed; while it is set, update waits just for the release.
 */
#include "engine/ui/key_binding.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_registry.h"

namespace engine {

void KeyBinding::setKey(KeyCode key) {
    if (key == m_key)
        return;
    letGo(false);
    m_key = key;
}

void KeyBinding::letGo(bool click) {
    Control* c = m_holding.get();
    // Cleared before pointerUp, whose handlers may disable this binding and so call letGo again.
    m_holding.reset();
    if (c)
        c->pointerUp(true, click);
}

void KeyBinding::onDisable() {
    letGo(false);
}

void KeyBinding::update() {
    const Input* input = engine().service<Input>();
    if (!input || m_key == KeyCode::None)
        return;
    // Comes before the text editing check, so a key already held still releases when typing
    // begins.
    if (m_holding) {
        if (!input->getKey(m_key))
            letGo(true);
        return;
    }
    if (!input->getKeyDown(m_key))
        return;
    if (!isGamepadButton(m_key))
        if (const UIRegistry* r = UIRegistry::find(engine()); r && r->textEditing())
            return;
    Control* c = gameObject().getComponent<Control>();
    if (c && c->pointerDown())
        m_holding = Ref<Control>(c);
}

}  // namespace engine
