// Game controllers: slots 1..4 handed out in connection order, the lowest free slot first.
// A controller beyond four waits and takes the first slot that frees up. Leaving releases
// everything the controller held, so no button stays down and no stick stays pushed.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace engine {
namespace {

void closeHandle(void* handle) {
    if (handle != nullptr)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(handle));
}

}  // namespace

Input::~Input() {
    for (int i = 0; i < m_controllerEntries; ++i)
        closeHandle(m_controllers[i].handle);
}

// Gives 1..4 for a controller with a slot, 0 for one that is open but waiting, and -1 for an
// unknown id. The event handlers drop both of the last two with one test, slot <= 0.
int Input::slotOf(int32_t instanceId) const {
    for (int i = 0; i < m_controllerEntries; ++i)
        if (m_controllers[i].instanceId == instanceId)
            return m_controllers[i].slot;
    return -1;
}

bool Input::controllerConnected(int slot) const {
    // Waiting controllers are stored with slot 0, so without this range check a query for slot 0
    // would find one of them.
    if (slot < 1 || slot > kMaxControllers)
        return false;
    for (int i = 0; i < m_controllerEntries; ++i)
        if (m_controllers[i].slot == slot)
            return true;
    return false;
}

int Input::controllerCount() const {
    int n = 0;
    // The comparison adds 1 or 0, so controllers still waiting are not counted.
    for (int i = 0; i < m_controllerEntries; ++i)
        n += m_controllers[i].slot > 0;
    return n;
}

namespace {

// Reads a controller's sticks as they are now: it sends motion only on change, so a stick
// already pushed when the controller gets its slot would otherwise read 0.
void seedAxes(void* handle, std::array<float, 6>& axes) {
    // An entry may hold a null handle. The axes then keep what they had, so both callers zero them
    // first.
    if (handle == nullptr)
        return;
    auto* gc = static_cast<SDL_GameController*>(handle);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX && a < 6; ++a) {
        // SDL reports -32768..32767, so a full push the negative way divides to slightly below -1
        // and the clamp brings it back.
        const float v = SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f;
        axes[a] = clamp(v, -1.0f, 1.0f);
    }
}

}  // namespace

// Takes over the handle: it is either stored in an entry or closed here. Returns the slot, 0 when
// the controller has to wait, or -1 when the table is full.
int Input::attachController(int32_t instanceId, void* handle) {
    for (int i = 0; i < m_controllerEntries; ++i) {
        Controller& c = m_controllers[i];
        if (c.instanceId != instanceId)
            continue;
        // Announced twice (SDL does so for pads present at start-up): keep the first handle.
        if (handle != c.handle)
            closeHandle(handle);
        return c.slot;
    }
    if (m_controllerEntries == kMaxOpenControllers) {
        closeHandle(handle);
        return -1;
    }
    int slot = 0;
    // Stops at the first free number: with 1 and 3 taken it picks 2. With all four taken, slot
    // stays 0, which marks the entry as waiting.
    for (int s = 1; s <= kMaxControllers && slot == 0; ++s)
        if (!controllerConnected(s))
            slot = s;
    // The rising m_connections value records arrival order, which detachController needs because
    // positions in the array do not keep it.
    m_controllers[m_controllerEntries++] = Controller{instanceId, handle, slot, ++m_connections};
    if (slot > 0) {
        m_padAxes[slot].fill(0.0f);
        seedAxes(handle, m_padAxes[slot]);
    }
    return slot;
}

void Input::detachController(int32_t instanceId) {
    int index = -1;
    for (int i = 0; i < m_controllerEntries && index < 0; ++i)
        if (m_controllers[i].instanceId == instanceId)
            index = i;
    if (index < 0)
        return;
    // Copied first, because the last entry is then moved into this place to keep the array dense.
    const Controller gone = m_controllers[index];
    m_controllers[index] = m_controllers[--m_controllerEntries];
    closeHandle(gone.handle);
    if (gone.slot == 0)
        return;
    // Must come before the slot is passed on, so the next controller does not inherit held buttons
    // or a pushed stick.
    releaseSlot(gone.slot);

    Controller* next = nullptr;
    // Among waiting entries the smallest order wins, meaning the one that has waited longest. One
    // slot was freed, so one controller moves up.
    for (int i = 0; i < m_controllerEntries; ++i)
        if (m_controllers[i].slot == 0 && (next == nullptr || m_controllers[i].order < next->order))
            next = &m_controllers[i];
    if (next != nullptr) {
        next->slot = gone.slot;
        seedAxes(next->handle, m_padAxes[gone.slot]);
    }
}

void Input::releaseSlot(int slot) {
    for (int b = 0; b < kPadButtons; ++b) {
        releaseKey(gamepadButton(slot, b));
        // Runs after the slot's own key is released, since it reads those keys. The shared code
        // stays down if another controller still holds the same button.
        refreshAnyButton(b);
    }
    m_padAxes[slot].fill(0.0f);
}

void Input::refreshAnyButton(int button) {
    bool held = false;
    for (int s = 1; s <= kMaxControllers; ++s)
        held = held || getKey(gamepadButton(s, button));
    if (held)
        pressKey(gamepadButton(0, button));
    else
        releaseKey(gamepadButton(0, button));
}

void Input::controllerButton(int32_t instanceId, int button, bool down) {
    const int slot = slotOf(instanceId);
    if (slot <= 0 || button < 0 || button >= kPadButtons)
        return;
    if (down)
        pressKey(gamepadButton(slot, button));
    else
        releaseKey(gamepadButton(slot, button));
    refreshAnyButton(button);
}

void Input::controllerAxis(int32_t instanceId, int sdlAxis, float value) {
    const int slot = slotOf(instanceId);
    // A NaN or infinite value is dropped and the last good reading stays.
    if (slot <= 0 || sdlAxis < 0 || sdlAxis >= kStickAxes || !std::isfinite(value))
        return;
    m_padAxes[slot][sdlAxis] = clamp(value, -1.0f, 1.0f);
}

float Input::gamepadAxis(int slot, GamepadAxis axis) const {
    // Slot 0 means any controller: the strongest deflection wins with its sign kept, so 0.3 and
    // -0.8 give -0.8. On a tie the lower slot wins.
    if (slot == 0) {
        float best = 0.0f;
        for (int s = 1; s <= kMaxControllers; ++s) {
            const float v = gamepadAxis(s, axis);
            if (std::fabs(v) > std::fabs(best))
                best = v;
        }
        return best;
    }
    if (slot < 1 || slot > kMaxControllers)
        return 0.0f;
    const auto& a = m_padAxes[slot];
    switch (axis) {
        case GamepadAxis::None:
            return 0.0f;
        case GamepadAxis::LeftX:
            return a[SDL_CONTROLLER_AXIS_LEFTX];
        case GamepadAxis::LeftY:
            return a[SDL_CONTROLLER_AXIS_LEFTY];
        case GamepadAxis::RightX:
            return a[SDL_CONTROLLER_AXIS_RIGHTX];
        case GamepadAxis::RightY:
            return a[SDL_CONTROLLER_AXIS_RIGHTY];
        case GamepadAxis::LeftTrigger:
            return a[SDL_CONTROLLER_AXIS_TRIGGERLEFT];
        case GamepadAxis::RightTrigger:
            return a[SDL_CONTROLLER_AXIS_TRIGGERRIGHT];
        case GamepadAxis::Triggers:
            // Both triggers share one axis, right positive and left negative; pressed equally,
            // they cancel to 0.
            return a[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] - a[SDL_CONTROLLER_AXIS_TRIGGERLEFT];
    }
    return 0.0f;
}

}  // namespace engine
