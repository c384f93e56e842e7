// The U.F.O.'s flight: keep away from ships, other level objects and terrain, close in on the
// nearest ship it sees and fire at it from close range.
#include <cmath>
#include <vector>

#include "common/identifiers/land_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/identifiers/weapons.h"
#include "common/match_calls.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"
#include "world/level_ship_view.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"

namespace {

// Each call sums one steering vector: pushes away from close ships, other level objects and
// blocked probe points, plus a pull toward the nearest visible ship when it is far off. The sum is
// normalized before it changes the body's velocity, so the weights 1, 2 and 3 settle only the
// direction. The ship loop also picks the target for the firing step, and m_fireTimer, kept
// between calls, builds up only while that target is within approach range.
constexpr float kKeepAwayFromShips = 400.0f;
// Between 400 and 800 units the target neither pulls nor pushes, but the fire timer runs.
constexpr float kApproachBeyond = 800.0f;
constexpr float kMuzzleDistance = 80.0f;
constexpr float kShotSpeed = 500.0f;
constexpr float kSpinDegreesPerS = 30.0f;
constexpr float kSpinWithTargetFactor = 5.0f;

// Whether a probe hit is an obstacle: anything but the U.F.O. itself, water and what the scene
// marks as see-through for the probes.
bool blocks(engine::GameObject& hit, const engine::GameObject& self) {
    // The root test also skips colliders on the U.F.O.'s own child objects, which it would
    // otherwise steer away from.
    if (&hit == &self || &hit.root() == &self)
        return false;
    if (hit.compareTag(SceneTags::TAG_PLAYERS))
        return false;
    if (hit.compareTag(SceneTags::TAG_LAND))
        if (const scriptLand* land = hit.getComponent<scriptLand>();
            land && land->m_type == LandTypeIds::TYPE_WATER)
            return false;
    return true;
}

}  // namespace

void scriptEditorPhysicsObject::ROVOD_RunUFO(float dt) {
    const engine::Vec3 p = transform().position();
    engine::Vec2 steer;

    // Ships: keep away from near ones, hunt the nearest.
    const scriptRocketShip* target = nullptr;
    engine::Vec2 toTarget;
    float nearest = 0.0f;
    for (const scriptRocketShip* ship : scriptRocketShip::sm_instances) {
        if (!ship || !ship->isAlive() || ship->m_dead || level_ships::IsWarping(*ship))
            continue;
        engine::Vec3 d;
        if (!scriptMisc::ROVOD_CanASeeB(transform(), ship->transform(), UFO_VISION * UFO_VISION, d))
            continue;
        const float distance = d.magnitude();
        if (distance < kKeepAwayFromShips)
            steer -= d.xy().normalized() * 2.0f;
        // The first visible ship is taken whatever its distance, because nearest starts at 0 and
        // no distance is below that.
        if (!target || distance < nearest) {
            target = ship;
            nearest = distance;
            toTarget = d.xy();
        }
    }

    // Other level objects.
    engine::Random& random = engine().random();
    const float reach = random.range(250.0f, 350.0f);
    for (const scriptEditorPhysicsObject* other : sm_instances) {
        if (!other || other == this || other->m_dead)
            continue;
        const engine::Vec2 d = other->transform().position().xy() - p.xy();
        if (d.sqrMagnitude() < reach * reach)
            steer -= d.normalized() * 2.0f;
    }

    // Terrain: four probes a quarter turn apart around the U.F.O.
    engine::PhysicsScene& physics = engine::PhysicsScene::of(engine());
    std::vector<engine::OverlapHit>& hits = m_probeHits;
    // A new random start angle on each call lets the four probes cover the gaps between them over
    // time.
    const float start = random.range(0.0f, 2.0f * engine::kPi);
    for (int k = 0; k < 4; ++k) {
        const float a = start + static_cast<float>(k) * 0.5f * engine::kPi;
        const engine::Vec2 direction{std::cos(a), std::sin(a)};
        const engine::Vec2 q = p.xy() + direction * random.range(200.0f, 300.0f);
        // The buffer is shared by the four probes, so it is emptied to keep earlier hits from
        // counting against this direction.
        hits.clear();
        physics.world().overlapPoint(q, hits);
        for (const engine::OverlapHit& hit : hits) {
            const engine::Collider* collider = physics.collider(hit.collider);
            if (!collider || !blocks(collider->gameObject(), gameObject()))
                continue;
            // Each blocking collider at the point adds its own push. One hit straight ahead
            // outweighs the approach pull: 1 - 3 = -2, so the U.F.O. turns back.
            steer -= direction * 3.0f;
            m_fireTimer = 0.0f;
        }
    }

    if (target) {
        const engine::Vec2 direction = toTarget.normalized();
        if (nearest > kApproachBeyond) {
            steer += direction;
            m_fireTimer = 0.0f;
        } else {
            m_fireTimer += dt;
            if (m_fireTimer > UFO_FIRE_INTERVAL) {
                // Subtracting the interval keeps the time left over, so the firing rate does not
                // drift with the step length.
                m_fireTimer -= UFO_FIRE_INTERVAL;
                if (MatchCalls* calls = engine().service<MatchCalls>()) {
                    // Flying away from the target at 100 would give 500 - 100 = 400, so the shot
                    // falls back to 500 straight at it; 100 sideways gives about 510 and is kept.
                    engine::Vec2 v = direction * kShotSpeed + Velocity();
                    // A shot never leaves slower than its own speed.
                    if (v.magnitude() < kShotSpeed)
                        v = direction * kShotSpeed;
                    NetworkedCreation shot;
                    shot.objectType = scriptNetworkID::TYPE_BULLET;
                    shot.subType = GunIds::GUN_TURRET_GUN;
                    shot.position = engine::Vec3(p.xy() + direction * kMuzzleDistance);
                    shot.velocity = engine::Vec3(v);
                    shot.allocateViewID = true;
                    shot.localID = LOCAL_INDEX;
                    calls->SendCreateObject(shot);
                }
            }
        }
    } else {
        m_fireTimer = 0.0f;
    }

    if (engine::RigidBody* body = Body(); body && !body->isKinematic()) {
        // The 0.95 damping applies once per call and caps the speed: with dt = 0.02 the push is
        // 30, and steady steering levels off at 28.5 / 0.05 = 570.
        const engine::Vec2 v = (body->velocity() + steer.normalized() * (30.0f * dt * 50.0f)) * 0.95f;
        body->setVelocity(v);
    }
    m_spinDegrees += kSpinDegreesPerS * dt * (target ? kSpinWithTargetFactor : 1.0f);
}
