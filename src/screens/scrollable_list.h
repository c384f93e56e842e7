#pragma once
// A list of pressable items in categories, laid out top to bottom in a grid object, with
// key and gamepad links between the items and to the controls round the list. The join
// screen lists matches with it; the items are made by the screen and handed over in the data.
#include <any>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class Control;
}
class ScrollableListManager;

struct ScrollableListData {
    std::vector<std::string> m_categoryLabels;
    // Per category, its item objects (inactive until shown).
    std::vector<std::vector<engine::Ref<engine::GameObject>>> m_categories;
};

// On an item's object, beside its button: a click tells the list.
class ScrollableListItem : public engine::Component {
public:
    int m_iD = 0;
    std::any m_payloadObject;
    engine::Ref<ScrollableListManager> m_scrollableListManager;

protected:
    void awake() override;
};

class ScrollableListManager : public engine::Component {
public:
    static constexpr float ITEM_SPACING = 64.0f;

    engine::Ref<engine::GameObject> m_grid;
    engine::Ref<engine::GameObject> m_target;  // told "ScrollableListManagerListItemPressed"
    // Controls round the list: the item links lead to and from them.
    engine::Ref<engine::Control> m_prevButton;
    engine::Ref<engine::Control> m_nextButton;
    engine::Ref<engine::Control> m_checkboxButton;
    // Rows on show at once (0: all); the rows follow the focused item, which keeps its
    // neighbours in view so the keys can always move on.
    int m_visibleRows = 0;

    void Initialize(ScrollableListData data, int category);
    void Clear();
    void SetListItems(int category);
    void ListItemPressed(ScrollableListItem& item);

    const ScrollableListData& data() const { return m_scrollableListData; }
    bool HasItems() const;
    ScrollableListItem* PressedItem() const { return m_scrollableListItemPressed.get(); }
    engine::Control* FirstItem() const { return m_firstItem.get(); }
    // The first row on show.
    int FirstShownRow() const { return m_firstShownRow; }
    void ScrollTo(int row);

protected:
    void update() override;

private:
    ScrollableListData m_scrollableListData;
    engine::Ref<ScrollableListItem> m_scrollableListItemPressed;
    engine::Ref<engine::Control> m_firstItem;
    engine::Ref<engine::Control> m_lastItem;
    std::vector<engine::Ref<engine::GameObject>> m_rows;  // the shown category's items
    int m_firstShownRow = 0;
};
