#pragma once
// The enabled controls and interface cameras of one engine, so pointer tests and keyboard
// navigation never walk the whole scene. It sits on a hidden long-lived object (made on first
// use), like the render registry.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Engine;
class Control;
class UICamera;

class UIRegistry : public Component {
public:
    static UIRegistry& of(Engine& engine);
    static UIRegistry* find(const Engine& engine);

    const std::vector<Control*>& controls() const { return m_controls; }
    const std::vector<UICamera*>& cameras() const { return m_cameras; }
    void add(Control& control);
    void remove(Control& control);
    void add(UICamera& camera);
    void remove(UICamera& camera);
    uint64_t nextSequence() { return ++m_sequence; }

    // Text fields that are taking typed text: while one is, SDL text input is on and plain
    // keys do not press bound buttons.
    void textEditingBegan();
    void textEditingEnded();
    bool textEditing() const { return m_editing > 0; }

protected:
    void onDestroy() override;

private:
    std::vector<Control*> m_controls;
    std::vector<UICamera*> m_cameras;
    uint64_t m_sequence = 0;
    int m_editing = 0;
};

}  // namespace engine
