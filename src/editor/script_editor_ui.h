#pragma once
// The editor's panel: shows the controls that fit the selection, turns its buttons into the
// controller's button ids, and runs the level properties and the four windows (save and
// load, clear confirmation, contest submission, generator settings).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "world/level_thumbnail.h"

namespace engine {
class CheckBox;
class Control;
class GameObject;
class Label;
class Slider;
class Sprite;
class UICamera;
}  // namespace engine
class TwoButtonSelectorManager;
class scriptEditorController;
class scriptGeneratorSettingsWindow;

class scriptEditorUI : public engine::Component {
public:
    static inline scriptEditorUI* sm_this = nullptr;

    // --- scene
    engine::Ref<engine::GameObject> m_panelSaveAndLoad;
    engine::Ref<engine::GameObject> m_panelConfirmation;
    engine::Ref<engine::GameObject> m_panelSubmitToContest;
    engine::Ref<engine::GameObject> m_panelGeneratorSettings;
    // Built-in levels pull with up to 75.
    float GravityMaxValue = 200.0f;
    float DepthMaxValue = 20.0f;
    engine::Ref<engine::Slider> m_gravitySlider;
    engine::Ref<engine::Label> m_gravityValue;
    engine::Ref<engine::Slider> m_depthSlider;
    engine::Ref<engine::Label> m_depthValue;
    engine::Ref<engine::UICamera> GUICamera;
    // The confirmation window's question.
    engine::Ref<engine::Label> m_confirmationText;
    // The generator window's choices.
    engine::Ref<scriptGeneratorSettingsWindow> m_generatorSettings;
    // A small picture of each slot's level in the save and load window.
    std::vector<engine::Ref<engine::Sprite>> m_slotThumbnails;

    // --- found at creation and start
    engine::Ref<scriptEditorController> m_editorController;
    engine::Ref<engine::Control> m_generateButton, m_clearButton, m_loadButton, m_saveButton,
        m_submitToContestButton;
    engine::Ref<engine::GameObject> m_levelProperties, m_typeChangeControls, m_scaleControls,
        m_rotationControls, m_depthControls, m_useGravityControls, m_isStaticControls, m_addVerticesControls,
        m_flipControls;
    engine::Ref<engine::Label> m_helpBoxTitle, m_helpBoxText, m_objectInfo, m_typeValue;
    engine::Ref<TwoButtonSelectorManager> m_bgImageSelector, m_bgMusicSelector;
    engine::Ref<engine::CheckBox> m_checkBoxCameraScrollX, m_checkBoxCameraScrollY, m_checkBoxUseGravity,
        m_checkBoxIsStatic, m_checkBoxAddVertices;
    int m_currentBgImageIndex = 0;
    int m_currentBgMusicIndex = 0;
    engine::Ref<engine::Control> m_previousSelection;
    std::vector<engine::Ref<engine::Control>> m_objectsToDisableWhenNotInFG;
    // The window that is open; none while editing.
    engine::Ref<engine::GameObject> m_openWindow;

    // --- called by the controller
    // Called every frame; the controls are worked out again only when something changed.
    void UpdateSelectedObject(engine::GameObject* selection, const std::string& title,
                              const std::string& text);
    // The selection's type changed in place (a polygon's land type).
    void MarkSelectionChanged() { m_selectionShown = false; }
    void SetDepthSliderValue();
    void SetUseGravityValue();
    void SetIsStaticValue();
    void SetAddVerticesValue();
    // Selectors, scroll check boxes and gravity slider from the level's values.
    void SetLevelPropertyControls();

    // --- saving and loading (the slot window reports here)
    void OnButtonMessageLoad();
    void OnButtonMessageSave();
    // vals = slot number as text, slot name.
    void LoadLevel(const std::vector<std::string>& vals);
    void SaveLevel(const std::vector<std::string>& vals);
    void SelectionBoxClosed();
    void SaveToSlot(int slot, const std::string& name);
    std::string SlotName(int slot) const;
    // Names of the home-made slots, as the slot window lists them.
    static std::vector<std::string> SlotNames();
    // What loading the slot gives: its level string, or the built-in level behind an unnamed
    // slot below ten.
    static std::string SlotLevel(int slot, const std::string& name);

    // --- windows
    void OnButtonMessageClear();
    void OnButtonMessageClearOk();
    void OnButtonMessageClearCancel();
    void OnButtonMessageSubmitToContest();
    void OnButtonMessageSubmitToContestSubmit();
    void OnButtonMessageSubmitToContestCancel();
    void OnButtonMessageGenerate();
    void OnButtonMessageGeneratorGenerate();
    void OnButtonMessageGeneratorCancel();
    bool WindowOpen() const { return static_cast<bool>(m_openWindow); }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::GameObject* findObject(const std::string& name);
    template <typename T>
    T* findWidget(const std::string& name);
    void openWindow(engine::GameObject* window, engine::Control* focus);
    void closeWindow();
    void HideGamepadGlyphs();
    void RecolourInterface();
    void setEditingEnabled(bool on);
    void press(int iD, bool value = false);
    void registerHandlers();
    // What OK in the confirmation window does: clear, or load a level that replaces the one
    // being edited.
    struct PendingLoad {
        bool active = false;
        int slot = -1;
        std::string level;
    };
    PendingLoad m_pendingLoad;
    void askBeforeLoading(int slot, std::string level, const std::string& question);
    void loadSlotLevel(int slot, const std::string& level);
    void showSlotThumbnails();
    bool m_selectionShown = false;
    engine::Ref<engine::GameObject> m_shownSelection;
    std::string m_shownTitle, m_shownText;
    std::string m_openMode;
    LevelThumbnailCache m_thumbnails{96, 54};
};
