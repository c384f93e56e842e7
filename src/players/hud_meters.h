#pragma once
// The arithmetic of the in-flight display, apart from any widget so it can be checked alone:
// the bar meter, the blinking warnings and the score box height.
#include "engine/core/math.h"

namespace hud {

// What a bar shows for a fraction: its length along its axis and its colour.
struct BarLook {
    float length = 0.0f;
    engine::Color color;
};

// pct is capped at 1; at or below 0 the bar is invisible (alpha 0) and kept a sliver long so
// its scale never collapses to zero. The colour runs from cold to hot with pct.
BarLook MeterBar(float pct, float fullLength, engine::Color cold, engine::Color hot);

// One blinking warning: shown for the first second of each 1.5 second cycle while its
// condition holds; hidden otherwise, the timer then keeping its value.
struct BlinkTimer {
    float timer = 0.0f;
    // Advances by deltaTime when active and returns whether the warning shows now.
    bool Step(bool active, float deltaTime);
};

inline constexpr float kLowHealthPct = 0.2f;
inline constexpr float kLowFuelPct = 0.2f;
inline bool HealthWarningActive(float healthPct) {
    return healthPct > 0.0f && healthPct < kLowHealthPct;
}
// Only a living ship worries about fuel.
inline bool FuelWarningActive(float healthPct, float fuelPct) {
    return healthPct > 0.0f && fuelPct < kLowFuelPct;
}

// Height of the score box background: room for two lines, then 30 more per player.
inline float ScoreBoxHeight(int playersN) {
    return playersN <= 2 ? 111.0f : 111.0f + 30.0f * float(playersN - 2);
}

}  // namespace hud
