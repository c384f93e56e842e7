/*
 * Runs a window of numbered slots, each with a name, a text field and a button, which opens in one
 * of several modes and reports picks and renamed entries to the handler object set for that mode.
 * SetUp runs once, on start or on the first call that needs it, checks the lists from the scene,
 * finds the parts of each slot and leaves the window closed. OnMessageOpenInMode then sets the
 * mode, from which EnableSlots derives what is shown, labelled and editable. Slot messages lead to
 * DoSelection or UpdateSelectionName, and CloseMyself hides the window and tells the closing
 * handlers.
 */
#include "screens/script_selection_box_ui.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/message.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "screens/script_add_selection_color_to_buttons.h"

using Box = scriptSelectionBoxUI;

namespace {

// "_00" .. "_09".
std::string slotSuffix(int slot) {
    // awake registers its handlers and SetUp names the slots' messages with this same suffix, so
    // both sides must keep using it to meet.
    char text[8];
    std::snprintf(text, sizeof text, "_%02d", slot);
    return text;
}

const char* trueFalse(bool b) {
    return b ? "True" : "False";
}

engine::GameObject* child(engine::GameObject* parent, std::string_view name) {
    return scriptMisc::FindChildRecursive(parent, name, true);
}

// The direct child of that name (a slot's "root/name", not a deeper one).
engine::GameObject* directChild(engine::GameObject* parent, std::string_view name) {
    if (!parent)
        return nullptr;
    for (engine::GameObject* c : parent->children())
        if (c->name() == name)
            return c;
    return nullptr;
}

void setShown(engine::GameObject* o, bool shown) {
    if (o && o->activeSelf() != shown)
        o->setActive(shown);
}

template <typename T>
T* componentOf(engine::GameObject* o) {
    // Passes a missing object on as a missing component, so SetUp can chain its lookups through a
    // slot that lacks a part and simply ends with an empty reference.
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

void Box::awake() {
    addMessageHandler("OnMessageOpenInMode",
                      [this](const engine::MessageArg& a) { OnMessageOpenInMode(engine::messageText(a)); });
    addMessageHandler("UpdateSelectionNames",
                      [this](const engine::MessageArg& a) { UpdateSelectionNames(engine::messageTexts(a)); });
    addMessageHandler("SetInputEnabledFromSlotIndex", [this](const engine::MessageArg& a) {
        SetInputEnabledFromSlotIndex(engine::messageText(a));
    });
    addMessageHandler("OnButtonSelectionBoxCancel",
                      [this](const engine::MessageArg&) { OnButtonSelectionBoxCancel(); });
    // Handlers exist for the highest possible number of slots, because awake runs before SetUp
    // knows how many there are; DoSelection and UpdateSelectionName drop an index that has no
    // slot.
    for (int slot = 0; slot < MAXIMUM_SLOTS; ++slot) {
        addMessageHandler("OnButtonMessageSelection" + slotSuffix(slot),
                          [this, slot](const engine::MessageArg&) { DoSelection(slot); });
        addMessageHandler("OnSubmitSelectionName" + slotSuffix(slot),
                          [this, slot](const engine::MessageArg& a) {
                              // Return ends typing as well, so the keys move on from the name.
                              if (engine::TextField* f = SlotInput(slot))
                                  f->stopEditing();
                              UpdateSelectionName(slot, engine::messageText(a));
                          });
    }
}

// Does nothing if a message has already set the window up, so a window opened before start stays
// open.
void Box::start() {
    SetUp();
}

bool Box::CheckConfiguration() const {
    // The smallest of the three limits counts: with 10, 8 and 10, an ElementEnabledCount of 9
    // fails.
    const int slotsInUI = std::min({MaximumNumberOfSlotsInUI, static_cast<int>(Slots.size()), MAXIMUM_SLOTS});
    if (ElementEnabledCount > slotsInUI) {
        scriptMisc::DebugLog(
            "scriptSelectionBoxUI.Start - error, more slots in use than the window has: maximum=" +
            std::to_string(std::min(MaximumNumberOfSlotsInUI, MAXIMUM_SLOTS)) + ", slots=" +
            std::to_string(Slots.size()) + ", ElementEnabledCount=" + std::to_string(ElementEnabledCount));
        return false;
    }
    // One mode index reads all these lists without a further check, so they have to be equally
    // long. ModeTitles is left out, which is why its size is checked on opening.
    const size_t n = Modes.size();
    if (ModeSelectionButtonLabels.size() != n || ModeInputHandlers.size() != n ||
        ModeSelectionFunctions.size() != n || TextInputEnabledInMode.size() != n ||
        ModeInputChangedFunctions.size() != n) {
        scriptMisc::DebugLog(
            "scriptSelectionBoxUI.Start - error, the mode lists differ in length: Modes=" +
            std::to_string(n) +
            ", ModeSelectionButtonLabels=" + std::to_string(ModeSelectionButtonLabels.size()) +
            ", ModeInputHandlers=" + std::to_string(ModeInputHandlers.size()) +
            ", ModeSelectionFunctions=" + std::to_string(ModeSelectionFunctions.size()) +
            ", TextInputEnabledInMode=" + std::to_string(TextInputEnabledInMode.size()) +
            ", ModeInputChangedFunctions=" + std::to_string(ModeInputChangedFunctions.size()));
        return false;
    }
    if (WhenClosingHandlers.size() != WhenClosingFunctions.size()) {
        scriptMisc::DebugLog(
            "scriptSelectionBoxUI.Start - error, the closing lists differ in length: "
            "WhenClosingHandlers=" +
            std::to_string(WhenClosingHandlers.size()) +
            ", WhenClosingFunctions=" + std::to_string(WhenClosingFunctions.size()));
        return false;
    }
    return true;
}

bool Box::SetUp() {
    if (m_setUpTried)
        return m_setUp;
    // Set before the check, so a failed configuration is neither tested nor logged again; later
    // calls just return m_setUp.
    m_setUpTried = true;
    if (!CheckConfiguration()) {
        // A broken window never opens, so it must not stand open either.
        ShowWindow(false);
        return false;
    }

    m_title = engine::Ref<engine::Label>(componentOf<engine::Label>(child(&gameObject(), "labelTitle")));
    const size_t count = std::min(Slots.size(), static_cast<size_t>(MAXIMUM_SLOTS));
    m_slots.resize(count);
    for (size_t i = 0; i < count; ++i) {
        SlotParts& p = m_slots[i];
        engine::GameObject* slot = Slots[i].get();
        p.object = engine::Ref<engine::GameObject>(slot);
        engine::GameObject* root = directChild(slot, "root");
        p.name = engine::Ref<engine::Label>(componentOf<engine::Label>(directChild(root, "name")));
        engine::GameObject* input = directChild(root, "input");
        p.input = engine::Ref<engine::TextField>(componentOf<engine::TextField>(input));
        p.inputBackground = engine::Ref<engine::Sprite>(componentOf<engine::Sprite>(input));
        engine::GameObject* button = directChild(slot, "button");
        p.button = engine::Ref<engine::Button>(componentOf<engine::Button>(button));
        engine::GameObject* label = directChild(button, "label");
        engine::Label* buttonLabel = componentOf<engine::Label>(label);
        if (!buttonLabel && button)
            buttonLabel = button->getComponentInChildren<engine::Label>(true);
        p.buttonLabel = engine::Ref<engine::Label>(buttonLabel);
        p.mark = engine::Ref<engine::GameObject>(directChild(slot, "selectionBoxSelectedSprite"));

        // The slot's controls talk to this window.
        const std::string suffix = slotSuffix(static_cast<int>(i));
        if (engine::Button* b = p.button.get()) {
            b->setTarget(&gameObject());
            b->setClickMessage("OnButtonMessageSelection" + suffix);
        }
        if (engine::TextField* f = p.input.get()) {
            f->setTarget(&gameObject());
            f->setSubmitMessage("OnSubmitSelectionName" + suffix);
            f->setPlaceholder("");
        }
    }
    LinkNavigation();

    m_currentSelection = InitiallySelectedIndex;
    // The first slot's name gives the normal colour for all slots; EnableSlots and
    // SetInputEnabledFromSlotIndex go back to it when they lift the disabled colour.
    if (!m_slots.empty())
        if (const engine::Label* l = m_slots[0].name.get())
            m_originalTextInputLabelColor = l->color();
    m_selectedMode = -1;
    // Has to be true before EnableSlots, which calls SetUp itself and would otherwise get false
    // and return without doing anything. With no mode selected yet, that call hides the contents
    // of every slot.
    m_setUp = true;
    EnableSlots(ElementEnabledCount);
    ShowWindow(false);
    return true;
}

// Links each field to the button on its right and both to the same control in the slots above and
// below. This is only the ground state: EnableSlots later sets the buttons' left link for the mode
// and the down links for the slots in use.
void Box::LinkNavigation() {
    const bool fieldsInFirstMode = ModeAllowsTextInput(0);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        SlotParts& p = m_slots[i];
        engine::Button* button = p.button.get();
        engine::TextField* field = p.input.get();
        const SlotParts* above = i > 0 ? &m_slots[i - 1] : nullptr;
        const SlotParts* below = i + 1 < m_slots.size() ? &m_slots[i + 1] : nullptr;
        // At the window's edges the focus stays where it is rather than leave the window.
        if (field) {
            field->setNeighbour(engine::NavDirection::Right,
                                button ? static_cast<engine::Control*>(button) : field);
            field->setNeighbour(engine::NavDirection::Left, field);
            field->setNeighbour(engine::NavDirection::Up, above && above->input ? above->input.get() : field);
            field->setNeighbour(engine::NavDirection::Down,
                                below && below->input ? below->input.get() : field);
        }
        if (button) {
            button->setNeighbour(engine::NavDirection::Left,
                                 fieldsInFirstMode && field ? static_cast<engine::Control*>(field) : button);
            button->setNeighbour(engine::NavDirection::Right, button);
            button->setNeighbour(engine::NavDirection::Up,
                                 above && above->button ? above->button.get() : button);
            button->setNeighbour(engine::NavDirection::Down,
                                 below && below->button ? below->button.get() : button);
        }
    }
}

bool Box::ModeAllowsTextInput(int mode) const {
    return mode >= 0 && mode < static_cast<int>(TextInputEnabledInMode.size()) &&
           TextInputEnabledInMode[static_cast<size_t>(mode)];
}

// The one range check for slot numbers that come in with messages; callers take null as no such
// slot.
const Box::SlotParts* Box::parts(int index) const {
    if (index < 0 || index >= static_cast<int>(m_slots.size()))
        return nullptr;
    return &m_slots[static_cast<size_t>(index)];
}

engine::Button* Box::SlotButton(int index) const {
    const SlotParts* p = parts(index);
    return p ? p->button.get() : nullptr;
}

engine::TextField* Box::SlotInput(int index) const {
    const SlotParts* p = parts(index);
    return p ? p->input.get() : nullptr;
}

std::string Box::SelectedModeName() const {
    if (m_selectedMode < 0 || m_selectedMode >= static_cast<int>(Modes.size()))
        return {};
    return Modes[static_cast<size_t>(m_selectedMode)];
}

// Only the children are switched; the object that carries this component keeps its own active
// state while the window is closed.
void Box::ShowWindow(bool shown) {
    m_open = shown;
    for (engine::GameObject* c : gameObject().children())
        setShown(c, shown);
}

// Applies mode and slot count together, so it has to run again whenever either changes; opening
// the window passes the count already held. n is clamped: with 8 slots, 12 becomes 8 and -1
// becomes 0.
void Box::EnableSlots(int n) {
    if (!SetUp())
        return;
    m_enabledSlots = std::clamp(n, 0, static_cast<int>(m_slots.size()));
    const bool modeSelected = m_selectedMode >= 0;
    const bool textInput = ModeAllowsTextInput(m_selectedMode);
    const std::string buttonText =
        modeSelected ? ModeSelectionButtonLabels[static_cast<size_t>(m_selectedMode)] : std::string();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        SlotParts& p = m_slots[i];
        const bool inUse = modeSelected && static_cast<int>(i) < m_enabledSlots;
        if (engine::GameObject* slot = p.object.get())
            for (engine::GameObject* c : slot->children())
                setShown(c, inUse);
        if (engine::Label* l = p.buttonLabel.get()) {
            l->setText(buttonText);
            l->setColor(modeSelected ? m_originalTextInputLabelColor : InputDisabledColor);
        }
        if (engine::TextField* f = p.input.get())
            f->setInteractable(textInput);
        if (engine::Sprite* s = p.inputBackground.get())
            s->setEnabled(textInput);
        if (engine::Button* b = p.button.get()) {
            engine::TextField* f = p.input.get();
            // A field that cannot be edited must not take the focus, so the button then points
            // left to itself.
            b->setNeighbour(engine::NavDirection::Left, textInput && f ? static_cast<engine::Control*>(f)
                                                                       : static_cast<engine::Control*>(b));
            // The last slot in use leads down to the cancel button, and it back up.
            const bool last = static_cast<int>(i) + 1 == m_enabledSlots;
            // With 3 slots in use, button 2 leads to the cancel button. The else branch is needed
            // because a slot that was last at a smaller count must get its link to the next slot
            // back.
            if (last)
                b->setNeighbour(engine::NavDirection::Down,
                                m_cancelButton ? static_cast<engine::Control*>(m_cancelButton.get()) : b);
            else if (static_cast<int>(i) + 1 < static_cast<int>(m_slots.size()))
                b->setNeighbour(engine::NavDirection::Down, m_slots[i + 1].button.get());
            if (last && m_cancelButton)
                m_cancelButton->setNeighbour(engine::NavDirection::Up, b);
        }
    }
    // Must come last: the loop above shows every child of a slot in use, its mark included, and
    // this hides the marks of the slots that are not selected.
    RefreshMarks();
}

