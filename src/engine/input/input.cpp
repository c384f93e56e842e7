// Keys, mouse, text, the frame edges and the named axes. Touches and controllers live in
// input_touches.cpp and input_controllers.cpp.
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

Input::Input(std::vector<AxisBinding> bindings) : m_bindings(std::move(bindings)) {
    rebuildAxisIndex();
    m_text.reserve(256);  // typing rarely exceeds this in a frame, so frames do not allocate
}

// m_axisRows holds positions in m_bindings, so the index must be rebuilt whenever the rows are
// replaced.
void Input::setAxisBindings(std::vector<AxisBinding> bindings) {
    m_bindings = std::move(bindings);
    rebuildAxisIndex();
}

// Rows sharing a name are collected in binding order; with the default bindings "Horizontal" maps
// to rows 3 and 5. Rows without a name are left out and cannot be read.
void Input::rebuildAxisIndex() {
    m_axisRows.clear();
    for (int i = 0; i < static_cast<int>(m_bindings.size()); ++i)
        if (!m_bindings[i].name.empty())
            m_axisRows[m_bindings[i].name].push_back(i);
}

bool Input::hasAxis(std::string_view name) const {
    return m_axisRows.find(name) != m_axisRows.end();
}

void Input::setScreenSize(int width, int height) {
    m_screenWidth = std::max(0, width);
    m_screenHeight = std::max(0, height);
}

void Input::beginFrame() {
    // Keeps only the held bit, so the down and up edges last one frame.
    for (uint8_t& k : m_keys)
        k &= kHeld;
    m_anyWentDown = false;
    m_mouseMoved = false;
    m_wheel = {};
    m_text.clear();

    // Ended and canceled touches were shown for one frame; the rest are stationary until moved.
    int kept = 0;
    // Compacts the array in place: kept never passes i, so no unread record is overwritten and the
    // order of surviving touches holds.
    for (int i = 0; i < m_touchCount; ++i) {
        TouchRecord r = m_touches[i];
        if (r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled)
            continue;
        r.touch.delta = {};
        r.touch.phase = r.endPending ? TouchPhase::Ended : TouchPhase::Stationary;
        r.endPending = false;
        m_touches[kept++] = r;
    }
    m_touchCount = kept;
}

void Input::releaseAll() {
    // Going through releaseKey keeps m_heldCount right and lets getKeyUp report the release this
    // frame.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (m_keys[i] & kHeld)
            releaseKey(static_cast<KeyCode>(i));
    m_mouseTouchDown = false;
    cancelTouches();
    for (auto& slot : m_padAxes)
        slot.fill(0.0f);
}

void Input::pressKey(KeyCode code) {
    if (code == KeyCode::None || !isValidKeyCode(code))
        return;
    uint8_t& k = m_keys[keyIndex(code)];
    if (k & kHeld)
        return;  // a second press without a release changes nothing
    k |= kHeld | kWentDown;
    ++m_heldCount;
    m_anyWentDown = true;
}

void Input::releaseKey(KeyCode code) {
    if (code == KeyCode::None || !isValidKeyCode(code))
        return;
    uint8_t& k = m_keys[keyIndex(code)];
    if (!(k & kHeld))
        return;
    // The down bit stays, so a tap within one frame shows both edges: the bits go from 3 to 6,
    // then to 0 at the next beginFrame.
    k = static_cast<uint8_t>((k & ~kHeld) | kWentUp);
    --m_heldCount;
}

void Input::moveMouse(Vec2 position, bool fromTouch) {
    m_mouse = position;
    m_mouseMoved = true;
    if (m_mouseTouchEmulation && !fromTouch && m_mouseTouchDown)
        touchMove(kMouseDevice, kMouseTouchId, position);
}

void Input::mouseButton(int button, bool down, bool fromTouch) {
    const KeyCode code = mouseCode(button);
    if (down)
        pressKey(code);
    else
        releaseKey(code);
    m_mouseMoved = true;
    // Touches already arrive as fingers, so only a real mouse stands in for one.
    if (!m_mouseTouchEmulation || fromTouch || button != 0)
        return;
    // m_mouseTouchDown pairs each lift with its press, so a release arriving after releaseAll has
    // cleared it does not end a touch a second time.
    if (down && !m_mouseTouchDown) {
        m_mouseTouchDown = true;
        touchDown(kMouseDevice, kMouseTouchId, m_mouse);
    } else if (!down && m_mouseTouchDown) {
        m_mouseTouchDown = false;
        touchUp(kMouseDevice, kMouseTouchId, m_mouse);
    }
}

void Input::setMouseTouchEmulation(bool on) {
    if (on == m_mouseTouchEmulation)
        return;
    if (!on && m_mouseTouchDown) {
        // The emulated finger must not stay down forever once nothing can lift it.
        if (TouchRecord* r = findTouch(kMouseDevice, kMouseTouchId)) {
            r->touch.phase = TouchPhase::Canceled;
            r->endPending = false;
        }
    }
    m_mouseTouchDown = false;
    m_mouseTouchEmulation = on;
}

void Input::addText(std::string_view text) {
    m_text.append(text);
}

float Input::readAxis(std::string_view name, bool stretch) const {
    auto it = m_axisRows.find(name);
    if (it == m_axisRows.end())
        return 0.0f;
    float best = 0.0f;
    for (int row : it->second) {
        const float v = rowValue(m_bindings[row], stretch);
        // The strict comparison lets the earlier row win a tie: a held left arrow (-1) beats a
        // stick fully right (1) if its row comes first.
        if (std::fabs(v) > std::fabs(best))
            best = v;
    }
    return best;
}

// Combines keys and stick by taking the stronger, with keys winning a tie, and flips the sign
// last. In the inverted pad "Vertical" row, d-pad up is the negative key, so -1 comes out as 1.
float Input::rowValue(const AxisBinding& row, bool stretch) const {
    const bool pos = getKey(row.positive) || getKey(row.altPositive);
    const bool neg = getKey(row.negative) || getKey(row.altNegative);
    float value = static_cast<float>(pos) - static_cast<float>(neg);
    if (row.gamepadAxis != GamepadAxis::None) {
        float stick = gamepadAxis(row.controller, row.gamepadAxis);
        const float magnitude = std::fabs(stick);
        const float dz = row.deadZone >= 0.0f ? std::min(row.deadZone, 0.99f) : 0.0f;  // NaN reads as 0
        // The 0.99 cap keeps the divisor above zero. With a dead zone of 0.2, a stick at 0.6
        // stretches to (0.6 - 0.2) / 0.8 = 0.5, while the raw reading stays 0.6; copysign restores
        // the direction.
        if (magnitude <= dz)
            stick = 0.0f;
        else if (stretch)
            stick = std::copysign((std::min(magnitude, 1.0f) - dz) / (1.0f - dz), stick);
        if (std::fabs(stick) > std::fabs(value))
            value = stick;
    }
    value = clamp(value, -1.0f, 1.0f);
    return row.invert ? -value : value;
}

}  // namespace engine
