#pragma once
// The frame-rate watcher, kept across scenes: the average of the last 32 frame times, and two
// low frame-rate warnings, each given at most once per run when the rate stays below a limit
// for a while (never in the lobby, whose host may run with drawing off). The first one also
// shows a box for a few seconds.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
}

class scriptFSPCounter : public engine::Component {
public:
    static constexpr int MAX_SAMPLES = 32;
    static constexpr float TICKS_PER_SECOND = 8192.0f;

    static inline scriptFSPCounter* sm_this = nullptr;

    std::array<int, MAX_SAMPLES> m_tickList{};
    int m_tickIndex = 0;
    int64_t m_tickSum = 0;
    float m_fps = 0.0f;
    float m_warningLimitFPS1 = 20.0f;
    float m_warningLimitS1 = 5.0f;
    float m_warningLimitCounterS1 = 0.0f;
    bool m_warningGiven1 = false;
    float m_warningLimitFPS2 = 10.0f;
    float m_warningLimitS2 = 5.0f;
    float m_warningLimitCounterS2 = 0.0f;
    bool m_warningGiven2 = false;
    float m_warningInfoBoxTimerS = 7.0f;
    engine::Ref<engine::GameObject> m_warningBox;

    // id 0: warning 1; any other value: warning 2.
    static bool HasWarningBeenGiven(int id);

    // One frame of frameSeconds, in the current scene.
    void Tick(float frameSeconds);
    // The line each warning writes to the diagnostic log.
    static std::string WarningLine(int which, float limitFPS);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void sample(float frameSeconds);
    void showWarningBox();
    float frameSeconds();

    bool m_primed = false;
    bool m_haveWallClock = false;
    std::chrono::steady_clock::time_point m_lastFrame;
};