void Box::RefreshMarks() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const bool inUse = m_selectedMode >= 0 && static_cast<int>(i) < m_enabledSlots;
        setShown(m_slots[i].mark.get(), inUse && static_cast<int>(i) == m_currentSelection);
    }
}

// -1 matches no slot, so all marks go; DoSelection calls this on the other windows when one choice
// is to count for the whole scene.
void Box::ClearSelection() {
    m_currentSelection = -1;
    RefreshMarks();
}

void Box::OnMessageOpenInMode(std::string_view mode) {
    scriptMisc::DebugLog("scriptSelectionBoxUI.OnMessageOpenInMode( mode = " + std::string(mode) +
                         "), name=" + gameObject().name());
    if (!SetUp())
        return;
    const auto it = std::find(Modes.begin(), Modes.end(), mode);
    // An unknown name leaves the mode and the window as they were.
    if (it == Modes.end()) {
        scriptMisc::DebugLog("scriptSelectionBoxUI.OnMessageOpenInMode - tried to switch to invalid mode: " +
                             std::string(mode));
        return;
    }
    m_selectedMode = static_cast<int>(it - Modes.begin());
    ShowWindow(true);
    if (engine::Label* t = m_title.get())
        if (m_selectedMode < static_cast<int>(ModeTitles.size()))
            t->setText(ModeTitles[static_cast<size_t>(m_selectedMode)]);
    EnableSlots(m_enabledSlots);
    // Focus goes only to a slot in use; a negative m_giveInitialFocusTo asks for none. The old
    // focus is cleared before the new one is set, since DeselectOtherElements would otherwise take
    // it from this button again.
    if (m_giveInitialFocusTo >= 0 && m_giveInitialFocusTo < m_enabledSlots)
        if (engine::Button* b = SlotButton(m_giveInitialFocusTo)) {
            DeselectOtherElements(engine());
            if (engine::UICamera* cam = b->uiCamera())
                cam->setSelected(b);
        }
}

