#pragma once
// A point light: lit materials within range take colour x intensity x a falloff that is 1
// at the light and 0 at the range, added to the scene's ambient light. Quality presets can
// switch lights off altogether.
#include "engine/core/math.h"
#include "engine/render/render_component.h"

namespace engine {

class Light : public RenderComponent {
public:
    Light() : RenderComponent(RenderKind::Light) {}

    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }
    float range() const { return m_range; }
    void setRange(float range) { m_range = range; }
    float intensity() const { return m_intensity; }
    void setIntensity(float intensity) { m_intensity = intensity; }

    // Contribution at a squared distance from the light (0 outside the range).
    float attenuation(float sqrDistance) const;

private:
    Color m_color{};
    float m_range = 10.0f;
    float m_intensity = 1.0f;
};

}  // namespace engine
