#pragma once
// The small rules an AI pilot steers by, kept free of the scene so they can be checked alone.
#include <cmath>

#include "common/script_misc.h"
#include "engine/core/math.h"

namespace ai_steering {

inline constexpr float START_WAIT_MIN_S = 2.0f;
inline constexpr float ENEMY_PICK_SQR = 1000000.0f;  // 1000
inline constexpr float ATTACK_REACH = 1300.0f;
inline constexpr float ATTACK_LEAVE_SQR = 2250000.0f;  // 1500
inline constexpr float FIRE_RANGE_MIN = 125.0f;
inline constexpr float AIM_TOLERANCE = 3.0f;
inline constexpr float STEERING_DEAD_ZONE = 10.0f;
inline constexpr float BASE_REACH = 500.0f;
inline constexpr float BASE_APPROACH_LEAVE = 700.0f;
inline constexpr float BASE_APPROACH_DOCK = 120.0f;
inline constexpr float BASE_DOCKED = 100.0f;
inline constexpr float APPROACH_TIME_LIMIT_S = 3.0f;
inline constexpr float DOCK_TIME_LIMIT_S = 5.0f;
inline constexpr float BASE_THRUST_S = 1.0f;
inline constexpr float LOW_BAR = 0.25f;
inline constexpr float ENEMIES_NEAR_BASE = 500.0f;
inline constexpr float BASE_CROWDED_SCORE = 500.0f;
inline constexpr float STUCK_DISTANCE = 1.0f;
inline constexpr float STUCK_TIME_S = 1.0f;
inline constexpr float CLIMB_AFTER_S = 0.25f;
inline constexpr float CLIMB_SPEED = 10.0f;
inline constexpr float TURBO_S = 0.5f;
inline constexpr float VELOCITY_DAMPING = 0.98f;
// Below this speed terrain "ahead" is terrain the ship already touches: no braking.
inline constexpr float BRAKE_MIN_SPEED = 60.0f;
// How long a touch of a base still counts while the ship settles on it.
inline constexpr float BASE_TOUCH_MEMORY_S = 0.5f;
// A pilot with somewhere to go whose ship stays this close to one spot this long, without
// having landed, is stranded (wedged in a crater, pinned under a pad, out of fuel in a pit):
// it self-destructs to come back at a spawn point.
inline constexpr float STRANDED_RADIUS = 100.0f;
inline constexpr float STRANDED_TIME_S = 15.0f;
// A ship beneath its base's pad heads sideways, then climbs in a band this wide beside the pad.
inline constexpr float UNDER_PAD_MARGIN = 80.0f;
inline constexpr float BULLET_ALARM_RADIUS = 800.0f;
inline constexpr float FAN_DISTANCE_MIN = 150.0f;
inline constexpr float FAN_DISTANCE_MAX = 650.0f;
inline constexpr float FAN_STRAIGHT_RADIUS = 100.0f;
inline constexpr float FAN_SIDE_RADIUS = 80.0f;
inline constexpr float FAN_LOOKS_FOR_TARGETS = 250.0f;
inline constexpr int FAN_DIRECTIONS = 8;
inline constexpr float BASE_SCORE_REACH = 2000.0f;
inline constexpr float BASE_SCORE_SELF_FACTOR = 0.1f;
inline constexpr float BASE_SCORE_SELF_MAX = 1000.0f;

// The look-ahead probes: how far ahead (in seconds of velocity) and the speed at which their
// radius starts to grow from 50 towards 100.
struct LookAhead {
    float seconds;
    float growFrom;
};
inline constexpr LookAhead LOOK_AHEAD[3] = {{0.3f, 130.0f}, {0.6f, 120.0f}, {0.9f, 110.0f}};

inline float ProbeRadius(float distanceAhead, float growFrom) {
    return scriptMisc::ClampMul(distanceAhead, growFrom, 600.0f, 50.0f, 100.0f, false);
}

// The fan's step angle in degrees, wider at speed.
inline float FanStepAngle(float speed) {
    return scriptMisc::ClampMul(speed, 0.0f, 700.0f, 15.0f, 25.0f, false);
}

// Direction m = 1, 2, 3, ... of the fan in steps: 0, -1, +1, -2, +2, -3, +3, -4.
constexpr int FanOffset(int m) {
    if (m <= 1)
        return 0;
    return m % 2 == 0 ? -(m / 2) : m / 2;
}

inline engine::Vec2 Rotated(engine::Vec2 v, float degrees) {
    const float a = degrees * engine::kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The turn that brings the nose onto a direction, from g = GetAngle(direction, forward):
// +1 (counter-clockwise) when the nose lies clockwise of it, -1 otherwise, 0 inside the dead zone.
constexpr int TurnTowards(float g) {
    if (g > STEERING_DEAD_ZONE && g < 360.0f - STEERING_DEAD_ZONE)
        return g > 180.0f ? -1 : 1;
    return 0;
}

// Steering by the side the goal lies on: -1 when forward x direction points into the screen.
inline int TurnBySide(engine::Vec2 forward, engine::Vec2 toGoal) {
    const float len = std::sqrt(toGoal.x * toGoal.x + toGoal.y * toGoal.y);
    if (len <= 0.0f)
        return 1;
    const float cross = forward.x * (toGoal.y / len) - forward.y * (toGoal.x / len);
    return cross < 0.0f ? -1 : 1;
}

// The nose rotation that points against the velocity (braking).
inline float BrakeRotation(engine::Vec2 v) {
    return std::atan2(-v.y, -v.x) * engine::kRadToDeg - 90.0f;
}

// One other ship's or U.F.O.'s share of a base's crowding score.
inline float CrowdingShare(float distance) {
    return BASE_SCORE_REACH - std::fmin(distance, BASE_SCORE_REACH);
}
inline float SelfShare(float distance) {
    return std::fmin(BASE_SCORE_SELF_FACTOR * distance, BASE_SCORE_SELF_MAX);
}

// Which guns to fire: both usable means one of them (pickFirst decides), else each usable one.
struct GunChoice {
    bool fire1 = false;
    bool fire2 = false;
};
constexpr GunChoice ChooseGuns(bool usable1, bool usable2, bool pickFirst) {
    if (usable1 && usable2)
        return {pickFirst, !pickFirst};
    return {usable1, usable2};
}

}  // namespace ai_steering
