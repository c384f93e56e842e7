/*
 * Computes a point light's falloff, taking the square root only for points inside the range.
 */
#include "engine/render/light.h"

#include <cmath>

namespace engine {

float Light::attenuation(float sqrDistance) const {
    if (m_range <= 0.0f || sqrDistance >= m_range * m_range)
        return 0.0f;
    // Half way to the range t is 0.5, leaving a quarter of the intensity.
    const float t = 1.0f - std::sqrt(sqrDistance) / m_range;
    return t * t * m_intensity;
}

}  // namespace engine
