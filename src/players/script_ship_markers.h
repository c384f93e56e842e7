#pragma once
// Markers for the other ships in one pilot's view: a name label above each ship, for ships off
// screen an arrow at the screen edge toward them with the distance beside it, and a kill label
// where a pilot was destroyed.
// Labels and arrows are pooled under the slot's interface root and reused frame to frame.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "players/ship_markers_geometry.h"

namespace engine {
class Camera;
class GameObject;
class Label;
class Sprite;
class UICamera;
class Widget;
}  // namespace engine
class scriptPlayer;
class scriptRocketShip;

class scriptShipMarkers : public engine::Component {
public:
    scriptPlayer* m_player = nullptr;

    // Height of a name label above its ship, in world units: it keeps its place beside the ship
    // at every zoom.
    static constexpr float kLabelHeight = 70.0f;
    static constexpr float kDistanceScale = 0.05f;
    static constexpr float kIndicatorSpacing = 36.0f;
    static constexpr float kIndicatorInset = 14.0f;

    struct Indicator {
        engine::GameObject* object = nullptr;
        engine::Sprite* arrow = nullptr;
        engine::Label* distance = nullptr;
    };
    std::vector<engine::Label*> m_shipLabels;
    // What each label was made from, so an unchanged name costs nothing.
    struct LabelSource {
        std::string name;
        int color = -1;
    };
    std::vector<LabelSource> m_labelSources;
    std::vector<Indicator> m_shipIndicators;
    // "+1 killer" / "-1 killer" where a pilot was destroyed, renewed each second while the
    // record's last-killed-by text stays (it clears when the pilot's next ship starts).
    struct KillLabel {
        engine::Label* label = nullptr;
        std::string playerID;
        int localPlayerIndex = -1;
        double expiry = 0.0;
        bool inUse = false;
    };
    std::vector<KillLabel> m_killLabels;

    // The interface point (units from the centre of the area) of a world point; false when the
    // slot has no cameras.
    bool WorldToInterface(engine::Vec3 world, engine::Vec2& out) const;
    void UpdateLabels();
    void UpdateShipIndicators();
    void UpdateKillLabels();

protected:
    void lateUpdate() override;

private:
    bool cameras(engine::Camera*& world, engine::UICamera*& ui) const;
    engine::Label& label(size_t index);
    engine::Label& makeLabel(float size);
    Indicator& indicator(size_t index);
    void place(engine::GameObject& object, engine::Vec2 interfacePoint) const;
    // Arrows placed this frame, so ships in about the same direction get arrows side by side.
    std::vector<engine::Vec2> m_placed;
    // The status corner and the score box, which arrows go around; found on first use.
    void findKeepClear();
    void collectKeepClear(const engine::UICamera& ui);
    bool m_keepClearFound = false;
    engine::GameObject* m_statusCorner = nullptr;
    engine::GameObject* m_scoreBox = nullptr;
    std::vector<hud::Box> m_keepClear;
    std::vector<engine::Widget*> m_widgets;
};
