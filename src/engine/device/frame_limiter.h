#pragma once
// Holds the loop to a target number of frames per second by sleeping at the end of each frame.
// Deadlines follow a fixed schedule, so short sleeps do not drift the rate; after a frame that
// ran more than a whole period late the schedule restarts instead of rushing to catch up.
#include <chrono>

namespace engine {

class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kUncapped = -1;

    explicit FrameLimiter(int framesPerSecond = kUncapped) { setTargetFrameRate(framesPerSecond); }

    // 1 or more frames per second; anything else is uncapped (-1).
    void setTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const { return m_fps; }
    // Zero when uncapped.
    Clock::duration period() const { return m_period; }

    // How long to sleep now, at the end of a frame, and moves the schedule on.
    Clock::duration endFrame(Clock::time_point now);
    // endFrame with the current time, then the sleep.
    void sleepToHoldRate();

private:
    int m_fps = kUncapped;
    Clock::duration m_period{};
    Clock::time_point m_deadline{};
    bool m_scheduled = false;
};

}  // namespace engine
