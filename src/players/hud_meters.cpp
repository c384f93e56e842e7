/*
 * Turns a fraction into a bar's length and colour, and elapsed time into a warning's blinking.
 */
#include "players/hud_meters.h"

#include <algorithm>

namespace hud {

BarLook MeterBar(float pct, float fullLength, engine::Color cold, engine::Color hot) {
    pct = std::min(pct, 1.0f);
    const float alpha = pct > 0.0f ? 1.0f : 0.0f;
    if (pct <= 0.0f)
        pct = 0.0001f;
    BarLook look;
    look.length = pct * fullLength;
    look.color = {cold.r + (hot.r - cold.r) * pct, cold.g + (hot.g - cold.g) * pct,
                  cold.b + (hot.b - cold.b) * pct, alpha};
    return look;
}

bool BlinkTimer::Step(bool active, float deltaTime) {
    if (!active)
        return false;
    timer += deltaTime;
    const bool shown = timer < 1.0f;
    // Subtracting the cycle instead of resetting to zero keeps the overshoot, so 1.6 continues
    // from 0.1.
    if (timer > 1.5f)
        timer -= 1.5f;
    return shown;
}

}  // namespace hud
