/*
 * Checks how finger events, and mouse events once emulation is on, turn into an Input's touch
 * list. The fixture sets an 800x600 window and opens the first frame; a test then sends events,
 * reads touchCount and touch, and calls beginFrame to move on. That call ages the list: it clears
 * the movement, turns a resting touch Stationary and drops one that was already shown as Ended or
 * Canceled. A check therefore depends on which side of beginFrame it stands.
 */
#include <gtest/gtest.h>

#include "sdl_event_makers.h"

namespace engine {
namespace {

using namespace input_test;
using detail::processEvent;

class TouchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Finger positions arrive as fractions, so the size has to be known before the first one
        // can be turned into pixels.
        processEvent(input, windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
        input.beginFrame();
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        processEvent(input, fingerEvent(type, id, x, y));
    }
    Input input;
};

TEST_F(TouchesTest, PhasesWalkThroughBeganMovedStationaryEndedInPixels) {
    finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f);
    ASSERT_EQ(input.touchCount(), 1);
    Touch t = input.touch(0);
    EXPECT_EQ(t.id, 5);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // 0.25 * 800 = 200 and 0.5 * 600 = 300.
    EXPECT_EQ(t.position, Vec2(200, 300));
    EXPECT_EQ(t.delta, Vec2());

    input.beginFrame();
    finger(SDL_FINGERMOTION, 5, 0.3f, 0.5f);
    finger(SDL_FINGERMOTION, 5, 0.5f, 0.25f);  // two moves in one frame add up
    t = input.touch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vec2(400, 150));
    // The finger goes from x 200 over 240 to 400, so the steps 40 and 160 add up to 200. The
    // tolerance is there because 0.3f is not exact.
    EXPECT_NEAR(t.delta.x, 200.0f, 1e-3f);
    EXPECT_NEAR(t.delta.y, -150.0f, 1e-3f);

    input.beginFrame();
    t = input.touch(0);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.delta, Vec2());

    input.beginFrame();
    finger(SDL_FINGERUP, 5, 0.5f, 0.25f);
    ASSERT_EQ(input.touchCount(), 1);  // an ended touch is listed for its last frame
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);

    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchesTest, ATapWithinOneFrameShowsBeganThenEnded) {
    finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 1, 0.1f, 0.1f);
    ASSERT_EQ(input.touchCount(), 1);
    // The finger is already up, but the end is held back for a frame so that code reading once per
    // frame still sees the start.
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchesTest, TwoFingersKeepTheirOwnIdsAndOrder) {
    finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f);
    finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f);
    input.beginFrame();
    finger(SDL_FINGERUP, 1, 0.1f, 0.1f);
    finger(SDL_FINGERMOTION, 2, 0.8f, 0.9f);
    ASSERT_EQ(input.touchCount(), 2);
    // The ended touch keeps index 0 until the next beginFrame, then finger 2 moves down from index
    // 1 to 0. Code that follows a finger across frames must go by id, not by index.
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Moved);
    // Pinch zoom works from position minus delta: the start of this frame's movement.
    const Touch t = input.touch(1);
    // The finger is now at 0.8 * 800 = 640 with a delta of -80, and 640 + 80 = 720, which is where
    // it began the frame.
    EXPECT_NEAR((t.position - t.delta).x, 720.0f, 1e-3f);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).id, 2);
}

TEST_F(TouchesTest, FocusLossCancelsTouchesAndStrayEventsAreIgnored) {
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    input.beginFrame();
    processEvent(input, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
    finger(SDL_FINGERUP, 1, 0.5f, 0.5f);  // a canceled touch does not come back as ended
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);

    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f);  // never went down
    finger(SDL_FINGERUP, 78, 0.5f, 0.5f);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);  // out of range: harmless answer
    EXPECT_EQ(input.touch(-1).phase, TouchPhase::Canceled);
}

TEST_F(TouchesTest, FingersBeyondTheLimitAreIgnored) {
    // Ids start at 0, so the last three fingers find no room.
    for (SDL_FingerID id = 0; id < kMaxTouches + 3; ++id)
        finger(SDL_FINGERDOWN, id, 0.5f, 0.5f);
    EXPECT_EQ(input.touchCount(), kMaxTouches);
    // This id was one of those turned away, so its release matches no listed touch.
    finger(SDL_FINGERUP, kMaxTouches + 1, 0.5f, 0.5f);
    EXPECT_EQ(input.touchCount(), kMaxTouches);
}

TEST_F(TouchesTest, MouseEmulatesAFingerOnlyWhenAskedAndOnlyForARealMouse) {
    // Emulation is off until asked for, so this click stays a mouse click. It is released again so
    // that the next press is a new one.
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20));
    EXPECT_EQ(input.touchCount(), 0);
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, false, 10, 20));

    input.setMouseTouchEmulation(true);
    input.beginFrame();
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).id, kMouseTouchId);
    EXPECT_EQ(input.touch(0).position, Vec2(10, 20));
    input.beginFrame();
    processEvent(input, mouseMotionEvent(40, 60));
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    // From (10, 20) to (40, 60).
    EXPECT_EQ(input.touch(0).delta, Vec2(30, 40));
    input.beginFrame();
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, false, 40, 60));
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    // Drops the ended mouse touch, so the single touch counted below is the real finger.
    input.beginFrame();

    // Clicks that SDL makes from real touches do not add a second finger.
    processEvent(input, fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    // Emulation is still on, so only the which value keeps this click from becoming a second
    // touch. Its position is the finger's own: 0.5 * 800 and 0.5 * 600.
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, true, 400, 300, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.mousePosition(), Vec2(400, 300));  // but they do move the pointer
    EXPECT_TRUE(input.getMouseButtonDown(0));
}

TEST_F(TouchesTest, SwitchingEmulationOffCancelsTheEmulatedFinger) {
    input.setMouseTouchEmulation(true);
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 20));
    input.beginFrame();
    // The button is still down here. The touch must end as Canceled and stay listed for this
    // frame, or a reader would see it vanish without a final phase.
    input.setMouseTouchEmulation(false);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
    input.beginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace engine
