#include "engine/device/frame_limiter.h"

#include <thread>

namespace engine {

void FrameLimiter::setTargetFrameRate(int framesPerSecond) {
    const int fps = framesPerSecond >= 1 ? framesPerSecond : kUncapped;
    if (fps == m_fps)
        return;
    m_fps = fps;
    m_period =
        fps == kUncapped
            ? Clock::duration{}
            : std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(1'000'000'000) / fps);
    m_scheduled = false;
}

FrameLimiter::Clock::duration FrameLimiter::endFrame(Clock::time_point now) {
    if (m_fps == kUncapped)
        return {};
    if (!m_scheduled) {
        // The first frame's start is unknown: hold the rate from here on.
        m_scheduled = true;
        m_deadline = now + m_period;
        return {};
    }
    if (now < m_deadline) {
        const Clock::duration sleep = m_deadline - now;
        m_deadline += m_period;
        return sleep;
    }
    // Late: a little is absorbed by the schedule, a stall restarts it.
    m_deadline = now - m_deadline > m_period ? now + m_period : m_deadline + m_period;
    return {};
}

void FrameLimiter::sleepToHoldRate() {
    const Clock::duration sleep = endFrame(Clock::now());
    if (sleep > Clock::duration{})
        std::this_thread::sleep_for(sleep);
}

}  // namespace engine
