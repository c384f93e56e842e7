#include <cmath>

#include "common/script_misc.h"

namespace {

constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// In double so the side test and the angle agree on nearly parallel vectors.
double crossD(engine::Vec2 a, engine::Vec2 b) {
    return static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
}

}  // namespace

float scriptMisc::ClampMul(float v, float min, float max, float minM, float maxM, bool inv) {
    const float range = max - min;
    float t = 0.0f;
    // An empty range would divide by zero; it behaves as if v were at min. Dividing before
    // clamping lets a reversed range ramp downwards instead of collapsing to one end.
    if (range != 0.0f && !std::isnan(v)) {
        t = engine::clamp((v - min) / range, 0.0f, 1.0f);
    }
    return minM + (maxM - minM) * (inv ? 1.0f - t : t);
}

bool scriptMisc::ROVOD_IsInsideRange(float pX, float pY, float radius, engine::Vec2 pos) {
    const float dx = pos.x - pX;
    const float dy = pos.y - pY;
    return dx * dx + dy * dy <= radius * radius;
}

bool scriptMisc::ROVOD_IsInsideRange(float pX, float pY, float radius, const engine::Vec3& pos) {
    return ROVOD_IsInsideRange(pX, pY, radius, pos.xy());
}

float scriptMisc::GetShortestAngle(engine::Vec2 vec1, engine::Vec2 vec2) {
    // atan2 of |cross| and dot stays accurate for tiny angles where acos does not, and is 0
    // (not NaN) when a vector has zero length.
    const double cross = crossD(vec1, vec2);
    const double dot = static_cast<double>(vec1.x) * vec2.x + static_cast<double>(vec1.y) * vec2.y;
    const double deg = std::atan2(std::fabs(cross), dot) * kRadToDegD;
    return std::isfinite(deg) ? static_cast<float>(deg) : 0.0f;
}

float scriptMisc::GetAngle(engine::Vec2 vec1, engine::Vec2 vec2) {
    const float shortest = GetShortestAngle(vec1, vec2);
    if (crossD(vec1, vec2) <= 0.0 || shortest == 0.0f) {
        return shortest;
    }
    // A sliver counter-clockwise would round to 360 in float; that is straight ahead.
    const float angle = 360.0f - shortest;
    return angle < 360.0f ? angle : 0.0f;
}

float scriptMisc::CalculateAngleOnXY(engine::Vec2 source, engine::Vec2 target) {
    const double deg =
        std::atan2(static_cast<double>(target.y) - source.y, static_cast<double>(target.x) - source.x) *
        kRadToDegD;
    return std::isfinite(deg) ? static_cast<float>(deg) : 0.0f;
}

float scriptMisc::CalculateAngleOnXY(const engine::Vec3& source, const engine::Vec3& target) {
    return CalculateAngleOnXY(source.xy(), target.xy());
}
