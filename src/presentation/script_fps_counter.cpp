/*
 * Turns frame times into a smoothed frame rate and raises the low-rate warnings. Each update
 * measures one frame, Tick() passes it to sample(), and the resulting m_fps drives two independent
 * below-limit timers. The instance that wins the long-lived claim publishes itself in sm_this,
 * which the static query reads.
 */
#include "presentation/script_fps_counter.h"

#include <algorithm>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_factory.h"
#include "screens/scene_names.h"

// Answers false while no instance holds sm_this.
bool scriptFSPCounter::HasWarningBeenGiven(int id) {
    if (!sm_this)
        return false;
    return id == 0 ? sm_this->m_warningGiven1 : sm_this->m_warningGiven2;
}

std::string scriptFSPCounter::WarningLine(int which, float limitFPS) {
    return "scriptFPSCounter::Update(): (" + std::to_string(which) + ") LOW FPS WARNING GIVEN! FPS BELOW " +
           scriptMisc::FloatToString(limitFPS, 0) + ".";
}

void scriptFSPCounter::awake() {
    // A copy that loses the claim leaves here, so sm_this keeps pointing at the holder.
    if (!engine().claimLongLived(*this))
        return;
    engine().dontDestroyOnLoad(gameObject());
    sm_this = this;
}

void scriptFSPCounter::onDestroy() {
    if (sm_this == this)
        sm_this = nullptr;
}

// Windowed, the real time between frames (the game clock steps a fixed 1/60 s whatever the
// machine manages); headless runs go as fast as they can, so their own frame length counts.
float scriptFSPCounter::frameSeconds() {
    const engine::Renderer* renderer = engine().service<engine::Renderer>();
    if (!renderer || renderer->headless())
        return engine().clock().deltaTime;
    const auto now = std::chrono::steady_clock::now();
    // The first windowed call has no earlier time to subtract, so it takes the clock's step.
    const float seconds = m_haveWallClock ? std::chrono::duration<float>(now - m_lastFrame).count()
                                          : engine().clock().deltaTime;
    m_lastFrame = now;
    m_haveWallClock = true;
    return seconds;
}

void scriptFSPCounter::update() {
    Tick(frameSeconds());
}

// Whole ticks keep the running sum exact, where repeated float additions and subtractions would
// drift. A 1/60 s frame is 136 ticks (136.5 cut down), which reads as about 60.2 fps.
void scriptFSPCounter::sample(float frameSeconds) {
    const int ticks = static_cast<int>(std::max(0.0f, frameSeconds) * TICKS_PER_SECOND);
    if (!m_primed) {
        // A ring of zeros would read as a very fast start: begin from the first frame instead.
        m_tickList.fill(ticks);
        m_tickSum = static_cast<int64_t>(ticks) * MAX_SAMPLES;
        m_primed = true;
    } else {
        // m_tickIndex marks the oldest entry; its value must leave the sum before it is
        // overwritten.
        m_tickSum += ticks - m_tickList[static_cast<size_t>(m_tickIndex)];
        m_tickList[static_cast<size_t>(m_tickIndex)] = ticks;
        m_tickIndex = (m_tickIndex + 1) % MAX_SAMPLES;
    }
    const float average = static_cast<float>(m_tickSum) / TICKS_PER_SECOND / static_cast<float>(MAX_SAMPLES);
    // The floor avoids a division by zero when every frame is under one tick, and caps the rate at
    // 10000.
    m_fps = 1.0f / std::max(average, 0.0001f);
}

void scriptFSPCounter::Tick(float dt) {
    sample(dt);
    // The average has already taken this frame; both timers are held here, not reset.
    if (engine().sceneName() == SceneNames::WAIT_SCREEN)
        return;
    // One average at or above the limit restarts the wait. At a steady 0.125 s per frame (8 fps),
    // 40 frames make exactly 5 s, not yet over the limit; the 41st gives both warnings.
    m_warningLimitCounterS1 = m_fps < m_warningLimitFPS1 ? m_warningLimitCounterS1 + dt : 0.0f;
    if (m_warningLimitCounterS1 > m_warningLimitS1 && !m_warningGiven1) {
        m_warningGiven1 = true;
        scriptMisc::DebugLog(WarningLine(1, m_warningLimitFPS1));
        showWarningBox();
    }
    m_warningLimitCounterS2 = m_fps < m_warningLimitFPS2 ? m_warningLimitCounterS2 + dt : 0.0f;
    if (m_warningLimitCounterS2 > m_warningLimitS2 && !m_warningGiven2) {
        m_warningGiven2 = true;
        scriptMisc::DebugLog(WarningLine(2, m_warningLimitFPS2));
    }
}

void scriptFSPCounter::showWarningBox() {
    engine::Interface ui = engine::makeInterface(engine(), "LowFPSWarningBox");
    engine::makeSprite(*ui.rootObject, "Box", {760, 120}, {0.05f, 0.05f, 0.08f, 0.85f});
    engine::Label& title = engine::makeLabel(*ui.rootObject, "Title", "LOW FRAME RATE", 40, {0, 22});
    title.setAlignment(engine::TextAlign::Center);
    title.setDepth(1);
    engine::Label& hint = engine::makeLabel(*ui.rootObject, "Hint",
                                            "A LOWER GRAPHICS QUALITY OR FEWER STARS MAY HELP", 22, {0, -28});
    hint.setAlignment(engine::TextAlign::Center);
    hint.setDepth(1);
    m_warningBox = ui.rootObject;
    engine().destroy(ui.rootObject, m_warningInfoBoxTimerS);
}
