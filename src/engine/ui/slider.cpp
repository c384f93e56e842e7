/*
 * Keeps a snapped value between 0 and 1 and moves the thumb and fill to match it. Pointer and key
 * input both end in setValue(), which snaps, stores and sends the change message. lateUpdate()
 * places the visuals from m_value, so changes that send no message are shown too.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/sprite.h"

namespace engine {

float Slider::snap(float v) const {
    // NaN and infinities become 0 before the clamp.
    v = clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    if (m_steps >= 2) {
        const float n = static_cast<float>(m_steps - 1);
        // With 11 steps n is 10, so 0.34 becomes 3.4, rounds to 3 and yields 0.3.
        v = std::round(v * n) / n;
    }
    return v;
}

void Slider::setValue(float value, bool notify) {
    const float v = snap(value);
    // Compared after snapping, so a drag within one step sends nothing.
    if (v == m_value)
        return;
    m_value = v;
    if (notify)
        send(m_changeMessage, m_value);
}

void Slider::setSteps(int steps) {
    m_steps = steps < 2 ? 0 : steps;
    m_value = snap(m_value);
}

void Slider::setFill(Sprite* fill) {
    m_fill = Ref<Sprite>(fill);
    // With the pivot at the middle of the left edge, a wider fill grows to the right.
    if (fill)
        fill->setPivot({0.0f, 0.5f});
}

void Slider::track(float& left, float& width) const {
    if (const Widget* w = hitWidget()) {
        left = w->localMin().x;
        width = w->size().x;
    } else {
        left = 0.0f;
        width = 0.0f;
    }
}

float Slider::valueAt(Vec2 world) const {
    float left = 0.0f, width = 0.0f;
    track(left, width);
    if (width <= 0.0f)
        return m_value;
    const Vec3 local = transform().inverseTransformPoint({world.x, world.y, transform().position().z});
    // Not clamped: with left -100 and width 200, a local x of 50 gives 0.75 and 150 gives 1.25,
    // which setValue() brings back to 1.
    return (local.x - left) / width;
}

void Slider::pointerDrag(Vec2 world) {
    if (usable())
        setValue(valueAt(world));
}

bool Slider::navigate(NavDirection direction) {
    if (direction != NavDirection::Left && direction != NavDirection::Right)
        return false;
    const float sign = direction == NavDirection::Right ? 1.0f : -1.0f;
    const float step = m_steps >= 2 ? 1.0f / static_cast<float>(m_steps - 1) : m_keyStep;
    setValue(m_value + sign * step);
    // Left and right count as handled even at the ends, where the value can't move.
    return true;
}

void Slider::lateUpdate() {
    Control::lateUpdate();
    float left = 0.0f, width = 0.0f;
    track(left, width);
    if (GameObject* thumb = m_thumb.get()) {
        Vec3 p = thumb->transform().localPosition();
        p.x = left + m_value * width;
        thumb->transform().setLocalPosition(p);
    }
    if (Sprite* fill = m_fill.get()) {
        fill->setSize({m_value * width, fill->size().y});
        Vec3 p = fill->transform().localPosition();
        p.x = left;
        fill->transform().setLocalPosition(p);
    }
}

}  // namespace engine
