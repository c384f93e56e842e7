#pragma once
// The television safe zone: with the overscan setting on, every interface anchor is moved
// inward by an inset and every interface root's reference height is scaled; with it off, all
// of them get back exactly what they had. One manager lives across scenes; a later copy
// replaces the earlier one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class Anchor;
class UIRoot;
}  // namespace engine

class SafeZoneManagerScript : public engine::Component {
public:
    // Insets in screen pixels of each anchor's interface viewport. The Y value gives the
    // horizontal inset and the X value the vertical one.
    float m_addRelativeOffsetX = 36.0f;
    float m_addRelativeOffsetY = 64.0f;
    float m_scaleManualHeight = 1.0f;

    struct AdjustedAnchor {
        engine::Ref<engine::Anchor> anchor;
        engine::Vec2 unadjusted;
    };
    struct AdjustedRoot {
        engine::Ref<engine::UIRoot> root;
        int unadjusted = 0;
    };
    std::vector<AdjustedAnchor> m_adjustedAnchors;
    std::vector<AdjustedRoot> m_adjustedRoots;

    static SafeZoneManagerScript* Instance() { return sm_instance; }
    // The manager's insets times multiplier, and its scale.
    static void ApplySafeZone(float multiplier);
    static void ApplySafeZone(float offsetX, float offsetY, float scale);

    // The move of one anchor side for insets h (across) and v (up), fractions of the area.
    static engine::Vec2 InsetFor(int side, float h, float v);

protected:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void apply(float offsetX, float offsetY, float scale);
    void restore();

    static inline SafeZoneManagerScript* sm_instance = nullptr;
    std::vector<engine::Anchor*> m_found;
    std::vector<engine::UIRoot*> m_foundRoots;
};
