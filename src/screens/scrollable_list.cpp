/*
 * Shows one category of ready-made item objects as a column in a grid object, links them for key
 * navigation and reports presses to a target object. Initialize stores the data and SetListItems
 * builds m_rows from one category; ScrollTo places those rows and update searches them for the
 * focused one. A click goes from the item's message handler to ListItemPressed, which records the
 * item before it tells the target.
 */
#include "screens/scrollable_list.h"

#include <algorithm>
#include <cstdio>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_camera.h"

// The handler looks the list up at click time, because SetListItems sets the reference later than
// awake may run. A click on an item that belongs to no list does nothing.
void ScrollableListItem::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (ScrollableListManager* list = m_scrollableListManager.get())
            list->ListItemPressed(*this);
    });
}

// Clear has to run before the new data is moved in, since it destroys the items of the stored data
// and empties it.
void ScrollableListManager::Initialize(ScrollableListData data, int category) {
    Clear();
    m_scrollableListData = std::move(data);
    SetListItems(category);
}

void ScrollableListManager::Clear() {
    engine::GameObject* grid = m_grid.get();
    // The loop runs over a copy of the children, so it does not depend on a list that destroying
    // them may change.
    if (grid)
        for (engine::GameObject* child : std::vector<engine::GameObject*>(grid->children()))
            engine().destroy(child);
    // Items not on show belong to the data: they go with it.
    for (const auto& category : m_scrollableListData.m_categories)
        for (const auto& item : category)
            if (engine::GameObject* o = item.get(); o && (!grid || o->parent() != grid))
                engine().destroy(o);
    // The references are dropped last because the loops above still need them. The grid, the
    // target, the controls round the list and m_visibleRows are kept, so the list can be filled
    // again.
    m_scrollableListItemPressed = {};
    m_scrollableListData = {};
    m_firstItem = {};
    m_lastItem = {};
    m_rows.clear();
    m_firstShownRow = 0;
}

bool ScrollableListManager::HasItems() const {
    return !m_scrollableListData.m_categories.empty() && !m_scrollableListData.m_categories.front().empty();
}

void ScrollableListManager::SetListItems(int category) {
    engine::GameObject* grid = m_grid.get();
    // A category out of range leaves the present rows alone. After Initialize that means an empty
    // list, as Clear has already run.
    if (!grid || category < 0 || category >= static_cast<int>(m_scrollableListData.m_categories.size()))
        return;
    // Items of the category shown before are only hidden and stay children of the grid, where
    // Clear finds them.
    for (engine::GameObject* child : std::vector<engine::GameObject*>(grid->children()))
        child->setActive(false);
    m_firstItem = {};
    m_lastItem = {};
    m_rows.clear();
    engine::Control* previous = nullptr;
    int i = 0;
    for (const auto& ref : m_scrollableListData.m_categories[static_cast<size_t>(category)]) {
        engine::GameObject* item = ref.get();
        // A dead reference is skipped without counting, so i stays equal to the item's index in
        // m_rows.
        if (!item)
            continue;
        char name[16];
        // Zero padding makes name order equal row order: the third item is "00002", the eleventh
        // "00010".
        std::snprintf(name, sizeof name, "%05d", i);
        item->setName(name);
        item->setParent(grid, false);
        m_rows.push_back(ref);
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
        ++i;
    }
    // Placing the rows also activates those on show, which were hidden above. It comes before the
    // return below so that items without a control still appear.
    ScrollTo(0);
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
        // m_lastItem is set whenever m_firstItem is, so the check of first above covers it too.
        box->setNeighbour(engine::NavDirection::Up, m_lastItem.get());
        m_lastItem->setNeighbour(engine::NavDirection::Down, box);
    }
}

void ScrollableListManager::ListItemPressed(ScrollableListItem& item) {
    scriptMisc::DebugLog("ListManager::ListItemPressed(): iD = " + std::to_string(item.m_iD));
    // Recorded before the message goes out, so the target's handler can already read PressedItem.
    m_scrollableListItemPressed = engine::Ref<ScrollableListItem>(&item);
    if (engine::GameObject* target = m_target.get())
        target->sendMessage("ScrollableListManagerListItemPressed", &item.gameObject());
}

// Centres the window on the row as far as the list's ends allow. With 20 rows and 5 on show, row
// 10 gives first row 8 (10 - 2), row 1 gives 0 instead of -1, and row 19 gives 15 instead of 17.
void ScrollableListManager::ScrollTo(int row) {
    const int count = static_cast<int>(m_rows.size());
    const int shown = m_visibleRows > 0 ? std::min(m_visibleRows, count) : count;
    m_firstShownRow = std::clamp(row - shown / 2, 0, std::max(count - shown, 0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* item = m_rows[static_cast<size_t>(i)].get();
        if (!item)
            continue;
        const bool onShow = i >= m_firstShownRow && i < m_firstShownRow + shown;
        // The first shown row sits at height 0 and the others count from it: with first row 8, row
        // 10 lies at -128.
        item->transform().setLocalPosition({0, -ITEM_SPACING * static_cast<float>(i - m_firstShownRow), 0});
        if (item->activeSelf() != onShow)
            item->setActive(onShow);
    }
}

void ScrollableListManager::update() {
    if (m_visibleRows <= 0 || static_cast<int>(m_rows.size()) <= m_visibleRows)
        return;
    auto* cam = engine().findComponent<engine::UICamera>();
    engine::Control* focused = cam ? cam->selected() : nullptr;
    if (!focused)
        return;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == &focused->gameObject()) {
            const int row = static_cast<int>(i);
            // With first row 8 and 5 on show, focus on rows 9 to 11 changes nothing, while row 12
            // moves the window to start at 10.
            const int shown = m_visibleRows;
            // Re-centre only when the focus nears an edge, so the rows do not move at every key.
            if (row <= m_firstShownRow || row >= m_firstShownRow + shown - 1)
                ScrollTo(row);
            return;
        }
}
