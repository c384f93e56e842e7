#pragma once
// The navigation assigner the screens ask to link their buttons for gamepads. Navigation
// neighbours are laid out by the scenes (and the toolkit finds the nearest control where none
// is named), so there is never an instance: an object made with one drops it at once.
#include "engine/core/component.h"

class scriptAssignGamepadButtons : public engine::Component {
public:
    static scriptAssignGamepadButtons* Instance() { return sm_instance; }
    void AssignButtons() {}

protected:
    void awake() override { engine().destroyImmediate(this); }

private:
    static inline scriptAssignGamepadButtons* sm_instance = nullptr;  // never set
};

// What the screens call wherever they let the gamepad service assign the buttons.
inline void LetGamepadServiceAssignButtons() {
    if (scriptAssignGamepadButtons* assigner = scriptAssignGamepadButtons::Instance())
        assigner->AssignButtons();
}
