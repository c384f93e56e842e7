/*
 * Feeds hand-built SDL events to an Input through detail::processEvent and checks what its queries
 * answer afterwards. The Input tests share one order: beginFrame opens a frame and drops what
 * lasts one frame (presses, releases, wheel, typed text), events arrive, and the queries are read
 * before the next beginFrame. Held keys and buttons outlive that call, which is why the tests read
 * them on both sides of it. The KeyMapping tests need no Input and check only the table from
 * scancodes to key codes. The last test sends its event through SDL's own queue instead of calling
 * processEvent directly.
 */
#include <gtest/gtest.h>

#include <array>

#include "sdl_event_makers.h"

namespace engine {
namespace {

using namespace input_test;
using detail::processEvent;

// GoogleTest builds a new fixture for each TEST_F, so no key stays held from one test to the next.
class KeysTest : public ::testing::Test {
protected:
    void key(SDL_Scancode s, bool down, bool repeat = false) {
        processEvent(input, keyEvent(s, down, repeat));
    }
    Input input;
};

TEST_F(KeysTest, DownAndUpLastOneFrameWhileHeldStatePersists) {
    input.beginFrame();
    key(SDL_SCANCODE_SPACE, true);
    EXPECT_TRUE(input.getKey(KeyCode::Space));
    EXPECT_TRUE(input.getKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.anyKeyDown());

    // These frames bring no event, so the held state can only come from the earlier press, while
    // the down edge must be gone.
    for (int frame = 0; frame < 3; ++frame) {
        input.beginFrame();
        EXPECT_TRUE(input.getKey(KeyCode::Space));
        EXPECT_FALSE(input.getKeyDown(KeyCode::Space));
        EXPECT_FALSE(input.anyKeyDown());
        EXPECT_TRUE(input.anyKey());
    }

    // No beginFrame comes before this release, so the up edge is read in the very frame in which
    // the event landed.
    key(SDL_SCANCODE_SPACE, false);
    EXPECT_FALSE(input.getKey(KeyCode::Space));
    EXPECT_TRUE(input.getKeyUp(KeyCode::Space));
    input.beginFrame();
    EXPECT_FALSE(input.getKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.anyKey());
}

TEST_F(KeysTest, AutoRepeatIsNotANewPress) {
    input.beginFrame();
    key(SDL_SCANCODE_RETURN, true);
    input.beginFrame();
    // SDL repeats key-down events while a key is held. Counted as a press, this one would report
    // getKeyDown again in the second frame.
    key(SDL_SCANCODE_RETURN, true, /*repeat=*/true);
    EXPECT_TRUE(input.getKey(KeyCode::Return));
    EXPECT_FALSE(input.getKeyDown(KeyCode::Return));
}

TEST_F(KeysTest, ATapBetweenTwoFramesIsStillSeen) {
    input.beginFrame();
    key(SDL_SCANCODE_ESCAPE, true);
    key(SDL_SCANCODE_ESCAPE, false);
    // Both edges are remembered apart from the held state, so a short tap shows as down and up
    // together although the key is already free.
    EXPECT_TRUE(input.getKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.getKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input.getKey(KeyCode::Escape));
}

TEST_F(KeysTest, FocusLossReleasesEveryHeldKeyAndButton) {
    input.beginFrame();
    key(SDL_SCANCODE_W, true);
    key(SDL_SCANCODE_LCTRL, true);
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, true, 5, 5));
    // A new frame first, so the releases checked below come from the focus loss alone.
    input.beginFrame();
    processEvent(input, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    for (KeyCode k : {KeyCode::W, KeyCode::LeftControl, KeyCode::Mouse0}) {
        EXPECT_FALSE(input.getKey(k)) << keyCodeName(k);
        EXPECT_TRUE(input.getKeyUp(k)) << keyCodeName(k);  // bound buttons see the release
    }
    EXPECT_FALSE(input.anyKey());
    EXPECT_EQ(input.getAxis("Keyboard - Vertical"), 0.0f);

    // The real key-up arriving later changes nothing.
    input.beginFrame();
    key(SDL_SCANCODE_W, false);
    EXPECT_FALSE(input.getKeyUp(KeyCode::W));
}

TEST(KeyMapping, PhysicalKeysMapToTheirCodes) {
    struct Case {
        SDL_Scancode scancode;
        KeyCode code;
    };
    // The last case is a key without a code of its own: it must map to None, not to some
    // neighbour.
    for (const Case& c :
         {Case{SDL_SCANCODE_A, KeyCode::A}, Case{SDL_SCANCODE_Z, KeyCode::Z},
          Case{SDL_SCANCODE_0, KeyCode::Alpha0}, Case{SDL_SCANCODE_1, KeyCode::Alpha1},
          Case{SDL_SCANCODE_9, KeyCode::Alpha9}, Case{SDL_SCANCODE_F1, KeyCode::F1},
          Case{SDL_SCANCODE_F12, KeyCode::F12}, Case{SDL_SCANCODE_KP_0, KeyCode::Keypad0},
          Case{SDL_SCANCODE_KP_9, KeyCode::Keypad9}, Case{SDL_SCANCODE_RETURN, KeyCode::Return},
          Case{SDL_SCANCODE_DELETE, KeyCode::Delete}, Case{SDL_SCANCODE_UP, KeyCode::UpArrow},
          Case{SDL_SCANCODE_RALT, KeyCode::RightAlt}, Case{SDL_SCANCODE_GRAVE, KeyCode::BackQuote},
          Case{SDL_SCANCODE_VOLUMEUP, KeyCode::None}})
        EXPECT_EQ(detail::keyCodeFromScancode(c.scancode), c.code) << SDL_GetScancodeName(c.scancode);
}

TEST(KeyMapping, EveryKeyboardCodeComesFromExactlyOnePhysicalKey) {
    // The braces zero the counters, which the increments below rely on.
    std::array<int, kKeyCodeCount> hits{};
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        ++hits[keyIndex(detail::keyCodeFromScancode(static_cast<SDL_Scancode>(s)))];
    // Relies on the keyboard codes lying side by side from A up to, but not including, Mouse0.
    // None has to stay outside that range, as unmapped scancodes such as volume-up land on it.
    for (int i = keyIndex(KeyCode::A); i < keyIndex(KeyCode::Mouse0); ++i)
        EXPECT_EQ(hits[i], 1) << keyCodeName(static_cast<KeyCode>(i));
}

TEST(Mouse, PositionButtonsAndWheelPerFrame) {
    Input input;
    // The height is needed for the position from the bottom: 600 - 150 = 450.
    input.setScreenSize(800, 600);
    input.beginFrame();
    processEvent(input, mouseMotionEvent(100, 150));
    EXPECT_EQ(input.mousePosition(), Vec2(100, 150));
    EXPECT_EQ(input.mousePositionFromBottom(), Vec2(100, 450));
    EXPECT_TRUE(input.mouseMovedThisFrame());

    processEvent(input, mouseButtonEvent(SDL_BUTTON_RIGHT, true, 120, 160));
    EXPECT_TRUE(input.getMouseButtonDown(1));
    EXPECT_TRUE(input.getKey(KeyCode::Mouse1));
    EXPECT_FALSE(input.getMouseButton(2));  // SDL's button 2 is the middle one
    // A button event carries its own position, so the pointer moves without a motion event.
    EXPECT_EQ(input.mousePosition(), Vec2(120, 160));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.0f;
    processEvent(input, wheel);
    processEvent(input, wheel);
    // A flipped wheel counts with its sign turned round, and steps within a frame add up: 1 + 1 +
    // 0.5 = 2.5.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.preciseY = -0.5f;
    processEvent(input, wheel);
    EXPECT_EQ(input.mouseWheel(), Vec2(0.0f, 2.5f));

    input.beginFrame();
    EXPECT_EQ(input.mouseWheel(), Vec2());
    EXPECT_FALSE(input.mouseMovedThisFrame());
    EXPECT_TRUE(input.getMouseButton(1));
    EXPECT_FALSE(input.getMouseButtonDown(1));
    EXPECT_FALSE(input.getMouseButton(7));  // no such button: no crash, not held
}

TEST(Text, TypedTextIsKeptForOneFrame) {
    Input input;
    input.beginFrame();
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // One letter and a two-byte UTF-8 character. The second event must be appended to it, not
    // replace it.
    SDL_strlcpy(t.text.text, "h\xC3\xA9", sizeof t.text.text);
    processEvent(input, t);
    SDL_strlcpy(t.text.text, "y", sizeof t.text.text);
    processEvent(input, t);
    EXPECT_EQ(input.textInputThisFrame(), "h\xC3\xA9y");
    input.beginFrame();
    EXPECT_EQ(input.textInputThisFrame(), "");
}

// The path the application takes: events through SDL's own queue.
TEST(EventQueue, PushedEventsArriveThroughThePump) {
    // The event subsystem must be running before anything can be pushed into the queue.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Input input;
    input.beginFrame();
    SDL_Event down = keyEvent(SDL_SCANCODE_D, true);
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    SDL_Event e;
    // Empties the queue, so other events SDL may have put there pass through processEvent as well.
    while (SDL_PollEvent(&e))
        processEvent(input, e);
    EXPECT_TRUE(input.getKeyDown(KeyCode::D));
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), 1.0f);
    SDL_Quit();
}

}  // namespace
}  // namespace engine
