#pragma once
// One finger on the screen, in window pixels with y from the top.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase {
    Began,       // went down this frame
    Moved,       // moved this frame
    Stationary,  // down, no movement this frame
    Ended,       // lifted this frame (listed for this one frame only)
    Canceled,    // taken away by the system (focus lost); listed for this one frame only
};

struct Touch {
    int64_t id = 0;  // stable while the finger stays down; kMouseTouchId for the emulated mouse
    Vec2 position;
    Vec2 delta;  // movement this frame
    TouchPhase phase = TouchPhase::Began;
};

inline constexpr int64_t kMouseTouchId = -1;
inline constexpr int kMaxTouches = 10;

}  // namespace engine
