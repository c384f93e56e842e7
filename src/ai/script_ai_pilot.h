#pragma once
// The AI state of one player slot: the state machine, its targets, timers and personal
// constants, the copied path, and the slot's own path searcher. It lives on the slot's object
// and survives the ship's deaths; what belongs to one ship (stuck watch, turbo) starts afresh
// with each new ship.
#include <array>
#include <memory>

#include "ai/script_a_star.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
class Random;
}  // namespace engine

class scriptAIPilot : public engine::Component {
public:
    static constexpr int AI_START = 0;
    static constexpr int AI_IDLE = 1;
    static constexpr int AI_ATTACK_1 = 2;                    // waiting for the path to the target ship
    static constexpr int AI_ATTACK_2 = 3;                    // following the path to the target
    static constexpr int AI_ATTACK_3 = 4;                    // engaging
    static constexpr int AI_RETREAT_1 = 5;                   // choosing a base
    static constexpr int AI_RETREAT_2 = 6;                   // waiting for the path to the base
    static constexpr int AI_RETREAT_3 = 7;                   // following the path to the base
    static constexpr int AI_RETREAT_4 = 8;                   // approaching the base
    static constexpr int AI_RETREAT_5 = 9;                   // docking
    static constexpr float WAYPOINT_REACHED_SQR = 25600.0f;  // within 160 of a path point

    // --- slot state
    int m_aiState = AI_START;
    engine::Ref<engine::GameObject> m_aiTargetRocketShip;
    engine::Ref<engine::GameObject> m_aiTargetBase;
    float m_aiStartWaitS = 2.0f;
    float m_aiBaseThrustS = 1.0f;
    float m_aiTurnSpeed = 350.0f;
    float m_aiThrustPowerMultiplier = 1.0f;
    float m_aiPathTimer = 0.0f;
    float m_aiDockTimer = 0.0f;
    std::array<float, scriptAStar::MAX_PATH_LENGTH> m_pathX{};
    std::array<float, scriptAStar::MAX_PATH_LENGTH> m_pathY{};
    int m_pathLength = 0;
    int m_pathTargetNode = -1;
    scriptAStar m_aStar;

    // --- what belongs to the ship being flown (reset when the slot gets a new ship)
    const engine::GameObject* m_ship = nullptr;
    engine::Vec3 m_oldAIPosition;
    float m_oldAIPositionTimerS = 0.0f;
    float m_turboThrustTimerS = 0.0f;
    float m_sinceBaseTouchS = 1.0e9f;  // time since the ship last touched a base
    engine::Vec2 m_strandedAnchor;     // where the ship has lingered since m_strandedS began
    float m_strandedS = 0.0f;

    // Draws the personal constants: start wait in [2, 4] s, turn speed in [350, 450] degrees per
    // second, thrust multiplier in [0.75, 1].
    void DrawPersonalConstants(engine::Random& random);
    // A gun the AI can use, drawn until one fits.
    static int ROVOD_GetAIGun(engine::Random& random);
    // True (and the ship fields start afresh) when this ship is not the one flown last step.
    bool TakeShip(const engine::GameObject& ship, engine::Vec3 position);

    // The searcher's path into the slot; the searcher is idle again afterwards.
    void ROVOD_CopyAStarPath();
    // The waypoint to steer at: the closest point between the goal and the first point the ship
    // has already reached. Nothing without a path.
    void ROVOD_FindTheClosestPathNode(engine::Vec2 shipPosition);
    engine::Vec2 TargetNode() const;

protected:
    void onDestroy() override { m_aStar.Detach(); }
};
