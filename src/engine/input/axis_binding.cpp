#include "engine/input/axis_binding.h"

#include <string_view>

namespace engine {
namespace {

using K = KeyCode;

// Rows that exist once per controller slot; the slot and its name prefix are filled in.
// Keys here are button numbers of that controller (kNoButton for none).
constexpr int kNoButton = -1;
struct PadRow {
    std::string_view suffix;
    GamepadAxis axis;
    int positiveButton;
    int negativeButton;
    float deadZone;
    bool invert;
};

constexpr PadRow kPadRows[] = {
    {"AxisX", GamepadAxis::LeftX, kNoButton, kNoButton, 0.2f, false},
    {"AxisY", GamepadAxis::LeftY, kNoButton, kNoButton, 0.2f, false},
    {"Axis3", GamepadAxis::Triggers, kNoButton, kNoButton, 0.1f, false},
    {"Axis4", GamepadAxis::RightX, kNoButton, kNoButton, 0.2f, false},
    {"Axis5", GamepadAxis::RightY, kNoButton, kNoButton, 0.2f, false},
    {"Axis6", GamepadAxis::None, pad::kDpadRight, pad::kDpadLeft, 0.0f, false},
    {"Axis7", GamepadAxis::None, pad::kDpadUp, pad::kDpadDown, 0.0f, false},
    {"Axis9", GamepadAxis::LeftTrigger, kNoButton, kNoButton, 0.1f, false},
    {"Axis10", GamepadAxis::RightTrigger, kNoButton, kNoButton, 0.1f, false},
    {"Horizontal", GamepadAxis::LeftX, pad::kDpadRight, pad::kDpadLeft, 0.2f, false},
    // The stick reports up as negative; menus want up positive, so the row is inverted and
    // its d-pad keys swap sides to come out right after the flip.
    {"Vertical", GamepadAxis::LeftY, pad::kDpadDown, pad::kDpadUp, 0.2f, true},
};

AxisBinding keys(std::string name, K pos, K neg, K altPos = K::None, K altNeg = K::None) {
    AxisBinding b;
    b.name = std::move(name);
    b.positive = pos;
    b.negative = neg;
    b.altPositive = altPos;
    b.altNegative = altNeg;
    return b;
}

AxisBinding padRow(const PadRow& row, int controller, std::string name) {
    AxisBinding b;
    b.name = std::move(name);
    b.positive = row.positiveButton == kNoButton ? K::None : gamepadButton(controller, row.positiveButton);
    b.negative = row.negativeButton == kNoButton ? K::None : gamepadButton(controller, row.negativeButton);
    b.gamepadAxis = row.axis;
    b.controller = controller;
    b.deadZone = row.deadZone;
    b.invert = row.invert;
    return b;
}

}  // namespace

std::vector<AxisBinding> defaultAxisBindings() {
    std::vector<AxisBinding> rows = {
        keys("Keyboard - Horizontal", K::RightArrow, K::LeftArrow, K::D, K::A),
        keys("Keyboard - Vertical", K::UpArrow, K::DownArrow, K::W, K::S),
        keys("Fire", K::Space, K::None, K::LeftControl),
        keys("Horizontal", K::RightArrow, K::LeftArrow, K::D, K::A),
        keys("Vertical", K::UpArrow, K::DownArrow, K::W, K::S),
    };
    // Menus answer to every controller too.
    for (const PadRow& row : kPadRows)
        if (row.suffix == "Horizontal" || row.suffix == "Vertical")
            rows.push_back(padRow(row, 0, std::string(row.suffix)));
    for (int k = 1; k <= kMaxControllers; ++k)
        for (const PadRow& row : kPadRows)
            rows.push_back(padRow(row, k, "Joy" + std::to_string(k) + " - " + std::string(row.suffix)));
    return rows;
}

}  // namespace engine
