#pragma once
// One code for everything that can be pressed: keyboard keys (by their position on a US
// layout), mouse buttons, and game controller buttons. Controller buttons come in five runs
// of kPadButtons codes each: "any controller" (JoystickButton0..19), then controller 1 to 4
// (Joystick1Button0..19 .. Joystick4Button19). Each run is contiguous, so a player's button n
// is its button 0 plus n (see gamepadButtonAfter).
#include <optional>
#include <string_view>

namespace engine {

inline constexpr int kMaxControllers = 4;
inline constexpr int kPadButtons = 20;

// Controller button numbers (the n of JoystickButton<n>), laid out as on an Xbox-style pad.
namespace pad {
inline constexpr int kA = 0;
inline constexpr int kB = 1;
inline constexpr int kX = 2;
inline constexpr int kY = 3;
inline constexpr int kLeftShoulder = 4;
inline constexpr int kRightShoulder = 5;
inline constexpr int kBack = 6;
inline constexpr int kStart = 7;
inline constexpr int kLeftStick = 8;
inline constexpr int kRightStick = 9;
inline constexpr int kGuide = 10;
inline constexpr int kDpadUp = 11;
inline constexpr int kDpadDown = 12;
inline constexpr int kDpadLeft = 13;
inline constexpr int kDpadRight = 14;
inline constexpr int kMisc = 15;
inline constexpr int kPaddle1 = 16;  // paddles 1..4 are 16..19
}  // namespace pad

// clang-format off
enum class KeyCode : int {
    None = 0,
    // letters and digits
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    // editing and navigation
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    // modifiers
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
    // function keys
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // keypad
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    // punctuation
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, BackQuote, Comma, Period, Slash,
    Pause, Print,
    // mouse: 0 left, 1 right, 2 middle, 3 and 4 the side buttons
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,
    // controller buttons: any controller, then controllers 1..4, kPadButtons each
    JoystickButton0,
    Joystick1Button0 = JoystickButton0 + kPadButtons,
    Joystick2Button0 = Joystick1Button0 + kPadButtons,
    Joystick3Button0 = Joystick2Button0 + kPadButtons,
    Joystick4Button0 = Joystick3Button0 + kPadButtons,
    Count = Joystick4Button0 + kPadButtons,
};
// clang-format on

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

constexpr int keyIndex(KeyCode code) {
    return static_cast<int>(code);
}
constexpr bool isValidKeyCode(KeyCode code) {
    return keyIndex(code) >= 0 && keyIndex(code) < kKeyCodeCount;
}

// Button `button` (0..kPadButtons-1) of controller `controller` (0 = any, 1..kMaxControllers);
// KeyCode::None when either is out of range.
constexpr KeyCode gamepadButton(int controller, int button) {
    if (controller < 0 || controller > kMaxControllers || button < 0 || button >= kPadButtons)
        return KeyCode::None;
    return static_cast<KeyCode>(keyIndex(KeyCode::JoystickButton0) + controller * kPadButtons + button);
}
constexpr bool isGamepadButton(KeyCode code) {
    return keyIndex(code) >= keyIndex(KeyCode::JoystickButton0) && keyIndex(code) < kKeyCodeCount;
}
// 0 for "any controller", 1..kMaxControllers, or -1 for a code that is not a controller button.
constexpr int gamepadButtonController(KeyCode code) {
    return isGamepadButton(code) ? (keyIndex(code) - keyIndex(KeyCode::JoystickButton0)) / kPadButtons : -1;
}
// The button number, or -1 for a code that is not a controller button.
constexpr int gamepadButtonIndex(KeyCode code) {
    return isGamepadButton(code) ? (keyIndex(code) - keyIndex(KeyCode::JoystickButton0)) % kPadButtons : -1;
}
// The button `offset` places after `base` on the same controller; None when base is not a
// controller button or the result would fall off that controller's run.
constexpr KeyCode gamepadButtonAfter(KeyCode base, int offset) {
    if (!isGamepadButton(base))
        return KeyCode::None;
    return gamepadButton(gamepadButtonController(base), gamepadButtonIndex(base) + offset);
}

// Stable text names for saved bindings ("Space", "Return", "Joystick2Button5", ...).
// keyCodeName gives "" for a value outside the enum.
std::string_view keyCodeName(KeyCode code);
// Exact (case-sensitive) name match; nullopt for an unknown or empty name.
std::optional<KeyCode> keyCodeFromName(std::string_view name);

}  // namespace engine