void Box::OnButtonSelectionBoxCancel() {
    scriptMisc::DebugLog("scriptSelectionBoxUI.OnButtonSelectionBoxCancel(), name=" + gameObject().name());
    CloseMyself();
}

void Box::CloseMyself() {
    scriptMisc::DebugLog("scriptSelectionBoxUI.CloseMyself()");
    if (!SetUp())
        return;
    // Hidden before the handlers hear of it, so a handler that opens the window again is not
    // undone.
    ShowWindow(false);
    // A handler may close the screen; the list is read from copies.
    const auto handlers = WhenClosingHandlers;
    const auto functions = WhenClosingFunctions;
    for (size_t i = 0; i < handlers.size() && i < functions.size(); ++i)
        if (engine::GameObject* h = handlers[i].get())
            h->sendMessage(functions[i]);
}

void Box::UpdateSelectionNames(const std::vector<std::string>& selectionEntryNames) {
    if (!SetUp())
        return;
    // Goes through all slots, not just the names given: 3 names for 8 slots leave slots 3 to 7
    // empty, and names beyond the last slot are dropped.
    for (size_t i = 0; i < m_slots.size(); ++i)
        SetValue(static_cast<int>(i),
                 i < selectionEntryNames.size() ? selectionEntryNames[i] : std::string());
}

