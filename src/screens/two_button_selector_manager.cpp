/*
 * Steps a position through a list of texts, shows the text in a label and reports each step to a
 * target object. Button messages and the focus control both end in ButtonPressedNext or
 * ButtonPressedPrev, which move the position, tell the target and refresh the label. Setting a
 * selection from code does not message the target.
 */
#include "screens/two_button_selector_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/label.h"

void TwoButtonSelectorManager::awake() {
    addMessageHandler("OnButtonPressedNext", [this](const engine::MessageArg&) { ButtonPressedNext(); });
    addMessageHandler("OnButtonPressedPrev", [this](const engine::MessageArg&) { ButtonPressedPrev(); });
}

void TwoButtonSelectorManager::start() {
    m_currentSelection = m_initialSelection;
    UpdateLabel();
}

void TwoButtonSelectorManager::SetSelection(int position) {
    // start() copies m_initialSelection over the current position, so a position set before start
    // would be lost if it were not stored here too.
    m_initialSelection = position;
    m_currentSelection = position;
    UpdateLabel();
}

void TwoButtonSelectorManager::SetSelection(std::string_view text) {
    // An unknown text leaves the position as it is; among equal texts the first one wins.
    const auto it = std::find(m_items.begin(), m_items.end(), text);
    if (it != m_items.end())
        m_currentSelection = static_cast<int>(it - m_items.begin());
    UpdateLabel();
}

void TwoButtonSelectorManager::SetSelectionItems(std::vector<std::string> items, int position) {
    // The items go in first, because SetSelection brings the position into the range of m_items by
    // way of UpdateLabel.
    m_items = std::move(items);
    SetSelection(position);
}

const std::string* TwoButtonSelectorManager::GetSelectionString() {
    if (m_currentSelection < 0)
        m_currentSelection = 0;
    if (m_items.empty())
        return nullptr;
    const int last = static_cast<int>(m_items.size()) - 1;
    if (m_currentSelection > last)
        m_currentSelection = last;
    // Points into m_items, so it is valid only until the list changes.
    return &m_items[static_cast<size_t>(m_currentSelection)];
}

void TwoButtonSelectorManager::UpdateLabel() {
    const std::string* text = GetSelectionString();
    // With no items the label keeps the text it had.
    if (engine::Label* label = m_label.get(); text && label)
        label->setText(*text);
}

void TwoButtonSelectorManager::ButtonPressedNext() {
    const int last = static_cast<int>(m_items.size()) - 1;
    ++m_currentSelection;
    // With three items, a step from 2 gives 3, which becomes 0 when wrapping and 2 otherwise. In
    // an empty list last is -1 and the position ends at 0.
    if (m_currentSelection > last)
        m_currentSelection = m_wrapAround ? 0 : std::max(last, 0);
    // Sent even when the step stopped at the end of the list and the position is unchanged.
    tellTarget();
    UpdateLabel();
}

void TwoButtonSelectorManager::ButtonPressedPrev() {
    const int last = static_cast<int>(m_items.size()) - 1;
    --m_currentSelection;
    // With three items, a step back from 0 gives 2 when wrapping and 0 otherwise.
    if (m_currentSelection < 0)
        m_currentSelection = m_wrapAround ? std::max(last, 0) : 0;
    tellTarget();
    UpdateLabel();
}

void TwoButtonSelectorManager::tellTarget() {
    if (engine::GameObject* target = m_target.get())
        target->sendMessage(SELECTION_CHANGED, m_currentSelection);
}

bool TwoButtonSelectorFocus::navigate(engine::NavDirection direction) {
    TwoButtonSelectorManager* s = m_selector.get();
    if (!s)
        return false;
    if (direction == engine::NavDirection::Left) {
        s->ButtonPressedPrev();
        return true;
    }
    if (direction == engine::NavDirection::Right) {
        s->ButtonPressedNext();
        return true;
    }
    return false;
}

void TwoButtonSelectorFocus::onClick() {
    if (TwoButtonSelectorManager* s = m_selector.get())
        s->ButtonPressedNext();
}
