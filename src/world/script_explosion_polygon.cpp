#include "world/script_explosion_polygon.h"

#include <cmath>
#include <cstdint>

const LandPolygonList& scriptExplosionPolygon::sm_explosionPolygons() {
    static const LandPolygonList shape = [] {
        LandPolygon p;
        // The angle is accumulated in single precision, and each point truncated toward zero,
        // as every device must build the very same shape.
        float a = 0.0f;
        const float step =
            2.0f * 3.14159265358979323846f / static_cast<float>(sm_explosionCircleVerticeCount);
        for (int i = 0; i < sm_explosionCircleVerticeCount; ++i) {
            const float x = std::sin(a) * 1000.0f;
            const float y = std::cos(a) * 1000.0f;
            p.push_back({static_cast<int64_t>(static_cast<int32_t>(x)),
                         static_cast<int64_t>(static_cast<int32_t>(y))});
            a += step;
        }
        return LandPolygonList{p};
    }();
    return shape;
}
