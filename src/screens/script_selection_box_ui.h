#pragma once
// A window of up to ten slots, each a name and a button, that works in named modes: the
// editor's "load" and "save", the host screen's and join screen's server lists. Each mode has
// its title, its button text, whether the names can be edited, and the handler that hears
// which slot was chosen (the slot number as text and the slot's text, as a list of two
// texts) and which name was edited. Closing tells the closing handlers, in order.
//
// The component sits on the window's root object, which stays active: opening shows the
// root's children, closing hides them. Each slot object has "root/name" (a label, which the
// name field also writes to), "root/input" (the name field on its background sprite),
// "button" with "button/label", and may have "selectionBoxSelectedSprite" (the mark of the
// chosen slot). The window's title is the label named "labelTitle" below the root.
//
// Messages it takes: "OnMessageOpenInMode" (mode name), "UpdateSelectionNames" (texts),
// "SetInputEnabledFromSlotIndex" (number as text), "OnButtonMessageSelection_00".."_09",
// "OnSubmitSelectionName_00".."_09" (new name), "OnButtonSelectionBoxCancel".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class Button;
class Control;
class Label;
class Sprite;
class TextField;
}  // namespace engine

class scriptSelectionBoxUI : public engine::Component {
public:
    static constexpr int MAXIMUM_SLOTS = 10;

    // --- scene data: one entry per mode in each of the mode lists
    std::vector<std::string> Modes;
    std::vector<std::string> ModeTitles;
    std::vector<std::string> ModeSelectionButtonLabels;
    std::vector<engine::Ref<engine::GameObject>> ModeInputHandlers;
    std::vector<std::string> ModeSelectionFunctions;
    std::vector<std::string> ModeInputChangedFunctions;  // empty: no message
    std::vector<bool> TextInputEnabledInMode;
    engine::Color InputDisabledColor{0.5f, 0.5f, 0.5f, 1.0f};
    int m_giveInitialFocusTo = -1;
    std::vector<engine::Ref<engine::GameObject>> WhenClosingHandlers;
    std::vector<std::string> WhenClosingFunctions;
    int ElementEnabledCount = 0;
    bool CloseAfterSelection = false;
    bool DeselectAllOtherInScene = false;
    int InitiallySelectedIndex = -1;
    int MaximumNumberOfSlotsInUI = MAXIMUM_SLOTS;
    std::vector<engine::Ref<engine::GameObject>> Slots;
    // The window's cancel button, if it has one: the keys reach it from the last slot in use.
    engine::Ref<engine::Button> m_cancelButton;

    // --- the window
    void OnMessageOpenInMode(std::string_view mode);
    void OnButtonSelectionBoxCancel();
    void CloseMyself();
    // Slot i shows entry i, or "" when the list is shorter.
    void UpdateSelectionNames(const std::vector<std::string>& selectionEntryNames);
    void SetValue(int index, std::string_view val);
    // The slot's name field; "" for an index out of range.
    std::string GetInputValue(int index) const;
    // Slots below n cannot be edited, slots from n on can; an unparseable text does nothing.
    void SetInputEnabledFromSlotIndex(std::string_view indexAsString);
    void EnableSlots(int n);
    // A slot's button was pressed / its name was edited.
    void DoSelection(int slot);
    void UpdateSelectionName(int slot, std::string_view nameValue);
    // The mark goes; the slot stays as it is.
    void ClearSelection();
    // Takes the focus away from every control of the engine's interfaces.
    static void DeselectOtherElements(engine::Engine& engine);

    bool IsSetUp() const { return m_setUp; }
    bool IsOpen() const { return m_open; }
    int SelectedMode() const { return m_selectedMode; }
    // The selected mode's name, or "" without one.
    std::string SelectedModeName() const;
    int CurrentSelection() const { return m_currentSelection; }
    int EnabledSlots() const { return m_enabledSlots; }
    // The slot's button, or null.
    engine::Button* SlotButton(int index) const;
    engine::TextField* SlotInput(int index) const;

protected:
    void awake() override;
    void start() override;

private:
    struct SlotParts {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Label> name;
        engine::Ref<engine::TextField> input;
        engine::Ref<engine::Sprite> inputBackground;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Label> buttonLabel;
        engine::Ref<engine::GameObject> mark;
    };

    // Checks the configuration and finds the slots' parts once; false when misconfigured.
    bool SetUp();
    bool CheckConfiguration() const;
    void LinkNavigation();
    void ShowWindow(bool shown);
    void RefreshMarks();
    bool ModeAllowsTextInput(int mode) const;
    const SlotParts* parts(int index) const;

    std::vector<SlotParts> m_slots;
    bool m_setUp = false;
    bool m_setUpTried = false;
    bool m_open = false;
    int m_selectedMode = -1;
    int m_enabledSlots = 0;
    int m_currentSelection = -1;
    engine::Color m_originalTextInputLabelColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::Label> m_title;
};
