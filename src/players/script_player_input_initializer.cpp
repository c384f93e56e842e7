/*
 * Fills in the axis names, base button and interface keys that a pilot's input component flies
 * with. One set gives a single pilot the whole keyboard plus the first gamepad; the other gives
 * each slot its own gamepad, with half the keyboard for the first two. On awake it installs the
 * key axes, works out which slots are human and applies the single-pilot set if exactly one is.
 * The fields must be written before the input component builds its maps from them.
 */
#include "players/script_player_input_initializer.h"

#include <algorithm>
#include <string>

#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "players/pilot_key_table.h"
#include "players/script_player_input.h"
#include "screens/play_type_selection_state.h"

// Overwrites every control field, so nothing of an earlier slot set remains.
void scriptPlayerInputInitializer::SetKeyboardControls(scriptPlayerInput& sPI) {
    sPI.m_keyBasePlayer = engine::KeyCode::Joystick1Button0;
    sPI.UISubmitKey0 = engine::KeyCode::Return;
    sPI.UISubmitKey1 = engine::KeyCode::None;
    sPI.UICancelKey0 = engine::KeyCode::Escape;
    sPI.UICancelKey1 = engine::KeyCode::None;
    sPI.UIAxisNameVertical = "Vertical";
    sPI.UIAxisNameHorizontal = "Horizontal";
    sPI.AxisThrusting = "Joy1 - Axis3";
    sPI.AxisThrustingAlt = "Keyboard - Vertical";
    sPI.AxisTurning = "Joy1 - AxisX";
    sPI.AxisTurningAlt = "Keyboard - Horizontal";
    sPI.AxisChangingShips = "Joy1 - Axis4";
    sPI.AxisChangingWeapon1 = "Joy1 - Axis6";
    sPI.AxisChangingWeapon2 = "Joy1 - Axis7";
    sPI.AxisShooting1 = "Fire";
    // The same axis as AxisThrustingAlt, so both roles share one record in the input component and
    // differ by direction.
    sPI.AxisShooting2 = "Keyboard - Vertical";
}

// Slots count from 0 and gamepads from 1: index 2 reads names beginning "Joy3 - ". An index out of
// range leaves the component untouched.
void scriptPlayerInputInitializer::SetSlotControls(scriptPlayerInput& sPI, int index) {
    if (index < 0 || index >= SLOTS)
        return;
    const int pad = index + 1;
    const std::string joy = "Joy" + std::to_string(pad) + " - ";
    sPI.m_keyBasePlayer = engine::gamepadButton(pad, 0);
    sPI.AxisThrusting = joy + "Axis3";  // right trigger
    sPI.AxisTurning = joy + "AxisX";
    sPI.AxisChangingShips = joy + "Axis4";
    sPI.AxisChangingWeapon1 = joy + "Axis6";
    sPI.AxisChangingWeapon2 = joy + "Axis7";
    sPI.UIAxisNameHorizontal = joy + "Horizontal";
    sPI.UIAxisNameVertical = joy + "Vertical";
    // Cleared for every slot first; the keyboard branch then sets one submit and one cancel key,
    // and gamepad-only slots keep none.
    sPI.UISubmitKey0 = sPI.UISubmitKey1 = sPI.UICancelKey0 = sPI.UICancelKey1 = engine::KeyCode::None;
    if (index < 2) {
        // The two halves of the keyboard: the vertical keys thrust up and fire gun 2 down.
        const bool first = index == 0;
        sPI.AxisThrustingAlt = std::string(first ? PilotKeys::KEYS1_VERTICAL : PilotKeys::KEYS2_VERTICAL);
        sPI.AxisTurningAlt = std::string(first ? PilotKeys::KEYS1_HORIZONTAL : PilotKeys::KEYS2_HORIZONTAL);
        sPI.AxisShooting1 = std::string(first ? PilotKeys::KEYS1_FIRE : PilotKeys::KEYS2_FIRE);
        // Copied from the field set just above, so this line must stay after it.
        sPI.AxisShooting2 = sPI.AxisThrustingAlt;
        sPI.UISubmitKey0 = first ? engine::KeyCode::Return : engine::KeyCode::E;
        sPI.UICancelKey0 = first ? engine::KeyCode::Backspace : engine::KeyCode::Q;
    } else {
        // Gamepad only: the stick or d-pad turns too, and the left trigger fires gun 2.
        sPI.AxisThrustingAlt = joy + "Axis10";
        sPI.AxisTurningAlt = joy + "Horizontal";
        sPI.AxisShooting1 = joy + "Axis5";  // right stick pulled down; button 0 fires as well
        sPI.AxisShooting2 = joy + "Axis3";
    }
}

// Gives the slot of the one human among the first locals slots, or -1 for none or several. With
// humans in slots 0 and 2, a count of 2 gives 0 and a count of 3 gives -1. Clamping keeps an odd
// count inside the array.
int scriptPlayerInputInitializer::LoneHumanSlot(const std::array<bool, SLOTS>& human, int locals) {
    const int n = std::clamp(locals, 0, SLOTS);
    int found = -1;
    for (int k = 0; k < n; ++k) {
        if (!human[static_cast<size_t>(k)])
            continue;
        if (found >= 0)
            return -1;
        found = k;
    }
    return found;
}

void scriptPlayerInputInitializer::awake() {
    if (engine::Input* input = engine().service<engine::Input>())
        PilotKeys::Install(*input);
    const std::array<scriptPlayerInput*, SLOTS> slots = {m_playerInput1, m_playerInput2, m_playerInput3,
                                                         m_playerInput4};
    std::array<bool, SLOTS> human{};
    for (int k = 0; k < SLOTS; ++k) {
        scriptPlayerInput* in = slots[static_cast<size_t>(k)];
        // A slot with no input component, or with no player beside it, counts as not human.
        const scriptPlayer* p = in ? in->gameObject().getComponent<scriptPlayer>() : nullptr;
        human[static_cast<size_t>(k)] = p && !p->m_ai;
    }
    // The AI flags and the local player count are read once here, so they must be settled before
    // this runs. When the answer is -1, the slots keep the controls they already have.
    const int lone = LoneHumanSlot(human, PlayTypeSelectionState::sm_localPlayerCount);
    if (lone >= 0 && slots[static_cast<size_t>(lone)])
        SetKeyboardControls(*slots[static_cast<size_t>(lone)]);
}
