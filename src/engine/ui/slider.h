#pragma once
// A horizontal slider with a value from 0 to 1: pressing it jumps the value to the pointer and
// dragging follows; while it holds the focus, left and right move it by one step. With steps
// of 2 or more the value snaps to that many evenly spaced positions (steps 11: 0, 0.1, ...
// 1); otherwise the keys move it by keyStep. The thumb object slides along the hit area and
// the fill sprite stretches from its left edge. A change sends the change handler to the
// target with the new value (a float).
#include <string>

#include "engine/ui/control.h"

namespace engine {

class Sprite;

class Slider : public Control {
public:
    Slider() = default;
    explicit Slider(float value, int steps = 0) : m_steps(steps < 2 ? 0 : steps), m_value(snap(value)) {}

    float value() const { return m_value; }
    void setValue(float value, bool notify = true);
    int steps() const { return m_steps; }
    void setSteps(int steps);
    float keyStep() const { return m_keyStep; }
    void setKeyStep(float step) { m_keyStep = step > 0.0f ? step : 0.1f; }

    void setThumb(GameObject* thumb) { m_thumb = Ref<GameObject>(thumb); }
    void setFill(Sprite* fill);
    const std::string& changeMessage() const { return m_changeMessage; }
    void setChangeMessage(std::string handler) { m_changeMessage = std::move(handler); }

    // The value a world point on the slider stands for (before snapping).
    float valueAt(Vec2 world) const;

    void pointerDrag(Vec2 world) override;
    bool navigate(NavDirection direction) override;

protected:
    void lateUpdate() override;

private:
    float snap(float v) const;
    // Width and left edge of the track, in the object's own space.
    void track(float& left, float& width) const;

    int m_steps = 0;
    float m_value = 0.0f;
    float m_keyStep = 0.1f;
    Ref<GameObject> m_thumb;
    Ref<Sprite> m_fill;
    std::string m_changeMessage;
};

}  // namespace engine