void Box::SetValue(int index, std::string_view val) {
    if (!SetUp())
        return;
    const SlotParts* p = parts(index);
    if (!p)
        return;
    // Field and label get the same text, so the slot reads the same whether the mode allows typing
    // or not; DoSelection takes the value from the field.
    if (engine::TextField* f = p->input.get())
        f->setText(val);
    if (engine::Label* l = p->name.get())
        l->setText(std::string(val));
}

std::string Box::GetInputValue(int index) const {
    const SlotParts* p = parts(index);
    const engine::TextField* f = p ? p->input.get() : nullptr;
    return f ? f->text() : std::string();
}

void Box::SetInputEnabledFromSlotIndex(std::string_view indexAsString) {
    if (!SetUp())
        return;
    int n = 0;
    const char* end = indexAsString.data() + indexAsString.size();
    const auto [ptr, ec] = std::from_chars(indexAsString.data(), end, n);
    // The whole text must be a number: "3" passes, while "", "3a" and " 3" are ignored. With 3,
    // slots 0 to 2 are locked and take the disabled colour, and slot 3 onward can be edited. The
    // next EnableSlots, as on opening, sets the fields by the mode again.
    if (ec != std::errc() || ptr != end || indexAsString.empty())
        return;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const SlotParts& p = m_slots[i];
        const bool editable = static_cast<int>(i) >= n;
        if (engine::TextField* f = p.input.get())
            f->setInteractable(editable);
        if (engine::Sprite* s = p.inputBackground.get())
            s->setEnabled(editable);
        if (engine::Label* l = p.name.get())
            l->setColor(editable ? m_originalTextInputLabelColor : InputDisabledColor);
    }
}

