// Gun and rocket turrets: the head turns toward the ship nearest its line of fire and fires
// once it lines up.
#include <cmath>

#include "common/identifiers/weapons.h"
#include "common/match_calls.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "engine/core/engine.h"
#include "world/level_ship_view.h"
#include "world/script_editor_physics_object.h"

namespace {

constexpr float kMuzzleDistance = 110.0f;
constexpr float kShotSpeed = 500.0f;
// The head stays within this many degrees of its base's up direction.
constexpr float kHeadLimitDegrees = 90.0f;

// The head's local angle folded back into [-90, 90] about the base's up direction.
float clampHeadAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    if (a > kHeadLimitDegrees && a <= 180.0f)
        return kHeadLimitDegrees;
    if (a > 180.0f && a < 360.0f - kHeadLimitDegrees)
        return 360.0f - kHeadLimitDegrees;
    return a;
}

}  // namespace

void scriptEditorPhysicsObject::ROVOD_RunTurret(float dt) {
    engine::GameObject* head = Head();
    if (!head)
        return;
    const bool rocket = m_type == TYPE_TURRET_ROCKET;
    const float vision = rocket ? TURRET_ROCKET_VISION : TURRET_GUN_VISION;
    const float interval = rocket ? TURRET_ROCKET_FIRE_INTERVAL : TURRET_GUN_FIRE_INTERVAL;
    const engine::Vec2 forward = head->transform().up();

    const scriptRocketShip* target = nullptr;
    engine::Vec2 targetDirection;
    float bestAngle = 999.0f;
    for (const scriptRocketShip* ship : scriptRocketShip::sm_instances) {
        if (!ship || !ship->isAlive() || ship->m_dead || level_ships::IsWarping(*ship))
            continue;
        engine::Vec3 d;
        if (!scriptMisc::ROVOD_CanASeeB(transform(), ship->transform(), vision * vision, d))
            continue;
        const float angle = scriptMisc::GetShortestAngle(forward, d.xy());
        if (angle < bestAngle) {
            bestAngle = angle;
            target = ship;
            targetDirection = d.xy();
        }
    }
    if (!target)
        return;
    const float g = engine::cross(forward.normalized(), targetDirection.normalized());
    const float sign = g < 0.0f ? -1.0f : 1.0f;
    const float slow = std::fabs(g) > TURRET_AIM_TOLERANCE ? 1.0f : 5.0f * std::fabs(g);
    engine::Transform& headT = head->transform();
    headT.setLocalRotation(clampHeadAngle(headT.localRotation() + sign * slow * m_turnSpeed * dt));

    // A ship straight behind the head also has a small sine; only one in front counts as lined up.
    const bool aligned = std::fabs(g) < TURRET_AIM_TOLERANCE && engine::dot(forward, targetDirection) > 0.0f;
    if (!aligned || !Decides()) {
        m_fireTimer = 0.0f;
        return;
    }
    m_fireTimer += dt;
    if (m_fireTimer <= interval)
        return;
    m_fireTimer -= interval;
    MatchCalls* calls = engine().service<MatchCalls>();
    if (!calls)
        return;
    const engine::Vec2 own = Velocity();
    const engine::Vec3 muzzle = headT.position() + engine::Vec3(forward * kMuzzleDistance);
    NetworkedCreation shot;
    shot.objectType = scriptNetworkID::TYPE_BULLET;
    shot.subType = rocket ? GunIds::GUN_TURRET_ROCKET : GunIds::GUN_TURRET_GUN;
    shot.position = {muzzle.x, muzzle.y, 0.0f};
    shot.rotation = headT.rotation();
    shot.velocity = engine::Vec3(forward * kShotSpeed + own);
    shot.allocateViewID = true;
    shot.localID = LOCAL_INDEX;
    // Null until this device can make projectiles; the shot is simply not there then.
    calls->SendCreateObject(shot);
}
