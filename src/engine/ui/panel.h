#pragma once
// Groups the widgets below it: their alpha is multiplied by the panel's (and by every panel
// above), and the nearest panel's depth orders them before their own depth does, so a panel
// of depth 2 draws over everything in a panel of depth 1. Clipping is not done.
#include "engine/core/component.h"

namespace engine {

class Panel : public Component {
public:
    Panel() = default;
    explicit Panel(int depth) : m_depth(depth) {}

    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
    int depth() const { return m_depth; }
    void setDepth(int depth) { m_depth = depth; }

    // The nearest enabled panel on or above the object, or null.
    static const Panel* nearest(const GameObject& object);
    // The product of the alphas of every enabled panel on or above the object.
    static float alphaAbove(const GameObject& object);

private:
    float m_alpha = 1.0f;
    int m_depth = 0;
};

}  // namespace engine
