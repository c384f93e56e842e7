#pragma once
// Smoothed speed limits: ships, projectiles and level objects let their running speed limit
// follow its target (e.g. a lower one in water) instead of jumping to it.
#include <cmath>

// How fast a running speed limit may change, in speed units per second.
inline constexpr float SPEED_LIMIT_CHANGE_PER_S = 500.0f;

// speed moved toward max by at most SPEED_LIMIT_CHANGE_PER_S * deltaTime, never past it.
// A negative or NaN deltaTime changes nothing; a NaN speed snaps to max so a broken limit
// cannot stick forever.
constexpr float ROVOD_DampSpeedChange(float speed, float max, float deltaTime) {
    if (speed != speed) {
        return max;
    }
    const float step = deltaTime > 0.0f ? SPEED_LIMIT_CHANGE_PER_S * deltaTime : 0.0f;
    if (speed < max) {
        return speed + step < max ? speed + step : max;
    }
    return speed - step > max ? speed - step : max;
}
