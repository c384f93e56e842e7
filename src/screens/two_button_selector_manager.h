#pragma once
// A value chooser: a label between a previous and a next button, stepping through a list of
// texts. Each step tells the target object "TwoButtonSelectorManagerSelectionChanged" with the
// new position (a target without a handler ignores it).
//
// The scene makes the two buttons send "OnButtonPressedPrev" / "OnButtonPressedNext" to the
// selector's object. For keys and gamepads the selector's middle is one focusable control
// (TwoButtonSelectorFocus): left and right step, submit steps forward.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/control.h"

namespace engine {
class Label;
}

class TwoButtonSelectorManager : public engine::Component {
public:
    static constexpr const char* SELECTION_CHANGED = "TwoButtonSelectorManagerSelectionChanged";

    engine::Ref<engine::Label> m_label;
    std::vector<std::string> m_items;
    bool m_wrapAround = false;
    int m_initialSelection = 0;
    int m_currentSelection = 0;
    engine::Ref<engine::GameObject> m_target;

    void SetSelection(int position);
    void SetSelection(std::string_view text);
    void SetSelectionItems(std::vector<std::string> items, int position);
    int GetSelection() const { return m_currentSelection; }
    // Clamps the position into the list first; null with no items.
    const std::string* GetSelectionString();
    void UpdateLabel();
    void ButtonPressedNext();
    void ButtonPressedPrev();

protected:
    void awake() override;
    void start() override;

private:
    void tellTarget();
};

// The focusable middle of a selector.
class TwoButtonSelectorFocus : public engine::Control {
public:
    explicit TwoButtonSelectorFocus(TwoButtonSelectorManager& selector) : m_selector(&selector) {}
    bool navigate(engine::NavDirection direction) override;

protected:
    void onClick() override;

private:
    engine::Ref<TwoButtonSelectorManager> m_selector;
};