void Box::DoSelection(int slot) {
    scriptMisc::DebugLog("scriptSelectionBoxUI.DoSelection( slot: " + std::to_string(slot) + ")");
    if (!SetUp() || !parts(slot))
        return;
    // The handler may destroy this window while it takes the message, so value and function name
    // are copied first and self is tested before any member is used again.
    const engine::Ref<Box> self(this);
    const std::string val = GetInputValue(slot);
    engine::GameObject* handler = nullptr;
    std::string func;
    if (m_selectedMode >= 0) {
        handler = ModeInputHandlers[static_cast<size_t>(m_selectedMode)].get();
        func = ModeSelectionFunctions[static_cast<size_t>(m_selectedMode)];
    }
    if (!handler || func.empty())
        scriptMisc::DebugLog(std::string("scriptSelectionBoxUI.DoSelection - error, handler==null=>") +
                             trueFalse(handler == nullptr) + ", func:\"" + func + "\", val=\"" + val + "\"");
    else
        handler->sendMessage(func, engine::MessageTexts{std::to_string(slot), val});
    if (!self)
        return;
    if (DeselectAllOtherInScene) {
        std::vector<Box*> boxes;
        engine().findComponents(boxes, true);
        for (Box* other : boxes)
            if (other != this)
                other->ClearSelection();
    }
    m_currentSelection = slot;
    RefreshMarks();
    if (CloseAfterSelection)
        CloseMyself();
}

void Box::UpdateSelectionName(int slot, std::string_view nameValue) {
    if (!SetUp() || !parts(slot))
        return;
    SetValue(slot, nameValue);
    if (m_selectedMode < 0)
        return;
    const std::string& func = ModeInputChangedFunctions[static_cast<size_t>(m_selectedMode)];
    // An empty function name means the mode does not want to hear of changes, so it is not an
    // error; a name without a handler is logged.
    if (func.empty())
        return;
    engine::GameObject* handler = ModeInputHandlers[static_cast<size_t>(m_selectedMode)].get();
    if (!handler) {
        scriptMisc::DebugLog(
            "scriptSelectionBoxUI.UpdateSelectionName - error, handler==null=>True, func:" + func +
            ", vals[0]=\"" + std::to_string(slot) + "\", vals[1]=\"" + std::string(nameValue) + "\"");
        return;
    }
    // The handler gets the slot number as text and then the new name, in the same order as from
    // DoSelection.
    handler->sendMessage(func, engine::MessageTexts{std::to_string(slot), std::string(nameValue)});
}

// Clears the focus in each camera found, not only the window's own, so no control elsewhere keeps
// it once the window opens. The colour reset is skipped when no keeper is found.
void Box::DeselectOtherElements(engine::Engine& e) {
    std::vector<engine::UICamera*> cameras;
    e.findComponents(cameras, true);
    for (engine::UICamera* cam : cameras)
        cam->setSelected(nullptr);
    if (auto* keeper = scriptAddSelectionColorToButtons::Find(e))
        keeper->ResetColors();
}
