#include "players/pilot_key_table.h"

#include <string>

#include "engine/input/input.h"

namespace PilotKeys {

namespace {

using K = engine::KeyCode;

struct KeyRow {
    std::string_view name;
    K positive, negative, altPositive, altNegative;
};

// The one place that names the keys of the two keyboard sets (README "Default keys").
constexpr KeyRow kKeyRows[] = {
    {KEYS1_HORIZONTAL, K::RightArrow, K::LeftArrow, K::None, K::None},
    {KEYS1_VERTICAL, K::UpArrow, K::DownArrow, K::None, K::None},
    {KEYS1_FIRE, K::RightControl, K::None, K::Keypad0, K::None},
    {KEYS2_HORIZONTAL, K::D, K::A, K::None, K::None},
    {KEYS2_VERTICAL, K::W, K::S, K::None, K::None},
    {KEYS2_FIRE, K::LeftControl, K::None, K::Space, K::None},
};

}  // namespace

std::vector<engine::AxisBinding> PilotAxisBindings() {
    std::vector<engine::AxisBinding> rows = engine::defaultAxisBindings();
    for (const KeyRow& k : kKeyRows) {
        engine::AxisBinding b;
        b.name = std::string(k.name);
        b.positive = k.positive;
        b.negative = k.negative;
        b.altPositive = k.altPositive;
        b.altNegative = k.altNegative;
        rows.push_back(std::move(b));
    }
    return rows;
}

void Install(engine::Input& input) {
    if (!input.hasAxis(KEYS2_FIRE))
        input.setAxisBindings(PilotAxisBindings());
}

}  // namespace PilotKeys
