/*
 * Builds SDL_Event values for tests that have no real window or device. Each maker zeroes the
 * whole event first, then sets the type and the fields that matter, so whatever it leaves alone
 * reads as 0. The makers send nothing: the caller passes the result to processEvent or pushes it
 * into SDL's queue.
 */
#pragma once
// SDL events as the window would deliver them; headless drivers produce none of their own.
#include "engine/input/detail/sdl_events.h"

namespace input_test {

inline SDL_Event keyEvent(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    return e;
}

// Pass SDL_TOUCH_MOUSEID as which to imitate a click that SDL makes from a touch.
inline SDL_Event mouseButtonEvent(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event mouseMotionEvent(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Here x and y are fractions of the window from 0 to 1, not pixels as in the mouse makers.
inline SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event padButtonEvent(SDL_JoystickID id, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = id;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

inline SDL_Event padAxisEvent(SDL_JoystickID id, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = id;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
}

// For a removal SDL puts the joystick's instance ID in which; for an added device the same field
// is a device index.
inline SDL_Event padRemovedEvent(SDL_JoystickID id) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = id;
    return e;
}

// The meaning of data1 and data2 depends on the event: for SDL_WINDOWEVENT_SIZE_CHANGED they are
// width and height.
inline SDL_Event windowEvent(SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

}  // namespace input_test
