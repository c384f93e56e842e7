/*
 * Keeps an engine's lists of controls and interface cameras, and counts text edits so that text
 * input is on while at least one is open. of() makes the registry when needed, while find() only
 * looks.
 */
#include "engine/ui/ui_registry.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/detail/text_input.h"

namespace engine {
namespace {

template <typename T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end())
        list.push_back(&item);
}

template <typename T>
void removeItem(std::vector<T*>& list, T& item) {
    // Order is kept: ties in pointer tests fall back to it.
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

UIRegistry* UIRegistry::find(const Engine& engine) {
    return engine.longLived<UIRegistry>();
}

UIRegistry& UIRegistry::of(Engine& engine) {
    if (UIRegistry* existing = find(engine))
        return *existing;
    GameObject& holder = engine.createObject("[ui registry]");
    UIRegistry& registry = holder.addComponent<UIRegistry>();
    // Makes this the instance that later find() calls return.
    engine.claimLongLived(registry);
    return registry;
}

void UIRegistry::add(Control& control) {
    addOnce(m_controls, control);
}
void UIRegistry::remove(Control& control) {
    removeItem(m_controls, control);
}
void UIRegistry::add(UICamera& camera) {
    addOnce(m_cameras, camera);
}
void UIRegistry::remove(UICamera& camera) {
    removeItem(m_cameras, camera);
}

void UIRegistry::textEditingBegan() {
    // Only the change from 0 to 1 switches input on; a second field opening meanwhile just raises
    // the count.
    if (m_editing++ == 0)
        detail::setTextInputActive(true);
}

void UIRegistry::textEditingEnded() {
    // An end without a matching begin is ignored, so the count cannot go below zero.
    if (m_editing > 0 && --m_editing == 0)
        detail::setTextInputActive(false);
}

void UIRegistry::onDestroy() {
    if (m_editing > 0)
        detail::setTextInputActive(false);
    m_editing = 0;
}

}  // namespace engine
