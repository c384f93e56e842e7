#include "scenes/selection_box_window.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_factory.h"
#include "players/script_save_game_manager.h"
#include "scenes/menu_look.h"
#include "screens/script_selection_box_ui.h"
#include "screens/server_selection_boxes.h"

namespace scenes {
namespace {

constexpr float kGap = 12.0f;

engine::GameObject& slotRow(engine::Engine& e, engine::GameObject& window, int index, float y,
                            const SelectionBoxLayout& layout) {
    char name[16];
    std::snprintf(name, sizeof name, "slot_%02d", index);
    engine::GameObject& slot = e.createObject(name, &window);
    const float width = layout.nameWidth + kGap + layout.buttonWidth;
    const float nameX = -width * 0.5f + layout.nameWidth * 0.5f;
    const float buttonX = width * 0.5f - layout.buttonWidth * 0.5f;
    slot.transform().setLocalPosition({0, y, 0});

    engine::GameObject& root = e.createObject("root", &slot);
    engine::GameObject& input = e.createObject("input", &root);
    input.transform().setLocalPosition({nameX, 0, 0});
    input.addComponent<engine::Sprite>(engine::Vec2{layout.nameWidth, layout.rowHeight},
                                       engine::Color{0.12f, 0.12f, 0.16f, 1.0f});
    auto& field = input.addComponent<engine::TextField>(layout.nameMaxLength);
    // The name label is the field's label too: what is typed shows in it.
    engine::Label& label =
        engine::makeLabel(root, "name", "", layout.fontSize, {nameX - layout.nameWidth * 0.5f + 12.0f, 0});
    label.setPivot({0.0f, 0.5f});
    label.setDepth(1);
    label.setMaxWidth(layout.nameWidth - 24.0f);
    field.setLabel(&label);

    engine::Button& button =
        menu::button(slot, "button", "", {layout.buttonWidth, layout.rowHeight}, {buttonX, 0});
    if (auto* l = button.gameObject().getComponentInChildren<engine::Label>(true)) {
        l->gameObject().setName("label");
        l->setFontSize(layout.fontSize);
    }

    engine::makeSprite(slot, "selectionBoxSelectedSprite", {8, layout.rowHeight}, menu::kValue,
                       {-width * 0.5f - 14.0f, 0});
    return slot;
}

}  // namespace

SelectionBoxLayout screenBoxLayout(int slots, engine::Vec2 at, float nameWidth, float buttonWidth) {
    SelectionBoxLayout l;
    l.slots = slots;
    l.depth = 2;
    l.at = at;
    l.nameWidth = nameWidth;
    l.buttonWidth = buttonWidth;
    l.modal = false;
    l.rowHeight = 34.0f;
    l.rowSpacing = 40.0f;
    l.fontSize = 18.0f;
    l.titleSize = 20.0f;
    return l;
}

scriptSelectionBoxUI& selectionBoxWindow(engine::Engine& e, engine::GameObject& root, const std::string& name,
                                         const SelectionBoxLayout& layout) {
    const float header = layout.modal ? 100.0f : 54.0f;
    const float footer = layout.modal ? 60.0f : 12.0f;
    const float width = layout.nameWidth + kGap + layout.buttonWidth + (layout.modal ? 80.0f : 56.0f);
    const float height = layout.rowSpacing * static_cast<float>(layout.slots) + header + footer;
    engine::GameObject* owner = nullptr;
    engine::GameObject* window = nullptr;
    if (layout.modal) {
        owner = &menu::modalPanel(e, root, name, layout.depth, {width, height});
        owner->transform().setLocalPosition({layout.at.x, layout.at.y, 0});
        window = owner->children().back();
    } else {
        owner = &menu::framedWindow(e, root, name, layout.depth, {width, height}, layout.at);
        window = owner;
    }
    auto& box = owner->addComponent<scriptSelectionBoxUI>();

    const float top = height * 0.5f;
    menu::title(*window, "", {0, top - header * 0.45f}, layout.titleSize).gameObject().setName("labelTitle");
    const float firstRow = layout.modal ? top - header : top - header - layout.rowSpacing * 0.5f + 10.0f;
    for (int i = 0; i < layout.slots; ++i)
        box.Slots.emplace_back(
            &slotRow(e, *window, i, firstRow - layout.rowSpacing * static_cast<float>(i), layout));
    box.ElementEnabledCount = layout.slots;
    if (layout.modal) {
        engine::Button& cancel = menu::button(*window, "buttonCancel", "CANCEL", {170, 50}, {0, -top + 40.0f},
                                              owner, "OnButtonSelectionBoxCancel", menu::kDangerButton);
        box.m_cancelButton = engine::Ref<engine::Button>(&cancel);
        box.m_giveInitialFocusTo = 0;
    } else {
        box.m_keepFocusInside = false;
    }
    return box;
}

namespace {

scriptSelectionBoxUI& serverBox(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                                std::string_view name, const SelectionBoxLayout& layout, const char* title,
                                const char* function, bool editable) {
    scriptSelectionBoxUI& box = selectionBoxWindow(e, root, std::string(name), layout);
    box.Modes = {std::string(editable && name == ServerSelectionBoxes::DIRECT
                                 ? ServerSelectionBoxes::MODE_DIRECT
                                 : ServerSelectionBoxes::MODE_MATCH_MAKING)};
    box.ModeTitles = {title};
    box.ModeSelectionButtonLabels = {"USE"};
    box.ModeInputHandlers = {engine::Ref<engine::GameObject>(&target)};
    box.ModeSelectionFunctions = {function};
    // A typed address (ended with Return) is taken as if its slot were chosen.
    box.ModeInputChangedFunctions = {editable ? function : ""};
    box.TextInputEnabledInMode = {editable};
    // Choosing a known server unmarks the user's own, and the other way round.
    box.DeselectAllOtherInScene = true;
    return box;
}

}  // namespace

void matchMakingServerBoxes(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                            engine::Vec2 systemAt, engine::Vec2 personalAt) {
    using Save = scriptSaveGameManager;
    serverBox(e, root, target, ServerSelectionBoxes::SYSTEM,
              screenBoxLayout(Save::SYSTEM_MATCH_MAKING_SERVERS, systemAt, 180, 76), "MATCH-MAKING SERVERS",
              "SelectMatchMakingSystem", false);
    SelectionBoxLayout personal = screenBoxLayout(Save::MY_MATCH_MAKING_SERVERS, personalAt, 180, 76);
    personal.nameMaxLength = 64;
    serverBox(e, root, target, ServerSelectionBoxes::PERSONAL, personal, "YOUR OWN SERVERS",
              "SelectAndUpdateMatchMakingPersonal", true);
}

scriptSelectionBoxUI& directServerBox(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                                      engine::Vec2 at) {
    SelectionBoxLayout layout =
        screenBoxLayout(scriptSaveGameManager::MY_DIRECT_CONNECT_SERVERS, at, 420, 90);
    layout.nameMaxLength = 64;
    layout.rowHeight = 40;
    layout.rowSpacing = 48;
    layout.fontSize = 20;
    layout.titleSize = 24;
    return serverBox(e, root, target, ServerSelectionBoxes::DIRECT, layout, "ADDRESSES: HOST OR HOST:PORT",
                     "UpdateDirectConnectServerName", true);
}

}  // namespace scenes
