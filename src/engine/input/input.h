#pragma once
// The input service: keyboard, mouse, touches, text typed, game controllers in slots 1..4 and
// the named axes. The application owns one, feeds it the window's events
// (engine/input/detail/sdl_events.h) and provides it to the engine; the game only reads it.
//
// Each frame: beginFrame(), then every event of the frame, then the frame's updates. "Down" and
// "up" answers hold for exactly that one frame; held state lasts until the release arrives, the
// window loses focus or the controller goes away.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/axis_binding.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

namespace detail {
struct InputAccess;
}

class Input {
public:
    explicit Input(std::vector<AxisBinding> bindings = defaultAxisBindings());
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // --- configuration
    void setAxisBindings(std::vector<AxisBinding> bindings);
    const std::vector<AxisBinding>& axisBindings() const { return m_bindings; }
    bool hasAxis(std::string_view name) const;
    // Window size in the units of mouse positions; touches arrive normalised and are scaled by it.
    void setScreenSize(int width, int height);
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    // Desktop testing of touch screens: the left mouse button acts as a finger (kMouseTouchId).
    void setMouseTouchEmulation(bool on);
    bool mouseTouchEmulation() const { return m_mouseTouchEmulation; }

    // --- frame
    // Clears the previous frame's edges, wheel, text and ended touches; call before the events.
    void beginFrame();
    // Lets go of every key, button and finger, and centres every controller axis; the window
    // calls it on losing focus, because the releases would never reach us.
    void releaseAll();

    // --- keys, mouse buttons and controller buttons
    bool getKey(KeyCode code) const { return has(code, kHeld); }
    bool getKeyDown(KeyCode code) const { return has(code, kWentDown); }
    bool getKeyUp(KeyCode code) const { return has(code, kWentUp); }
    bool anyKey() const { return m_heldCount > 0; }
    bool anyKeyDown() const { return m_anyWentDown; }

    // --- mouse
    Vec2 mousePosition() const { return m_mouse; }  // pixels, y from the top
    Vec2 mousePositionFromBottom() const { return fromBottom(m_mouse); }
    Vec2 fromBottom(Vec2 p) const { return {p.x, static_cast<float>(m_screenHeight) - p.y}; }
    bool mouseMovedThisFrame() const { return m_mouseMoved; }
    // Button 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    bool getMouseButton(int button) const { return getKey(mouseCode(button)); }
    bool getMouseButtonDown(int button) const { return getKeyDown(mouseCode(button)); }
    bool getMouseButtonUp(int button) const { return getKeyUp(mouseCode(button)); }
    // Wheel this frame: y positive away from the user, x positive to the right.
    Vec2 mouseWheel() const { return m_wheel; }

    // --- touches
    int touchCount() const { return m_touchCount; }
    // A finger has touched the screen since the start (desktops show touch controls only then).
    bool touchSeen() const { return m_touchSeen; }
    // An index outside 0..touchCount()-1 gives a Canceled touch at the origin.
    Touch touch(int index) const;

    // --- text typed this frame (UTF-8), for text fields
    std::string_view textInputThisFrame() const { return m_text; }

    // --- named axes, -1..1; 0 for an unknown name
    // Past the dead zone the travel is stretched back to the full range, so the value grows
    // smoothly from 0; keys give -1, 0 or 1.
    float getAxis(std::string_view name) const { return readAxis(name, true); }
    // Dead zone applied but not stretched: a stick at 0.6 reads 0.6.
    float getAxisRaw(std::string_view name) const { return readAxis(name, false); }

    // --- controllers
    bool controllerConnected(int slot) const;
    int controllerCount() const;
    // Raw reading of one axis of a slot (0 = the connected controller pushed furthest).
    float gamepadAxis(int slot, GamepadAxis axis) const;

private:
    friend struct detail::InputAccess;

    static constexpr uint8_t kHeld = 1;
    static constexpr uint8_t kWentDown = 2;
    static constexpr uint8_t kWentUp = 4;
    static constexpr int kStickAxes = 6;                // left x/y, right x/y, left/right trigger
    static constexpr int kMaxOpenControllers = 8;       // controllers beyond the slots wait for one
    static constexpr int64_t kMouseDevice = INT64_MIN;  // touch device of the emulated finger

    struct Controller {
        int32_t instanceId = -1;
        void* handle = nullptr;  // SDL_GameController*, closed by us; null for test devices
        int slot = 0;            // 1..kMaxControllers, 0 while waiting for a free slot
        long long order = 0;     // connection order, so waiting controllers queue fairly
    };
    struct TouchRecord {
        Touch touch;
        int64_t device = 0;
        bool endPending = false;  // lifted in the frame it began: reported Ended next frame
    };

    bool has(KeyCode code, uint8_t bit) const {
        return isValidKeyCode(code) && (m_keys[keyIndex(code)] & bit) != 0;
    }
    static KeyCode mouseCode(int button) {
        return button >= 0 && button <= 4 ? static_cast<KeyCode>(keyIndex(KeyCode::Mouse0) + button)
                                          : KeyCode::None;
    }
    float readAxis(std::string_view name, bool stretch) const;
    float rowValue(const AxisBinding& row, bool stretch) const;
    void rebuildAxisIndex();

    // --- fed by the event translation
    void pressKey(KeyCode code);
    void releaseKey(KeyCode code);
    void moveMouse(Vec2 position, bool fromTouch);
    void mouseButton(int button, bool down, bool fromTouch);
    void addWheel(Vec2 delta) { m_wheel += delta; }
    void addText(std::string_view text);
    void fingerDown(int64_t device, int64_t finger, Vec2 normalised);
    void fingerMove(int64_t device, int64_t finger, Vec2 normalised);
    void fingerUp(int64_t device, int64_t finger, Vec2 normalised);
    void touchDown(int64_t device, int64_t id, Vec2 position);
    void touchMove(int64_t device, int64_t id, Vec2 position);
    void touchUp(int64_t device, int64_t id, Vec2 position);
    TouchRecord* findTouch(int64_t device, int64_t id);
    // The touch, moved to position, if it is still down; null otherwise.
    TouchRecord* moveLiveTouch(int64_t device, int64_t id, Vec2 position);
    void cancelTouches();

    // Returns the slot given (1..4), 0 when the controller waits for a free one, -1 when refused.
    int attachController(int32_t instanceId, void* handle);
    void detachController(int32_t instanceId);
    void controllerButton(int32_t instanceId, int button, bool down);
    void controllerAxis(int32_t instanceId, int sdlAxis, float value);
    int slotOf(int32_t instanceId) const;
    void releaseSlot(int slot);
    void refreshAnyButton(int button);

    std::vector<AxisBinding> m_bindings;
    std::map<std::string, std::vector<int>, std::less<>> m_axisRows;  // name -> rows

    std::array<uint8_t, kKeyCodeCount> m_keys{};
    int m_heldCount = 0;
    bool m_anyWentDown = false;

    int m_screenWidth = 0;
    int m_screenHeight = 0;
    Vec2 m_mouse;
    bool m_mouseMoved = false;
    Vec2 m_wheel;
    bool m_mouseTouchEmulation = false;
    bool m_mouseTouchDown = false;

    std::array<TouchRecord, kMaxTouches> m_touches{};
    int m_touchCount = 0;
    bool m_touchSeen = false;

    std::string m_text;

    std::array<Controller, kMaxOpenControllers> m_controllers{};
    int m_controllerEntries = 0;
    long long m_connections = 0;
    // Axes per slot; index 0 unused so slots index directly.
    std::array<std::array<float, kStickAxes>, kMaxControllers + 1> m_padAxes{};
};

}  // namespace engine
