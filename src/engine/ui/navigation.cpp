/*
 * Scores candidate points against a screen direction and returns the index of the best one. Each
 * offset is split into a distance along the direction and one across it, which decides whether the
 * point is a candidate and whether it lies in the preferred cone. The search keeps no state
 * between calls.
 */
#include "engine/ui/navigation.h"

#include <cmath>
#include <limits>

namespace engine {

Vec2 navDirectionVector(NavDirection d) {
    switch (d) {
        case NavDirection::Up:
            return {0.0f, 1.0f};
        case NavDirection::Down:
            return {0.0f, -1.0f};
        case NavDirection::Left:
            return {-1.0f, 0.0f};
        case NavDirection::Right:
            return {1.0f, 0.0f};
    }
    return {};
}

int nearestInDirection(Vec2 from, NavDirection direction, const std::vector<Vec2>& candidates) {
    constexpr float kMinAlong = 0.5f;  // units: controls beside each other are not "that way"
    const Vec2 dir = navDirectionVector(direction);
    int best = -1;
    bool bestInCone = false;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Vec2 d = candidates[i] - from;
        const float along = dot(d, dir);
        if (along < kMinAlong)
            continue;
        // Since dir has length 1, the dot and cross products are plain distances in units.
        const float across = std::fabs(cross(dir, d));
        const bool inCone = across <= along;
        // Off the cone, sideways distance counts double so the straighter path wins.
        const float score = inCone ? d.sqrMagnitude() : (along + 2.0f * across) * (along + 2.0f * across);
        // Being in the cone outranks any score. Going right from the origin, (10, 10) scores 200
        // in the cone and beats (3, 4), which scores 121 outside it. On equal scores the earlier
        // candidate stays.
        if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = static_cast<int>(i);
            bestInCone = inCone;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace engine
