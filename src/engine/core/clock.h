#pragma once
// The game clock. Physics runs in fixed steps of kFixedDeltaTime; frames are variable.
namespace engine {

inline constexpr float kFixedDeltaTime = 0.02f;

struct Clock {
    double time = 0.0;         // game time at the start of this frame (or fixed step)
    float deltaTime = 0.0f;    // this frame's length; kFixedDeltaTime inside a fixed step
    double fixedTime = 0.0;    // time of the last fixed step
    long long frameCount = 0;  // frames completed
    long long fixedStepCount = 0;
    bool inFixedStep = false;
    float fixedDeltaTime = kFixedDeltaTime;
    // Frames longer than this are cut, so one stall does not run hundreds of physics steps.
    float maxFrameTime = 0.25f;
};

}  // namespace engine
