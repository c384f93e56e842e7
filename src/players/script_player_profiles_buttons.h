#pragma once
// The profile screen: the list of the five profiles, the selected one's statistics, its name
// field, handedness switch and colour, and clearing a profile. The scene lays out the widgets
// under the names below; this component finds them when it starts, answers their messages and
// runs the colour picker.
//
// Mouse and touch use the widgets directly. Keys and gamepads move the focus between them;
// while the colour panel is open the navigation keys, sticks and d-pads move the picker's
// marker instead, submit accepts and cancel closes it. Cancel on the screen itself goes back.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class Control;
class GameObject;
class Label;
class Sprite;
class TextField;
class UICamera;
}  // namespace engine

class scriptPlayerProfilesButtons : public engine::Component {
public:
    // --- names of the scene's objects
    static constexpr std::string_view MAIN_PANEL = "panelMain";
    static constexpr std::string_view COLOR_PANEL = "panelColor";
    static constexpr std::string_view CONFIRMATION_PANEL = "panelClear";
    static constexpr std::string_view UI_ROOT = "UI Root (2D)";
    static constexpr std::string_view COLOR_PICKER = "colorSelectorTexture";
    static constexpr std::string_view COLOR_PICKER_MARKER = "colorSelectorMarker";
    static constexpr std::string_view CANDIDATE_SWATCH = "colorSelectionCandinate";
    static constexpr std::string_view CURRENT_SWATCH = "colorSelectionCurrent";
    static constexpr std::string_view NAME_FIELD = "playerNameInput";
    static constexpr std::string_view COLOR_PANEL_FOCUS = "buttonSelect";
    static constexpr std::string_view CONFIRMATION_PANEL_FOCUS = "buttonCancel";
    // A full-screen control at the back of each modal panel that takes the pointer, so nothing
    // behind an open panel can be touched.
    static constexpr std::string_view MODAL_BLOCKER = "modalBlocker";
    // "buttonPlayer0" .. "buttonPlayer4", each with a child "Label".
    static constexpr std::string_view PLAYER_BUTTON_PREFIX = "buttonPlayer";
    static constexpr std::string_view VALUE_AVERAGE_LIFE_TIME = "valueAverageLifeTime";
    static constexpr std::string_view VALUE_DEATHS = "valueDeaths";
    static constexpr std::string_view VALUE_KILLS = "valueKills";
    static constexpr std::string_view VALUE_MATCHES_PLAYED = "valueMatchesPlayed";
    static constexpr std::string_view VALUE_SUICIDES = "valueSuicides";
    static constexpr std::string_view VALUE_HANDEDNESS = "valueHandedness";
    static constexpr std::string_view NEXT_SCENE = "sceneMainMenu";

    // Names are short enough for the list buttons and the in-flight name labels.
    static constexpr size_t NAME_MAX_LENGTH = 16;
    // At full deflection the marker crosses half the picker in this many seconds.
    static constexpr float MARKER_SECONDS_PER_HALF_WIDTH = 0.75f;

    static constexpr engine::Color LIST_LABEL_COLOR{0.7f, 0.7f, 0.7f, 1.0f};
    static constexpr engine::Color SELECTED_LABEL_COLOR{1.0f, 1.0f, 1.0f, 1.0f};

    // --- handlers (also reachable as messages of the same name)
    void OnButtonMessagePlayer(int profile);
    void OnButtonMessageHandedness(bool left);
    void OnButtonMessageSelectColor();
    void OnButtonMessageColorSelect();
    void OnButtonMessageColorCancel();
    void OnButtonMessageChangeColor();
    void OnButtonMessageClear();
    void OnButtonMessageClearOk();
    void OnButtonMessageClearCancel();
    void OnMessageDoChangeName(std::string_view input);
    void OnButtonMessageBack();

    int selectedProfile() const { return m_selectedProfile; }
    bool colorPanelOpen() const;
    bool confirmationPanelOpen() const;
    engine::Color hoveredColor() const { return m_hoveredColor; }
    // Whether the last back press could save the records.
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded; }

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void registerHandlers();
    void findLayout();
    void fillList();
    void refresh();
    void openPanel(engine::GameObject* panel, std::string_view focusName);
    void closePanel(engine::GameObject* panel);
    void setMainControlsUsable(bool usable);
    void pickColor();
    void showMarker(bool shown);
    void placeMarker(engine::Vec2 world);

    engine::Ref<engine::GameObject> m_mainPanel;
    engine::Ref<engine::GameObject> m_colorPanel;
    engine::Ref<engine::GameObject> m_confirmationPanel;
    engine::Ref<engine::UICamera> m_uiCamera;
    engine::Ref<engine::Sprite> m_picker;
    engine::Ref<engine::GameObject> m_marker;
    engine::Ref<engine::Sprite> m_candidateSwatch;
    engine::Ref<engine::Sprite> m_currentSwatch;
    engine::Ref<engine::TextField> m_nameField;
    engine::Ref<engine::Label> m_listLabels[5];
    engine::Ref<engine::Control> m_focusBeforePanel;

    int m_selectedProfile = 0;
    engine::Color m_hoveredColor{};
    bool m_pickedThisPanel = false;
    bool m_lastSaveSucceeded = false;
};
