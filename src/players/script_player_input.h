#pragma once
// One local pilot's input configuration: the axis names it flies with, its gamepad's first
// button and its interface keys. It answers whether an axis is pushed past its limit, with
// optional rising-edge filtering, so a held stick can step a choice only once.
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/input/key_code.h"

namespace engine {
class Input;
}

class scriptPlayerInput : public engine::Component {
public:
    struct AxisValues {
        std::string name;
        bool lastNegativeActivation = false;
        bool lastPositiveActivation = false;
        float negativeActivationLimit = -0.5f;
        float positiveActivationLimit = 0.5f;
    };

    static constexpr float ACTIVATION_LIMIT = 0.5f;

    engine::KeyCode m_keyBasePlayer = engine::KeyCode::Joystick1Button0;
    engine::KeyCode UISubmitKey0 = engine::KeyCode::None;
    engine::KeyCode UISubmitKey1 = engine::KeyCode::None;
    engine::KeyCode UICancelKey0 = engine::KeyCode::None;
    engine::KeyCode UICancelKey1 = engine::KeyCode::None;
    std::string UIAxisNameVertical;
    std::string UIAxisNameHorizontal;
    std::string AxisThrusting;
    std::string AxisThrustingAlt;
    std::string AxisTurning;
    std::string AxisTurningAlt;
    std::string AxisChangingShips;
    std::string AxisChangingWeapon1;
    std::string AxisChangingWeapon2;
    std::string AxisShooting1;
    std::string AxisShooting2;

    std::map<std::string, engine::KeyCode> m_gamepadButtonMap;
    std::map<std::string, AxisValues, std::less<>> m_axes;

    void AddInputAxisMapping(const std::string& axis, float negativeLimit, float positiveLimit);
    bool GetPositiveActivation(const std::string& axis, bool filterNew);
    bool GetNegativeActivation(const std::string& axis, bool filterNew);

    // Builds the button map and the axis records from the fields, once; the controls component
    // calls it too, so the order in which the two start does not matter.
    void Build();

protected:
    void start() override { Build(); }

private:
    bool activation(const std::string& axis, bool filterNew, bool positive);
    const engine::Input* input() const;

    bool m_built = false;
};
