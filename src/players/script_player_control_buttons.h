#pragma once
// One per local slot: turns the pilot's axes, gamepad buttons and on-screen buttons into the
// command flags of the slot's player record. Held flags follow a button; pulses are only set
// here and cleared by the match controller when it acts on them, so none is lost or doubled.
// Its display side keeps one handedness of the on-screen buttons, draws or hides them as the
// check box says, shows the landed controls while the ship stands on a plain base, and turns
// the display a quarter for tablet play.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/key_code.h"
#include "engine/ui/anchor.h"

namespace engine {
class Camera;
class CheckBox;
class GameObject;
}  // namespace engine
class scriptPlayer;
class scriptPlayerInput;

class scriptPlayerControlButtons : public engine::Component {
public:
    scriptPlayer* m_player = nullptr;
    scriptPlayerInput* m_input = nullptr;

    void OnButtonMessageLeft();
    void OnButtonMessageLeftRelease();
    void OnButtonMessageRight();
    void OnButtonMessageRightRelease();
    void OnButtonMessageThrust();
    void OnButtonMessageThrustRelease();
    void OnButtonMessageWeapon1();
    void OnButtonMessageWeapon1Release();
    void OnButtonMessageWeapon2();
    void OnButtonMessageWeapon2Release();
    void OnButtonZoomOutPress();
    void OnButtonZoomOutRelease();
    void OnButtonZoomInPress();
    void OnButtonZoomInRelease();
    void OnButtonMessageWeapon1Down();
    void OnButtonMessageWeapon1Up();
    void OnButtonMessageWeapon2Down();
    void OnButtonMessageWeapon2Up();
    void OnButtonMessageShipUp();
    void OnButtonMessageShipDown();
    void OnButtonMessageSuicide();
    void OnButtonMessageExit();

    // One frame's axis polling; update runs it for human pilots only.
    void PollAxes();
    // Whether the ship stands on a plain base, where the axes pick ships and guns.
    bool LandedBaseControlsShowing() const;

    // ---------------------------------------------------------------- the display side
    // Beside the landed ship, in interface units along the pilot's own horizontal.
    static inline engine::Vec3 sm_shipButtonOffset{75, 0, 0};

    // An AI-flown slot never shows touch or landed controls (also taken from the player).
    bool m_hideGUIOverride = false;
    // The check box: the pilot wants the touch controls drawn.
    bool m_wantedInFlightGUIVisiblity = true;
    bool m_currentInFlightGUIVisiblity = true;
    bool m_landedButtonsVisible = false;
    // 0, -pi/2 (clockwise) or +pi/2.
    float m_uiRotatedAngle = 0.0f;

    engine::CheckBox* m_checkBoxInFlightGUI = nullptr;
    engine::GameObject* m_shipLeftButton = nullptr;
    engine::GameObject* m_shipRightButton = nullptr;
    // Shown only while landed on a plain base.
    std::vector<engine::GameObject*> m_landingSwitchControls;
    // The touch controls: their pictures follow the check box.
    std::vector<engine::GameObject*> m_inFlightGUIElements;
    // Drawn whenever the landed controls are, whatever the check box says.
    std::vector<engine::GameObject*> m_inFlightVisibleWhenLanded;
    std::vector<engine::GameObject*> m_ouyaButtonImages;

    // Turns every anchored part of the display a quarter toward a pilot sitting at the side.
    void RotateButtonsNinetyDegrees(bool clockWise);
    // Landed on a plain base: the ship buttons go beside the ship's place on screen and the
    // landed controls show. Landed without a camera changes nothing; otherwise they hide.
    void UpdatePlayerLanded(bool landed, engine::Vec3 worldPosition, engine::Camera* worldCamera);
    // The check box changed: remembered in the slot's profile.
    void OnCheckboxControlsVisible(bool flag);
    // Sets the check box without touching the profile.
    void InitInFlightHUDCheckbox(bool mode);
    // One frame's showing and hiding of the touch controls.
    void UpdateInFlightGUIVisibility();
    // Phones and tablets always; a desktop once a finger has touched the screen.
    bool TouchControlsReady() const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    using Handler = void (scriptPlayerControlButtons::*)();
    struct PadButton {
        engine::KeyCode key = engine::KeyCode::None;
        Handler press = nullptr;
        Handler release = nullptr;
    };
    static constexpr std::size_t kMaxPadButtons = 8;

    bool human() const;
    // Each pilot works its own interface with its own keys.
    void applyInterfaceKeys();
    void bindGamepadButtons();
    void runPadButtons();

    // The display's set-up at start: handedness, lists, check box, button targets.
    void setUpDisplay();
    bool guiHidden() const;
    void registerTouchHandlers();

    struct TurnedPart {
        engine::GameObject* object = nullptr;
        engine::Anchor* anchor = nullptr;
        engine::AnchorSide side = engine::AnchorSide::Center;
        engine::Vec2 offset;
        engine::Vec3 position;
        float rotation = 0.0f;
    };
    // The parts as built, so a turn is always taken from the unturned layout.
    std::vector<TurnedPart> m_turnedParts;
    int m_appliedQuarterTurn = 0;
    int m_seenPlayerTurn = 0;
    bool m_displayReady = false;

    // Gamepad buttons with no on-screen button to press: this component watches them itself.
    std::array<PadButton, kMaxPadButtons> m_padButtons{};
    std::size_t m_padButtonCount = 0;
};
