#include "screens/scrollable_list.h"

#include <cstdio>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/ui/control.h"

void ScrollableListItem::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (ScrollableListManager* list = m_scrollableListManager.get())
            list->ListItemPressed(*this);
    });
}

void ScrollableListManager::Initialize(ScrollableListData data, int category) {
    Clear();
    m_scrollableListData = std::move(data);
    SetListItems(category);
}

void ScrollableListManager::Clear() {
    engine::GameObject* grid = m_grid.get();
    if (grid)
        for (engine::GameObject* child : std::vector<engine::GameObject*>(grid->children()))
            engine().destroy(child);
    // Items not on show belong to the data: they go with it.
    for (const auto& category : m_scrollableListData.m_categories)
        for (const auto& item : category)
            if (engine::GameObject* o = item.get(); o && (!grid || o->parent() != grid))
                engine().destroy(o);
    m_scrollableListItemPressed = {};
    m_scrollableListData = {};
    m_firstItem = {};
    m_lastItem = {};
}

bool ScrollableListManager::HasItems() const {
    return !m_scrollableListData.m_categories.empty() && !m_scrollableListData.m_categories.front().empty();
}

void ScrollableListManager::SetListItems(int category) {
    engine::GameObject* grid = m_grid.get();
    if (!grid || category < 0 || category >= static_cast<int>(m_scrollableListData.m_categories.size()))
        return;
    for (engine::GameObject* child : std::vector<engine::GameObject*>(grid->children()))
        child->setActive(false);
    m_firstItem = {};
    m_lastItem = {};
    engine::Control* previous = nullptr;
    int i = 0;
    for (const auto& ref : m_scrollableListData.m_categories[static_cast<size_t>(category)]) {
        engine::GameObject* item = ref.get();
        if (!item)
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "%05d", i);
        item->setName(name);
        item->setParent(grid, false);
        item->transform().setLocalPosition({0, -ITEM_SPACING * static_cast<float>(i), 0});
        if (auto* li = item->getComponent<ScrollableListItem>())
            li->m_scrollableListManager = engine::Ref<ScrollableListManager>(this);
        engine::Control* control = item->getComponent<engine::Control>();
        if (control && previous) {
            previous->setNeighbour(engine::NavDirection::Down, control);
            control->setNeighbour(engine::NavDirection::Up, previous);
        }
        if (control && !m_firstItem)
            m_firstItem = engine::Ref<engine::Control>(control);
        if (control)
            m_lastItem = engine::Ref<engine::Control>(control);
        previous = control;
        item->setActive(true);
        ++i;
    }
    engine::Control* first = m_firstItem.get();
    if (!first)
        return;
    if (engine::Control* prev = m_prevButton.get()) {
        prev->setNeighbour(engine::NavDirection::Down, first);
        first->setNeighbour(engine::NavDirection::Up, prev);
    }
    if (engine::Control* next = m_nextButton.get())
        next->setNeighbour(engine::NavDirection::Down, first);
    if (engine::Control* box = m_checkboxButton.get()) {
        box->setNeighbour(engine::NavDirection::Up, m_lastItem.get());
        m_lastItem->setNeighbour(engine::NavDirection::Down, box);
    }
}

void ScrollableListManager::ListItemPressed(ScrollableListItem& item) {
    scriptMisc::DebugLog("ListManager::ListItemPressed(): iD = " + std::to_string(item.m_iD));
    m_scrollableListItemPressed = engine::Ref<ScrollableListItem>(&item);
    if (engine::GameObject* target = m_target.get())
        target->sendMessage("ScrollableListManagerListItemPressed", &item.gameObject());
}
