/*
 * Passes presses and clicks on as messages, to the button's own object first and then to the
 * target. A handler may destroy the button, so self is checked before members are used again.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"

namespace engine {

void Button::onPress(bool down) {
    const Ref<Control> self(this);
    gameObject().sendMessage(kOnPressMessage, down ? 1 : 0);
    if (self)
        send(down ? m_pressMessage : m_releaseMessage, &gameObject());
}

void Button::onClick() {
    const Ref<Control> self(this);
    gameObject().sendMessage(kOnClickMessage, &gameObject());
    if (self)
        send(m_clickMessage, &gameObject());
    if (self && m_onClick)
        m_onClick(*this);
}

}  // namespace engine
