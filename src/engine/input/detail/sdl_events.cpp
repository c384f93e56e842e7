/*
 * Turns each SDL event into calls on the input service. processEvent switches on the event type,
 * converts SDL's scancodes, button numbers and axis readings into the engine's own, and passes the
 * result through InputAccess, because the feeding methods of Input are private. Focus loss and
 * window resizes use Input's public methods instead. Nothing is remembered here between events:
 * held keys, touches and controller slots live in Input, so events must be fed in the order SDL
 * delivers them.
 */
#include "engine/input/detail/sdl_events.h"

#include <cstdio>

namespace engine::detail {

// Input names this struct as a friend, so these one-line forwards reach its private feeding
// methods while code that merely reads input cannot call them. The controller handle passes
// through as void*, which keeps SDL types out of input.h.
struct InputAccess {
    static void key(Input& i, KeyCode c, bool down) { down ? i.pressKey(c) : i.releaseKey(c); }
    static void mouseMove(Input& i, Vec2 p, bool fromTouch) { i.moveMouse(p, fromTouch); }
    static void mouseButton(Input& i, int b, bool down, bool fromTouch) { i.mouseButton(b, down, fromTouch); }
    static void wheel(Input& i, Vec2 d) { i.addWheel(d); }
    static void text(Input& i, const char* t) { i.addText(t); }
    static void fingerDown(Input& i, int64_t d, int64_t f, Vec2 n) { i.fingerDown(d, f, n); }
    static void fingerMove(Input& i, int64_t d, int64_t f, Vec2 n) { i.fingerMove(d, f, n); }
    static void fingerUp(Input& i, int64_t d, int64_t f, Vec2 n) { i.fingerUp(d, f, n); }
    static int attach(Input& i, int32_t id, void* h) { return i.attachController(id, h); }
    static void detach(Input& i, int32_t id) { i.detachController(id); }
    static void button(Input& i, int32_t id, int b, bool down) { i.controllerButton(id, b, down); }
    static void axis(Input& i, int32_t id, int a, float v) { i.controllerAxis(id, a, v); }
};

namespace {

using K = KeyCode;

// One pair of the lookup table for keys that do not sit in a consecutive run; letters, digits and
// function keys are computed with offset() instead.
struct ScancodeRow {
    SDL_Scancode scancode;
    KeyCode code;
};

// Physical keys, so WASD sits in the same place on every layout.
constexpr ScancodeRow kScancodes[] = {
    {SDL_SCANCODE_SPACE, K::Space},
    {SDL_SCANCODE_RETURN, K::Return},
    {SDL_SCANCODE_ESCAPE, K::Escape},
    {SDL_SCANCODE_BACKSPACE, K::Backspace},
    {SDL_SCANCODE_TAB, K::Tab},
    {SDL_SCANCODE_DELETE, K::Delete},
    {SDL_SCANCODE_INSERT, K::Insert},
    {SDL_SCANCODE_HOME, K::Home},
    {SDL_SCANCODE_END, K::End},
    {SDL_SCANCODE_PAGEUP, K::PageUp},
    {SDL_SCANCODE_PAGEDOWN, K::PageDown},
    {SDL_SCANCODE_UP, K::UpArrow},
    {SDL_SCANCODE_DOWN, K::DownArrow},
    {SDL_SCANCODE_LEFT, K::LeftArrow},
    {SDL_SCANCODE_RIGHT, K::RightArrow},
    {SDL_SCANCODE_LSHIFT, K::LeftShift},
    {SDL_SCANCODE_RSHIFT, K::RightShift},
    {SDL_SCANCODE_LCTRL, K::LeftControl},
    {SDL_SCANCODE_RCTRL, K::RightControl},
    {SDL_SCANCODE_LALT, K::LeftAlt},
    {SDL_SCANCODE_RALT, K::RightAlt},
    {SDL_SCANCODE_CAPSLOCK, K::CapsLock},
    {SDL_SCANCODE_KP_PERIOD, K::KeypadPeriod},
    {SDL_SCANCODE_KP_DIVIDE, K::KeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, K::KeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, K::KeypadMinus},
    {SDL_SCANCODE_KP_PLUS, K::KeypadPlus},
    {SDL_SCANCODE_KP_ENTER, K::KeypadEnter},
    {SDL_SCANCODE_MINUS, K::Minus},
    {SDL_SCANCODE_EQUALS, K::Equals},
    {SDL_SCANCODE_LEFTBRACKET, K::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, K::RightBracket},
    {SDL_SCANCODE_BACKSLASH, K::Backslash},
    {SDL_SCANCODE_SEMICOLON, K::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, K::Quote},
    {SDL_SCANCODE_GRAVE, K::BackQuote},
    {SDL_SCANCODE_COMMA, K::Comma},
    {SDL_SCANCODE_PERIOD, K::Period},
    {SDL_SCANCODE_SLASH, K::Slash},
    {SDL_SCANCODE_PAUSE, K::Pause},
    {SDL_SCANCODE_PRINTSCREEN, K::Print},
};

// Steps n places on from the first key of a run. This holds only while KeyCode numbers that run in
// the same order as SDL does: SDL_SCANCODE_F5 is 4 past F1, so it becomes F1 + 4. Reordering
// either the letters, digits, keypad or F keys in KeyCode would silently remap them.
constexpr KeyCode offset(KeyCode first, int n) {
    return static_cast<KeyCode>(keyIndex(first) + n);
}

// SDL controller buttons in SDL's order, as our numbers (Xbox-style layout).
constexpr int kPadButtonOfSdl[] = {
    pad::kA,
    pad::kB,
    pad::kX,
    pad::kY,
    pad::kBack,
    pad::kGuide,
    pad::kStart,
    pad::kLeftStick,
    pad::kRightStick,
    pad::kLeftShoulder,
    pad::kRightShoulder,
    pad::kDpadUp,
    pad::kDpadDown,
    pad::kDpadLeft,
    pad::kDpadRight,
    pad::kMisc,
    pad::kPaddle1,
    pad::kPaddle1 + 1,
    pad::kPaddle1 + 2,
    pad::kPaddle1 + 3,
};
// The table above is indexed directly by SDL's button value, so its 20 entries must match values 0
// to 19. Checking both ends stops the build if SDL's numbering shifts.
static_assert(SDL_CONTROLLER_BUTTON_A == 0 && SDL_CONTROLLER_BUTTON_PADDLE4 == 19);

// Sint16 reaches one step further down than up: -32768 / 32767 is about -1.00003, and the clamp
// brings it back to -1. A reading of 16384 gives about 0.5.
float stickValue(Sint16 v) {
    return clamp(v / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// Tries the consecutive runs by arithmetic first, then searches the table. A key found in neither
// gives None, which Input::pressKey and releaseKey ignore, so the caller needs no check.
KeyCode keyCodeFromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return offset(K::A, s - SDL_SCANCODE_A);
    // SDL places 0 after 9, so the run covers 1 to 9 and 0 gets its own test; the keypad digits
    // below follow the same pattern.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return offset(K::Alpha1, s - SDL_SCANCODE_1);
    if (s == SDL_SCANCODE_0)
        return K::Alpha0;
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return offset(K::F1, s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return offset(K::Keypad1, s - SDL_SCANCODE_KP_1);
    if (s == SDL_SCANCODE_KP_0)
        return K::Keypad0;
    for (const ScancodeRow& row : kScancodes)
        if (row.scancode == s)
            return row.code;
    return K::None;
}

int padButtonFromSdl(int sdlButton) {
    // SDL's invalid button is -1, and newer SDL releases define buttons past the last paddle; both
    // would index outside the table.
    if (sdlButton < 0 || sdlButton >= static_cast<int>(std::size(kPadButtonOfSdl)))
        return -1;
    return kPadButtonOfSdl[sdlButton];
}

int attachController(Input& input, SDL_JoystickID instanceId, SDL_GameController* handle) {
    const int slot = InputAccess::attach(input, instanceId, handle);
    // Only a negative result is a refusal worth reporting; 0 means the controller is queued for a
    // slot.
    if (slot < 0)
        std::fprintf(stderr, "input: too many controllers; ignoring controller %d\n", instanceId);
    return slot;
}

namespace {

// An added event carries a device index, which can change as controllers come and go. The later
// button, axis and removal events carry the instance id, so that id is fetched from the opened
// joystick and used for registration.
void controllerAdded(Input& input, int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (gc == nullptr) {
        std::fprintf(stderr, "input: cannot open controller %d: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    attachController(input, id, gc);
}

void windowEvent(Input& input, const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.releaseAll();
            break;
        // SDL sends this event for resizes made by the program as well as by the user, so touch
        // scaling follows both.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            input.setScreenSize(w.data1, w.data2);
            break;
        default:
            break;
    }
}

// SDL numbers mouse buttons from 1 (left, middle, right, x1, x2); ours are left, right, middle.
int mouseButtonOf(Uint8 sdlButton) {
    // Middle and right trade places: SDL's 2 becomes 2 but its 3 becomes 1, while left goes from 1
    // to 0. Further buttons give -1 and the caller drops them.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

}  // namespace

void processEvent(Input& input, const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press; text fields get repeats through SDL_TEXTINPUT.
            if (e.key.repeat == 0)
                InputAccess::key(input, keyCodeFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            InputAccess::text(input, e.text.text);
            break;
        // SDL_TOUCH_MOUSEID marks mouse events that SDL made from a finger. The flag keeps mouse
        // emulation from turning them into a second finger.
        case SDL_MOUSEMOTION:
            InputAccess::mouseMove(input, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                   e.motion.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            // The position goes first because mouseButton starts or ends the emulated finger at
            // the stored mouse position; the other order would use the previous one.
            InputAccess::mouseMove(input, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                   fromTouch);
            const int b = mouseButtonOf(e.button.button);
            if (b >= 0)
                InputAccess::mouseButton(input, b, e.type == SDL_MOUSEBUTTONDOWN, fromTouch);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // With natural scrolling SDL reports reversed amounts and says so in direction.
            // Undoing it keeps y positive away from the user: -1.5 flipped becomes 1.5.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputAccess::wheel(input, {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // With mouse emulation on, SDL's own mouse-made fingers would count twice.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID && input.mouseTouchEmulation())
                break;
            const Vec2 n{e.tfinger.x, e.tfinger.y};
            if (e.type == SDL_FINGERDOWN)
                InputAccess::fingerDown(input, e.tfinger.touchId, e.tfinger.fingerId, n);
            else if (e.type == SDL_FINGERMOTION)
                InputAccess::fingerMove(input, e.tfinger.touchId, e.tfinger.fingerId, n);
            else
                InputAccess::fingerUp(input, e.tfinger.touchId, e.tfinger.fingerId, n);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            controllerAdded(input, e.cdevice.which);
            break;
        // Here `which` is already the instance id, unlike in the added event.
        case SDL_CONTROLLERDEVICEREMOVED:
            InputAccess::detach(input, e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int b = padButtonFromSdl(e.cbutton.button);
            if (b >= 0)
                InputAccess::button(input, e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            float v = stickValue(e.caxis.value);
            // Triggers have no negative side, so a negative reading is raised to 0 to keep their 0
            // to 1 range.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                v = clamp(v, 0.0f, 1.0f);
            // The axis number stays in SDL's numbering, as controllerAxis expects; buttons, by
            // contrast, are translated before the call.
            InputAccess::axis(input, e.caxis.which, e.caxis.axis, v);
            break;
        }
        case SDL_WINDOWEVENT:
            windowEvent(input, e.window);
            break;
        default:
            break;
    }
}

}  // namespace engine::detail
