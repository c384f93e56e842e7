#pragma once
// A landing pad where ships refuel and repair (a base) or a repair shop, with its building,
// which is a separate scene object placed by the level loader. A ship resting on the pad for
// its landing time counts as landed there; the ship then refuels and repairs itself at the
// pad's m_refuelHealthSpeed, which the pad hands it with the landing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/identifiers/base_types.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_ref.h"
#include "engine/physics_scene/collision.h"

class scriptRocketShip;

class scriptBase : public engine::Component, public engine::CollisionListener, public BaseTypeIds {
public:
    static constexpr float SCALE_MIN = 30.0f;
    static constexpr float SCALE_MAX = 500.0f;
    // The pad's width is this many times its scale.
    static constexpr float WIDTH_PER_SCALE = 5.0f;
    // A touching ship keeps this much of its speed each step.
    static constexpr float BRAKING = 0.8f;
    static constexpr std::array<std::string_view, TYPES_MAX> TYPE_STRINGS = {"Base", "Repair shop"};

    // Every live base (the AI pilots' docking targets).
    static inline std::vector<scriptBase*> sm_instances;

    int m_type = TYPE_BASE;
    // A ship counts as resting while its squared speed is below this.
    float m_landingSpeedThreshold = 10.0f;
    // Health and fuel points per second for a landed ship.
    float m_refuelHealthSpeed = 10.0f;
    float m_scale = 1.0f;
    engine::Ref<engine::GameObject> m_building;
    bool m_inEditor = false;

    std::string GetTypeString() const;
    void ChangeType(int direction);
    // Clamps to [30, 500]; the pad's x scale becomes 5 s.
    void SetScale(float s);
    void Scale(float factor) { SetScale(m_scale * factor); }
    void RemoveBuilding();

    // One physics step of a ship touching the pad: the landing clock and the braking.
    void ROVOD_ShipTouches(scriptRocketShip& ship, float deltaTime);
    // The pad's faces in the world (axis-aligned: pads are not rotated).
    struct PadBox {
        float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    };
    PadBox Box() const;
    // Whether the ship is on the pad's landing face: above its top under downward gravity, below
    // its underside when gravity pulls up. A ship caught beside or beneath the pad (where blasts
    // have dug the ground away) only bumps into it.
    bool IsOnLandingSide(const scriptRocketShip& ship) const;

    void onCollisionEnter(const engine::Collision& c) override { touch(c); }
    void onCollisionStay(const engine::Collision& c) override { touch(c); }
    void onCollisionExit(const engine::Collision& c) override;

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    // The building goes with its base.
    void onDestroy() override { RemoveBuilding(); }

private:
    void touch(const engine::Collision& c);
};
