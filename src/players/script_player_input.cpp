/*
 * Turns configured axis names into yes-or-no answers about a stick or key being pushed past its
 * limit. Build fills the button map and makes one record per distinct axis name; the two query
 * methods then share activation, which reads the axis and remembers the last answer for each
 * direction. That memory belongs to the axis name, so callers asking about the same axis and
 * direction share it.
 */
#include "players/script_player_input.h"

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"

void scriptPlayerInput::AddInputAxisMapping(const std::string& axis, float negativeLimit,
                                            float positiveLimit) {
    if (axis.empty()) {
        scriptMisc::DebugLog("scriptPlayerControlButtons.AddInputAxisMapping - some mapping missing for: " +
                             gameObject().name() + "!");
        return;
    }
    // One name may fill two roles, as when the same vertical keys thrust and fire gun 2. The first
    // record stays, with its limits and remembered state.
    if (m_axes.count(axis) > 0) {
        scriptMisc::DebugLog("scriptPlayerControlButtons.AddInputAxisMapping - NOTE! Mapping for " + axis +
                             " already defined for: " + gameObject().name() + "! Skipping ...");
        return;
    }
    AxisValues v;
    v.name = axis;
    v.negativeActivationLimit = negativeLimit;
    v.positiveActivationLimit = positiveLimit;
    m_axes.emplace(axis, std::move(v));
}

bool scriptPlayerInput::GetPositiveActivation(const std::string& axis, bool filterNew) {
    return activation(axis, filterNew, true);
}

bool scriptPlayerInput::GetNegativeActivation(const std::string& axis, bool filterNew) {
    return activation(axis, filterNew, false);
}

const engine::Input* scriptPlayerInput::input() const {
    return engine().service<engine::Input>();
}

bool scriptPlayerInput::activation(const std::string& axis, bool filterNew, bool positive) {
    if (axis.empty())
        return false;
    auto it = m_axes.find(axis);
    if (it == m_axes.end()) {
        scriptMisc::DebugLog("scriptPlayerControlButtons.GetNegativeActivation - no axis \"" + axis +
                             "\" for: " + gameObject().name());
        return false;
    }
    AxisValues& a = it->second;
    // The raw reading, so the limit sits at half the physical travel for every kind of axis.
    const engine::Input* in = input();
    const float v = in ? in->getAxisRaw(axis) : 0.0f;
    // The comparison is strict: with limits of 0.5, a reading of exactly 0.5 is not active, and
    // without an input service the reading is 0.
    const bool active = positive ? v > a.positiveActivationLimit : v < a.negativeActivationLimit;
    bool& last = positive ? a.lastPositiveActivation : a.lastNegativeActivation;
    const bool previous = last;
    // Stored on unfiltered calls too, so such a call can use up the edge a later filtered call
    // would report. A stick held for three filtered calls answers true, false, false.
    last = active;
    return active && !(previous && filterNew);
}

void scriptPlayerInput::Build() {
    if (m_built)
        return;
    // Later calls do nothing, so axis names and the base button must be in place before the first
    // one; changes made afterwards do not reach the maps.
    m_built = true;
    struct ButtonOffset {
        const char* name;
        int offset;
    };
    // Button 6 is left free.
    static constexpr ButtonOffset kButtons[] = {
        {"buttonSuicide", 1}, {"buttonWeapon1", 0}, {"buttonWeapon2", 2}, {"CheckBoxInFlightGUI", 3},
        {"buttonZoomOut", 4}, {"buttonZoomIn", 5},  {"buttonExit", 7},
    };
    for (const ButtonOffset& b : kButtons)
        m_gamepadButtonMap[b.name] = engine::gamepadButtonAfter(m_keyBasePlayer, b.offset);
    for (const std::string* axis :
         {&AxisThrusting, &AxisThrustingAlt, &AxisTurning, &AxisTurningAlt, &AxisChangingShips,
          &AxisChangingWeapon1, &AxisChangingWeapon2, &AxisShooting1, &AxisShooting2})
        AddInputAxisMapping(*axis, -ACTIVATION_LIMIT, ACTIVATION_LIMIT);
}
