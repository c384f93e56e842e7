#pragma once
// One per in-game scene: gives every local slot its own controls, and hands the keyboard and the
// first gamepad to a lone human pilot, whichever slot that pilot sits in.
#include <array>

#include "engine/core/component.h"

class scriptPlayerInput;

class scriptPlayerInputInitializer : public engine::Component {
public:
    static constexpr int SLOTS = 4;

    scriptPlayerInput* m_playerInput1 = nullptr;
    scriptPlayerInput* m_playerInput2 = nullptr;
    scriptPlayerInput* m_playerInput3 = nullptr;
    scriptPlayerInput* m_playerInput4 = nullptr;

    // The whole keyboard and gamepad 1, for a pilot who has the machine alone.
    static void SetKeyboardControls(scriptPlayerInput& sPI);
    // Slot `index` (0..3)'s own set: its own gamepad, and for the first two slots one half of
    // the keyboard each. An index outside 0..3 leaves the component as it is.
    static void SetSlotControls(scriptPlayerInput& sPI, int index);
    // The slot (0-based) of the only human among the first `locals` slots, or -1 when there is
    // none or more than one.
    static int LoneHumanSlot(const std::array<bool, SLOTS>& human, int locals);

protected:
    // Runs after the match controller has marked each slot human or AI (it wakes first).
    void awake() override;
};
