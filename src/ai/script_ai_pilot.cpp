/*
 * Holds an AI pilot's own state between decisions: its random traits, the ship it is flying and
 * its private copy of the path. A finished search is copied out first, then a target node is
 * picked from the ship's position, and TargetNode returns that point.
 */
#include "ai/script_ai_pilot.h"

#include <algorithm>

#include "core/weapon_tables.h"
#include "engine/core/random.h"

void scriptAIPilot::DrawPersonalConstants(engine::Random& random) {
    m_aiStartWaitS = random.range(2.0f, 4.0f);
    m_aiTurnSpeed = random.range(350.0f, 450.0f);
    m_aiThrustPowerMultiplier = random.range(0.75f, 1.0f);
}

int scriptAIPilot::ROVOD_GetAIGun(engine::Random& random) {
    // Four of the fourteen guns qualify, so this ends quickly; the bound only guards the table.
    for (int tries = 0; tries < 1000; ++tries) {
        const int gun = random.range(0, WeaponTables::GUNS_MAX);
        if (WeaponTables::GUN_AI_CAN_USE[static_cast<size_t>(gun)])
            return gun;
    }
    return WeaponTables::GUN_BIG_ROCKET;
}

bool scriptAIPilot::TakeShip(const engine::GameObject& ship, engine::Vec3 position) {
    // The same ship keeps its running timers; only a different object resets them.
    if (m_ship == &ship)
        return false;
    m_ship = &ship;
    m_oldAIPosition = position;
    m_oldAIPositionTimerS = 0.0f;
    m_turboThrustTimerS = 0.0f;
    // A huge age means no base touch is remembered for the new ship.
    m_sinceBaseTouchS = 1.0e9f;
    m_strandedAnchor = position.xy();
    m_strandedS = 0.0f;
    return true;
}

void scriptAIPilot::ROVOD_CopyAStarPath() {
    const int n = std::clamp(m_aStar.PathLength(), 0, scriptAStar::MAX_PATH_LENGTH);
    for (int i = 0; i < n; ++i) {
        m_pathX[static_cast<size_t>(i)] = m_aStar.PathX(i);
        m_pathY[static_cast<size_t>(i)] = m_aStar.PathY(i);
    }
    m_pathLength = n;
    m_pathTargetNode = -1;
    // Comes last, because once idle the searcher may accept a request that overwrites the path
    // being copied.
    m_aStar.SetIdle();
}

void scriptAIPilot::ROVOD_FindTheClosestPathNode(engine::Vec2 p) {
    if (m_pathLength <= 0)
        return;
    auto distanceSqr = [&](int i) {
        const float dx = m_pathX[static_cast<size_t>(i)] - p.x;
        const float dy = m_pathY[static_cast<size_t>(i)] - p.y;
        return dx * dx + dy * dy;
    };
    int best = 0;
    float bestD = distanceSqr(0);
    for (int i = 1; i < m_pathLength; ++i) {
        const float d = distanceSqr(i);
        // The path runs from goal to start, so the scan stops at the first node already within
        // reach and keeps the nearest one on its goal side. If node 3 is within reach, the choice
        // is among 0 to 2.
        if (d < WAYPOINT_REACHED_SQR)
            break;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    m_pathTargetNode = best;
}

engine::Vec2 scriptAIPilot::TargetNode() const {
    // An unchosen target of -1 becomes index 0, the goal.
    const int i = std::clamp(m_pathTargetNode, 0, std::max(m_pathLength - 1, 0));
    return {m_pathX[static_cast<size_t>(i)], m_pathY[static_cast<size_t>(i)]};
}
