// Fingers: normalised positions become pixels, and each touch walks through
// Began -> Moved/Stationary -> Ended (or Canceled), each reported for whole frames.
#include "engine/input/input.h"

namespace engine {

Touch Input::touch(int index) const {
    if (index < 0 || index >= m_touchCount) {
        Touch none;
        none.phase = TouchPhase::Canceled;
        return none;
    }
    return m_touches[index].touch;
}

Input::TouchRecord* Input::findTouch(int64_t device, int64_t id) {
    for (int i = 0; i < m_touchCount; ++i)
        if (m_touches[i].device == device && m_touches[i].touch.id == id)
            return &m_touches[i];
    return nullptr;
}

void Input::fingerDown(int64_t device, int64_t finger, Vec2 n) {
    touchDown(device, finger, {n.x * m_screenWidth, n.y * m_screenHeight});
}
void Input::fingerMove(int64_t device, int64_t finger, Vec2 n) {
    touchMove(device, finger, {n.x * m_screenWidth, n.y * m_screenHeight});
}
void Input::fingerUp(int64_t device, int64_t finger, Vec2 n) {
    touchUp(device, finger, {n.x * m_screenWidth, n.y * m_screenHeight});
}

void Input::touchDown(int64_t device, int64_t id, Vec2 position) {
    TouchRecord* r = findTouch(device, id);
    if (r == nullptr) {
        if (m_touchCount == kMaxTouches)
            return;  // more fingers than anyone plays with: ignored
        r = &m_touches[m_touchCount++];
    }
    *r = TouchRecord{};
    m_touchSeen = true;
    r->device = device;
    r->touch.id = id;
    r->touch.position = position;
    r->touch.phase = TouchPhase::Began;
}

Input::TouchRecord* Input::moveLiveTouch(int64_t device, int64_t id, Vec2 position) {
    TouchRecord* r = findTouch(device, id);
    // Unknown fingers went down before we listened (or were canceled): nothing to move.
    if (r == nullptr || r->endPending || r->touch.phase == TouchPhase::Ended ||
        r->touch.phase == TouchPhase::Canceled)
        return nullptr;
    r->touch.delta += position - r->touch.position;
    r->touch.position = position;
    return r;
}

void Input::touchMove(int64_t device, int64_t id, Vec2 position) {
    TouchRecord* r = moveLiveTouch(device, id, position);
    if (r == nullptr)
        return;
    if (r->touch.phase == TouchPhase::Stationary)
        r->touch.phase = TouchPhase::Moved;
}

void Input::touchUp(int64_t device, int64_t id, Vec2 position) {
    TouchRecord* r = moveLiveTouch(device, id, position);
    if (r == nullptr)
        return;
    // A tap that begins and ends between two frames still shows Began, then Ended.
    if (r->touch.phase == TouchPhase::Began)
        r->endPending = true;
    else
        r->touch.phase = TouchPhase::Ended;
}

void Input::cancelTouches() {
    for (int i = 0; i < m_touchCount; ++i) {
        m_touches[i].touch.phase = TouchPhase::Canceled;
        m_touches[i].endPending = false;
    }
}

}  // namespace engine
