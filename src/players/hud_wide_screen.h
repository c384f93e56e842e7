#pragma once
// Wide views have room to spare beside the thumbs: the touch buttons grow and move apart with
// the width of the view, from none at 4:3 to the full amount at about 19.5:9.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace hud {

inline constexpr float kNarrowAspect = 1.3333334f;
inline constexpr float kWideAspect = 2.164251f;

// 0 at or below 4:3, 1 at or above the widest, linear between.
float WideScreenFactor(float aspect);

// The touch panels' pivots as built, and their change for a wide-screen factor.
class WideScreenLayout {
public:
    // Finds the pivots under the interface root (both handedness variants); missing ones are
    // skipped.
    void Capture(engine::GameObject& uiRoot);
    // From the layout as captured, so it can be applied again when the view changes.
    void Apply(float t) const;
    bool empty() const { return m_targets.empty(); }

private:
    struct Target {
        engine::GameObject* object = nullptr;
        engine::Vec3 position;
        engine::Vec3 scale;
        engine::Vec2 movePerT;
        float scalePerT = 0.0f;
    };
    std::vector<Target> m_targets;
};

}  // namespace hud
