/*
 * Builds the input service's axis table: the engine's default rows, then three rows for each
 * keyboard set. The keys are read from sm_keys at each build, so a change there has no effect
 * until Reinstall hands over a fresh table.
 */
#include "players/pilot_key_table.h"

#include <string>

#include "engine/input/input.h"

namespace PilotKeys {

namespace {

struct SetRows {
    std::string_view horizontal, vertical, fire;
};
// Indexed by set number like sm_keys, so both must keep the same order.
constexpr SetRows kSetRows[KEY_SETS] = {{KEYS1_HORIZONTAL, KEYS1_VERTICAL, KEYS1_FIRE},
                                        {KEYS2_HORIZONTAL, KEYS2_VERTICAL, KEYS2_FIRE}};

engine::AxisBinding row(std::string_view name, engine::KeyCode positive, engine::KeyCode negative,
                        engine::KeyCode altPositive = engine::KeyCode::None) {
    engine::AxisBinding b;
    b.name = std::string(name);
    b.positive = positive;
    b.negative = negative;
    b.altPositive = altPositive;
    return b;
}

}  // namespace

std::vector<engine::AxisBinding> PilotAxisBindings() {
    std::vector<engine::AxisBinding> rows = engine::defaultAxisBindings();
    for (int set = 0; set < KEY_SETS; ++set) {
        const auto& k = sm_keys[static_cast<size_t>(set)];
        const SetRows& names = kSetRows[set];
        rows.push_back(row(names.horizontal, k[KEY_RIGHT], k[KEY_LEFT]));
        rows.push_back(row(names.vertical, k[KEY_UP], k[KEY_DOWN]));
        // Fire has no negative key; its second key drives the same positive side.
        rows.push_back(row(names.fire, k[KEY_FIRE], engine::KeyCode::None, k[KEY_FIRE_ALT]));
    }
    return rows;
}

void Install(engine::Input& input) {
    // The last row appended stands for the whole table: if it is there, so are the others.
    if (!input.hasAxis(KEYS2_FIRE))
        input.setAxisBindings(PilotAxisBindings());
}

}  // namespace PilotKeys

namespace PilotKeys {
void Reinstall(engine::Input& input) {
    input.setAxisBindings(PilotAxisBindings());
}
}  // namespace PilotKeys
