/*
 * Translates key codes to text and back. Names before the controller buttons come from a
 * hand-written table indexed by the code itself, while controller names are built at compile time
 * into a second table. The reverse lookup compares against keyCodeName for each code, so the two
 * directions cannot disagree.
 */
#include "engine/input/key_code.h"

#include <array>

namespace engine {
namespace {

// Names of every code before the controller buttons, in enum order.
// clang-format off
constexpr std::string_view kPlainNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "CapsLock",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadPeriod", "KeypadDivide", "KeypadMultiply", "KeypadMinus", "KeypadPlus", "KeypadEnter",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "BackQuote",
    "Comma", "Period", "Slash",
    "Pause", "Print",
    "Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4",
};
// clang-format on
static_assert(std::size(kPlainNames) == static_cast<size_t>(KeyCode::JoystickButton0),
              "every key code before the controller buttons needs a name, in enum order");

// Five runs of 20 codes, so 100 names.
constexpr int kPadCodes = kKeyCodeCount - keyIndex(KeyCode::JoystickButton0);

// "JoystickButton<n>" for controller 0, "Joystick<k>Button<n>" for controllers 1..4.
struct PadName {
    // The longest name, "Joystick4Button19", takes 17 characters, so 24 leaves room.
    std::array<char, 24> text{};
    size_t size = 0;
};

// Splits each index into run and button: 47 gives 47 / 20 = 2 and 47 % 20 = 7, hence
// "Joystick2Button7".
constexpr std::array<PadName, kPadCodes> makePadNames() {
    std::array<PadName, kPadCodes> names{};
    for (int i = 0; i < kPadCodes; ++i) {
        const int controller = i / kPadButtons;
        const int button = i % kPadButtons;
        PadName& n = names[i];
        auto put = [&n](std::string_view s) {
            for (char c : s)
                n.text[n.size++] = c;
        };
        put("Joystick");
        if (controller > 0)
            n.text[n.size++] = static_cast<char>('0' + controller);
        put("Button");
        // The tens digit is written just for 10 and up: button 5 ends in "Button5", not
        // "Button05". Lookup is exact, so changing this form would break saved bindings.
        if (button >= 10)
            n.text[n.size++] = static_cast<char>('0' + button / 10);
        n.text[n.size++] = static_cast<char>('0' + button % 10);
    }
    return names;
}

// Static storage, so the views keyCodeName returns into it stay valid for the whole run.
constexpr auto kPadNames = makePadNames();

}  // namespace

std::string_view keyCodeName(KeyCode code) {
    const int i = keyIndex(code);
    if (i < 0 || i >= kKeyCodeCount)
        return {};
    if (i < keyIndex(KeyCode::JoystickButton0))
        return kPlainNames[i];
    const PadName& n = kPadNames[i - keyIndex(KeyCode::JoystickButton0)];
    return {n.text.data(), n.size};
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    // Bindings are read rarely (loading settings), so a plain scan is enough.
    for (int i = 0; i < kKeyCodeCount; ++i)
        if (keyCodeName(static_cast<KeyCode>(i)) == name)
            return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace engine
