/*
 * Builds a modal selection window and returns the scriptSelectionBoxUI attached to its panel.
 * selectionBoxWindow sizes the panel from the layout, adds the title, calls slotRow once per slot
 * and gives the box its rows and cancel button. Positions are worked out from the centre of the
 * row or window.
 */
#include "scenes/selection_box_window.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_factory.h"
#include "scenes/menu_look.h"
#include "screens/script_selection_box_ui.h"

namespace scenes {
namespace {

constexpr float kRowHeight = 46.0f;
constexpr float kRowSpacing = 52.0f;
constexpr float kGap = 16.0f;

engine::GameObject& slotRow(engine::Engine& e, engine::GameObject& window, int index, float y,
                            const SelectionBoxLayout& layout) {
    char name[16];
    std::snprintf(name, sizeof name, "slot_%02d", index);
    engine::GameObject& slot = e.createObject(name, &window);
    const float width = layout.nameWidth + kGap + layout.buttonWidth;
    // Name field and button are placed by their centres so that the row as a whole is centred.
    // With widths of 300 and 120 the row is 436 wide, nameX is -68 and buttonX 158; the field ends
    // at 82 and the button starts at 98, which is kGap.
    const float nameX = -width * 0.5f + layout.nameWidth * 0.5f;
    const float buttonX = width * 0.5f - layout.buttonWidth * 0.5f;
    slot.transform().setLocalPosition({0, y, 0});

    engine::GameObject& root = e.createObject("root", &slot);
    engine::GameObject& input = e.createObject("input", &root);
    input.transform().setLocalPosition({nameX, 0, 0});
    input.addComponent<engine::Sprite>(engine::Vec2{layout.nameWidth, kRowHeight},
                                       engine::Color{0.12f, 0.12f, 0.16f, 1.0f});
    auto& field = input.addComponent<engine::TextField>(layout.nameMaxLength);
    // The name label is the field's label too: what is typed shows in it.
    engine::Label& label =
        engine::makeLabel(root, "name", "", 22.0f, {nameX - layout.nameWidth * 0.5f + 12.0f, 0});
    label.setPivot({0.0f, 0.5f});
    label.setDepth(1);
    // The label starts 12 inside the field, so taking off 24 leaves 12 on the right as well.
    label.setMaxWidth(layout.nameWidth - 24.0f);
    field.setLabel(&label);

    engine::Button& button = menu::button(slot, "button", "", {layout.buttonWidth, kRowHeight}, {buttonX, 0});
    if (auto* l = button.gameObject().getComponentInChildren<engine::Label>(true))
        l->gameObject().setName("label");

    engine::makeSprite(slot, "selectionBoxSelectedSprite", {8, kRowHeight}, menu::kValue,
                       {-width * 0.5f - 14.0f, 0});
    return slot;
}

}  // namespace

scriptSelectionBoxUI& selectionBoxWindow(engine::Engine& e, engine::GameObject& root, const std::string& name,
                                         const SelectionBoxLayout& layout) {
    const float width = layout.nameWidth + kGap + layout.buttonWidth + 80.0f;
    // For 3 slots the height is 316 and top is 158: the title is at 118, the rows at 58, 6 and
    // -46, and the cancel button at -118, 24 below the last row.
    const float height = kRowSpacing * static_cast<float>(layout.slots) + 160.0f;
    engine::GameObject& panel = menu::modalPanel(e, root, name, layout.depth, {width, height});
    panel.transform().setLocalPosition({layout.at.x, layout.at.y, 0});
    // Takes the panel's last child as the window, so nothing may be added to the panel before this
    // line.
    engine::GameObject& window = *panel.children().back();
    auto& box = panel.addComponent<scriptSelectionBoxUI>();

    const float top = height * 0.5f;
    menu::title(window, "", {0, top - 40.0f}, 30.0f).gameObject().setName("labelTitle");
    const float firstRow = top - 100.0f;
    for (int i = 0; i < layout.slots; ++i)
        box.Slots.emplace_back(
            &slotRow(e, window, i, firstRow - kRowSpacing * static_cast<float>(i), layout));
    // The click message goes to the panel because the box component sits there, not on the window.
    engine::Button& cancel = menu::button(window, "buttonCancel", "CANCEL", {170, 50}, {0, -top + 40.0f},
                                          &panel, "OnButtonSelectionBoxCancel", menu::kDangerButton);
    box.m_cancelButton = engine::Ref<engine::Button>(&cancel);
    box.ElementEnabledCount = layout.slots;
    box.m_giveInitialFocusTo = 0;
    return box;
}

}  // namespace scenes
