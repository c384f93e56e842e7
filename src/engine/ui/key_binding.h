#pragma once
// Lets a key (or gamepad button) operate the control on the same object: it presses the
// control when the key goes down and releases and clicks it when the key comes up, exactly
// as a finger would. Keyboard keys do nothing while a text field is taking typed text;
// gamepad buttons still work.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/input/key_code.h"

namespace engine {

class Control;

class KeyBinding : public Component {
public:
    KeyBinding() = default;
    explicit KeyBinding(KeyCode key) : m_key(key) {}

    KeyCode key() const { return m_key; }
    // Changing the key while it holds the control lets go first.
    void setKey(KeyCode key);

protected:
    void update() override;
    void onDisable() override;

private:
    void letGo(bool click);

    KeyCode m_key = KeyCode::None;
    Ref<Control> m_holding;
};

}  // namespace engine
