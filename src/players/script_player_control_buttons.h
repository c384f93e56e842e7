#pragma once
// One per local slot: turns the pilot's axes, gamepad buttons and on-screen buttons into the
// command flags of the slot's player record. Held flags follow a button; pulses are only set
// here and cleared by the match controller when it acts on them, so none is lost or doubled.
#include <array>
#include <cstddef>

#include "engine/core/component.h"
#include "engine/input/key_code.h"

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

protected:
    void awake() override;
    void start() override;
    void update() override;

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

    // Gamepad buttons with no on-screen button to press: this component watches them itself.
    std::array<PadButton, kMaxPadButtons> m_padButtons{};
    std::size_t m_padButtonCount = 0;
};
