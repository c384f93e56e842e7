/*
 * Runs a projectile from its first step to its removal. Each fixed step ages it, animates its
 * size, caps its speed and, on the device that fired it, looks for contacts and carries out
 * bounces and death. Contacts only raise flags: ROVOD_CollidedWith sets m_die or m_reflect, and
 * the step functions act on them later, outside the physics callbacks. An ending goes through
 * ROVOD_Die, which marks m_dead and reports the explosion, and then removeEverywhere. Copies on
 * other devices run the same timers and speed cap but wait for the owner's removal.
 */
#include "weapons/script_bullet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/identifiers/land_types.h"
#include "common/identifiers/network_id_kinds.h"
#include "common/identifiers/physics_object_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/identifiers/weapons.h"
#include "common/match_calls.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "common/speed_limit.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/network.h"
#include "engine/net/network_view.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"
#include "presentation/script_sfx_manager.h"
#include "ships/script_rocket_ship.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"

namespace {

engine::Vec2 rotated(engine::Vec2 v, float degrees) {
    const float a = degrees * engine::kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void scriptBullet::start() {
    // Kept because setScaleFactor overwrites the local scale; each later size is a factor of this
    // first value, so the factors do not pile up from step to step.
    m_startScaleZ = transform().localScale().z;
    m_staticRandom = engine().random().range(0, 1024);
    m_turnSpeed *= random(0.95f, 1.05f);
    if (m_type == TYPE_SEEKER_MISSILE)
        m_maxSpeed *= random(1.0f, 1.1f);
    m_runningMaxSpeed = m_maxSpeed;
    // Only the device that fired it decides its contacts: another device's copy is driven by
    // the owner's report of its end.
    const MatchCalls* calls = engine().service<MatchCalls>();
    const auto* tag = gameObject().getComponent<scriptNetworkID>();
    // Without a running match or a network tag there is no other owner to wait for, so the
    // projectile counts as this device's own.
    m_isMine = !calls || !tag || tag->m_networkPlayerToString == calls->MyPlayerID();
    if (m_isMine)
        if (engine::RigidBody* body = Body())
            body->setContinuousCollision(true);
    m_oldPosition = transform().position();
    m_oldVelocity = Velocity();
    // Must be set before the zero-length step below, since ROVOD_RunAll ignores an expired
    // lifetime until then.
    m_started = true;
    ROVOD_RunAll(0.0f);
    ROVOD_RunOwned(0.0f, false);
}

void scriptBullet::fixedUpdate() {
    const float dt = engine().clock().deltaTime;
    if (m_dying) {
        // The owner's removal should have come by now; do not linger.
        m_deathClock += dt;
        if (m_deathClock > DYING_TIMEOUT_S)
            engine().destroy(&gameObject());
        return;
    }
    if (m_dead)
        return;
    m_lifeTimeS -= dt;
    m_timerS += dt;
    m_skipCollisionsTimeS -= dt;
    ROVOD_RunAll(dt);
    if (m_dead || m_dying)
        return;
    // Steering comes before ROVOD_RunOwned so that the speed it adds is capped within the same
    // step.
    if (m_isMine && m_type == TYPE_SEEKER_MISSILE)
        ROVOD_RunSeekerMissile(dt);
    ROVOD_RunOwned(dt, m_isMine);
}

void scriptBullet::onDisable() {
    // A removal this device did not decide (the owner's removal arriving, a disconnect, the
    // scene closing) shows and sends nothing: the owner's explosion report brings the flash
    // to every device, and nothing may be created while objects are being torn down.
    if (m_dead)
        return;
    // A death decided here has already set this flag in ROVOD_Die and left above, so a mine
    // refreshes the navigation once, whichever way it ends.
    m_dead = true;
    if (engine().service<MatchCalls>())
        refreshNavigation();
}

// ---------------------------------------------------------------- per step

void scriptBullet::setScaleFactor(float f) {
    const float s = f * m_startScaleZ;
    transform().setLocalScale({s, s, s});
}

void scriptBullet::spin(float degreesPerSecond, float dt) {
    // The random number drawn in start() fixes the direction for life: odd turns one way, even the
    // other.
    const float direction = (m_staticRandom % 2 == 1) ? -1.0f : 1.0f;
    transform().setRotation(transform().rotation() + direction * degreesPerSecond * dt);
}

void scriptBullet::ROVOD_RunAll(float dt) {
    // Both factors stop at 0.01 so the scale never reaches zero. With last = 0.4 and 0.1 s left to
    // live, the size is 0.25 of the original.
    const auto shrinkOver = [this](float last) {
        return m_lifeTimeS < last ? std::max(0.01f, m_lifeTimeS / last) : 1.0f;
    };
    const auto growOver = [this](float first) {
        return m_timerS < first ? std::max(0.01f, m_timerS / first) : 1.0f;
    };
    switch (m_type) {
        case TYPE_RUBBER_BALL:
            setScaleFactor(shrinkOver(0.4f));
            break;
        case TYPE_FLAMER:
            // A puff starts at half size, reaches full size after 0.5 s and shrinks during its
            // last 0.4 s.
            setScaleFactor(m_timerS < 0.5f ? m_timerS + 0.5f : shrinkOver(0.4f));
            spin(200.0f, dt);
            break;
        case TYPE_MINE:
            setScaleFactor(growOver(0.25f));
            spin(100.0f, dt);
            break;
        case TYPE_FIREBALL:
            setScaleFactor(growOver(0.25f));
            break;
        default:
            break;
    }
    // Ends the projectile when its time is up or when a contact since the last step set m_die.
    if (!m_started || (!m_die && m_lifeTimeS > 0.0f))
        return;
    if (m_isMine) {
        ROVOD_Die();
        removeEverywhere();
    } else {
        // A copy does not remove itself yet: fixedUpdate now only counts m_deathClock and destroys
        // it if the owner's removal has not come within DYING_TIMEOUT_S.
        m_dying = true;
    }
}

void scriptBullet::ROVOD_RunOwned(float dt, bool isMine) {
    const float target =
        m_insideLand == LandTypeIds::TYPE_WATER ? WATER_SPEED_MULTIPLIER * m_maxSpeed : m_maxSpeed;
    // The cap eases towards its target instead of jumping. In water the target of a 400 projectile
    // is 0.65 * 400 = 260. m_insideLand still holds what was found before this step's sweep.
    m_runningMaxSpeed = ROVOD_DampSpeedChange(m_runningMaxSpeed, target, dt);
    engine::RigidBody* body = Body();
    if (body && !body->isKinematic()) {
        const engine::Vec2 v = Velocity();
        const float speed = v.magnitude();
        // Only the length of the velocity is cut, not its direction: a speed of 500 under a cap of
        // 400 is multiplied by 0.8. Kinematic projectiles are left out.
        if (speed > m_runningMaxSpeed && speed > 0.0f)
            SetVelocity(v * (m_runningMaxSpeed / speed));
    }
    if (!isMine)
        return;
    // The order matters: sweep() and reflect() need the velocity and position of the previous
    // step, so these are overwritten only after both have run.
    sweep();
    reflect();
    m_oldVelocity = Velocity();
    m_oldPosition = transform().position();
    if (m_die && !m_dead) {
        ROVOD_Die();
        removeEverywhere();
    }
}

void scriptBullet::sweep() {
    // Whatever the projectile ended the step inside of counts as a contact, so fast shots do not
    // pass through thin walls between two steps.
    m_insideLand = -1;
    // m_insideLand was cleared above and is set again only while water is found, so leaving the
    // water restores the full speed target.
    engine::PhysicsScene* scene = engine().sceneSystem<engine::PhysicsScene>();
    if (!scene)
        return;
    static thread_local std::vector<engine::OverlapHit> hits;
    hits.clear();
    engine::QueryFilter filter;
    filter.includeTriggers = true;  // water pieces are trigger volumes
    const engine::Vec3 p = transform().position();
    scene->world().overlapPoint(p.xy(), hits, filter);
    for (const engine::OverlapHit& hit : hits) {
        engine::Collider* c = scene->collider(hit.collider);
        if (!c || &c->gameObject() == &gameObject())
            continue;
        engine::GameObject& other = c->gameObject();
        const scriptLand* land =
            other.compareTag(SceneTags::TAG_LAND) ? other.getComponent<scriptLand>() : nullptr;
        if (land && land->m_type == LandTypeIds::TYPE_WATER) {
            m_insideLand = LandTypeIds::TYPE_WATER;
            if (m_type == TYPE_FLAMER || m_type == TYPE_FIREBALL) {
                // Put out: no explosion.
                m_die = true;
                m_quit = true;
            }
            continue;
        }
        // A point query yields no contact normal, so the reverse of the flight direction stands
        // in: flying at (0, -200) gives (0, 1). The loop then stops, handing over one contact per
        // step at most.
        m_collisionNormal = engine::Vec3(-m_oldVelocity.normalized());
        ROVOD_CollidedWith(&other);
        break;
    }
}

void scriptBullet::reflect() {
    if (m_reflect) {
        m_reflect = false;
        if (m_skipReflectTimer <= 0.0f) {
            const engine::Vec3 at = transform().position();
            scriptSFXManager::PlayRicochet(at.x, at.y, at.z);
            // Back to where it was, flying back the way it came, a little off.
            transform().setPosition(m_oldPosition);
            // The physics body is moved along with the transform so that the two agree on the
            // position.
            if (engine::RigidBody* body = Body(); body && body->hasBody())
                body->setPosition(m_oldPosition.xy());
            SetVelocity(rotated(-m_oldVelocity, random(-1.0f, 1.0f) * REFLECT_MAX_TURN));
        }
        // Restarted by a skipped contact too, so a projectile still touching the reflector is not
        // turned again until REFLECT_SKIP_S has passed without a reflector contact.
        m_skipReflectTimer = REFLECT_SKIP_S;
    }
    m_skipReflectTimer -= engine().clock().deltaTime;
}

void scriptBullet::ROVOD_RunSeekerMissile(float dt) {
    const float a = transform().rotation() * engine::kDegToRad;
    // Rotation 0 points up, (0, 1), and 90 degrees points left, (-1, 0).
    const engine::Vec2 forward{-std::sin(a), std::cos(a)};
    const engine::GameObject* firer = m_owner.get();
    const float visionSqr = SEEKER_MISSILE_VISION * SEEKER_MISSILE_VISION;
    // The ship with the smallest angle to the nose wins, not the nearest one; 999 is a start value
    // above any angle in degrees.
    float best = 999.0f;
    bool found = false;
    bool toTheRight = false;
    for (const scriptRocketShip* ship : scriptRocketShip::sm_instances) {
        if (!ship || ship->m_dead)
            continue;
        // The firing ship is spared for the first second only; after that the missile may chase it
        // as well.
        if (m_timerS < 1.0f && &ship->gameObject() == firer)
            continue;
        if (ship->ROVOD_IsSpecialWeaponActivated(GunIds::GUN_WARP) >= 0)
            continue;
        engine::Vec3 toShip;
        if (!scriptMisc::ROVOD_CanASeeB(transform(), ship->transform(), visionSqr, toShip))
            continue;
        const float angle = scriptMisc::GetShortestAngle(forward, toShip.xy());
        if (angle < best) {
            best = angle;
            found = true;
            // A negative cross product means the target lies to the right: forward (0, 1) and a
            // ship at (1, 0) give -1, and the rotation is then decreased, which is clockwise.
            toTheRight = engine::cross(forward, toShip.xy()) < 0.0f;
        }
    }
    if (found)
        transform().setRotation(transform().rotation() + (toTheRight ? -1.0f : 1.0f) * m_turnSpeed * dt);
    // A thrust of 2000 units per second squared, or 40 units per second in a 0.02 s step. It
    // follows the nose as it was before this step's turn, and also acts when no target was found.
    SetVelocity(Velocity() + forward * (40.0f * dt * 50.0f));
}

// ---------------------------------------------------------------- contacts

void scriptBullet::contact(const engine::Collision& c) {
    if (!m_isMine || !c.other)
        return;
    // Trigger contacts leave the last normal in place.
    if (!c.isTrigger)
        m_collisionNormal = scriptMisc::GetCollisionNormal(c);
    ROVOD_CollidedWith(c.other);
}

bool scriptBullet::ownedHere(const engine::GameObject& object) const {
    if (const scriptRocketShip* ship = object.getComponent<scriptRocketShip>())
        return ship->m_isMine;
    if (const scriptBullet* bullet = object.getComponent<scriptBullet>())
        return bullet->m_isMine;
    return true;
}

void scriptBullet::ROVOD_CollidedWith(engine::GameObject* object) {
    // Once m_die is set, further contacts change nothing, so the repeated enter and stay callbacks
    // are harmless. Projectiles that do not explode on collision also ignore reflectors here.
    if (!object || m_die || !m_explodesOnCollision)
        return;
    const std::string& tag = object->tag();
    // A fresh shot does not hit the ships and shots of its own device.
    if (m_skipCollisionsTimeS > 0.0f && (tag == SceneTags::TAG_PLAYER || tag == gameObject().tag()) &&
        ownedHere(*object))
        return;
    if (tag == SceneTags::TAG_BULLET) {
        const scriptBullet* other = object->getComponent<scriptBullet>();
        if (!other)
            return;
        // Each projectile judges the meeting for itself, so one may die while the other flies on.
        // An impulse charge passes only impulse charges of the same player; other types need a
        // partner that sets others off and then apply the two own-bullet rules.
        const bool same = scriptMisc::ROVOD_AreFromTheSamePlayer(&transform(), &object->transform());
        if (m_type == TYPE_IMPULSE) {
            if (same && other->m_type == TYPE_IMPULSE)
                return;
        } else if (!other->m_makeOtherBulletsExplode || (same && m_ignoreCollisionWithMyOwnBullets) ||
                   (same && !scriptMatchData::sm_ownBulletsCollideWithEachOthers &&
                    m_type != TYPE_FIREBALL)) {
            return;
        }
    } else if (tag == SceneTags::TAG_HEAL) {
        return;
    } else if (tag == SceneTags::TAG_PHYSICS_OBJECT) {
        const auto* physicsObject = object->getComponent<scriptEditorPhysicsObject>();
        if (physicsObject && physicsObject->m_type == PhysicsObjectTypeIds::TYPE_GRAVITY_FIELD)
            return;
    } else if (tag == SceneTags::TAG_LAND) {
        const scriptLand* land = object->getComponent<scriptLand>();
        // Land without a scriptLand component is treated as border stone and therefore ends the
        // projectile.
        const int landType = land ? land->m_type : LandTypeIds::TYPE_BORDER_STONE;
        if (landType == LandTypeIds::TYPE_REFLECTOR) {
            m_reflect = true;
            return;
        }
        if (landType == LandTypeIds::TYPE_WATER) {
            m_insideLand = LandTypeIds::TYPE_WATER;
            return;
        }
    }
    m_die = true;
}

void scriptBullet::ROVOD_HandleImpulse(const std::string&, int, float x, float y, float radius,
                                       float impulseMultiplier) {
    if (!m_isMine)
        return;
    const engine::RigidBody* body = Body();
    const float mass = body && body->hasBody() ? body->mass() : 1.0f;
    // The mass is multiplied in so that a heavy projectile gets a matching push; without a physics
    // body it counts as 1. Radius 100, multiplier 2 and mass 0.5 give 100.
    scriptMisc::ROVOD_AddExplosionForce(&gameObject(), radius * impulseMultiplier * mass, {x, y, 0.0f},
                                        radius);
}

// ---------------------------------------------------------------- death

void scriptBullet::refreshNavigation() {
    if (m_type != TYPE_MINE || !m_refreshNavigation)
        return;
    // The mine's reach: its round collider in world units.
    const auto* sphere = gameObject().getComponent<engine::SphereCollider>();
    const float radius = sphere ? sphere->worldRadius() : transform().localScale().x;
    const engine::Vec3 p = transform().position();
    m_refreshNavigation(p.x, p.y, radius);
}

void scriptBullet::ROVOD_Die() {
    if (m_dead)
        return;
    // Set before anything else, so a nested call returns at once and onDisable, which follows the
    // removal, does nothing more.
    m_dead = true;
    MatchCalls* calls = engine().service<MatchCalls>();
    if (!calls)
        return;  // no match running
    refreshNavigation();
    // Set by sweep() for flames and fireballs in water: they vanish without effect or report.
    if (m_quit)
        return;
    const engine::Vec3 p = transform().position();
    if (!m_explosionEffect.empty())
        if (engine::GameObject* effect = engine().instantiate(m_explosionEffect, p))
            engine().destroy(effect, 5.0f);
    if (!m_isMine)
        return;
    calls->SendExplosion(scriptNetworkID::ROVOD_GetLocalID(&gameObject()), p.x, p.y, m_explosionRadius,
                         m_destroyLand, m_type);
    if (m_type == TYPE_CLUSTER_BOMB)
        spawnClusterFragments();
}

void scriptBullet::spawnClusterFragments() {
    MatchCalls* calls = engine().service<MatchCalls>();
    if (!calls)
        return;
    // A bomb whose time ran out has no wall to bounce from, so its fragments carry on in flight
    // direction at 0.3 of its speed.
    engine::Vec2 base = m_oldVelocity * 0.3f;
    if (m_die) {
        // Off the wall it hit: the old velocity mirrored on the contact plane.
        const engine::Vec2 n = engine::Vec2{m_collisionNormal.x, m_collisionNormal.y}.normalized();
        // Example: velocity (100, -200) on a floor with normal (0, 1) mirrors to (100, 200),
        // giving a base of (30, 60). A zero normal keeps the forward base.
        if (n.sqrMagnitude() > 0.0f)
            base = (m_oldVelocity - n * (2.0f * engine::dot(m_oldVelocity, n))) * 0.3f;
    }
    const auto [player, localIndex] = scriptNetworkID::ROVOD_GetPlayerAndLocalIDs(&gameObject());
    const auto* tag = gameObject().getComponent<scriptNetworkID>();
    const engine::Vec3 p = transform().position();
    const int n = engine().random().range(4, 6);
    for (int k = 0; k < n; ++k) {
        NetworkedCreation c;
        c.objectType = NetworkIdKinds::TYPE_BULLET;
        c.subType = GunIds::GUN_CLUSTER_BOMB_FRAGMENT;
        c.position = {p.x + random(-10.0f, 10.0f), p.y + random(-10.0f, 10.0f), p.z};
        const engine::Vec2 v = rotated(base, random(-1.0f, 1.0f) * 15.0f) * random(0.7f, 1.3f);
        c.velocity = {v.x, v.y, 0.0f};
        c.allocateViewID = true;
        // Fragments inherit the bomb's player and local index; an untagged bomb passes an empty
        // player and -1.
        c.playerID = tag ? player : std::string();
        c.localID = tag ? localIndex : -1;
        calls->SendCreateObject(c);
    }
}

void scriptBullet::ROVOD_Explode() {
    if (m_dead)
        return;
    // Death comes first because the report needs the object's position and identity while it still
    // exists.
    ROVOD_Die();
    removeEverywhere();
}

void scriptBullet::removeEverywhere() {
    engine::Network* network = engine().service<engine::Network>();
    // Falls through to a purely local removal when there is no network, no view on the object, or
    // the network declines the request.
    if (network && gameObject().getComponent<engine::NetworkView>() && network->destroy(gameObject()))
        return;
    engine().destroy(&gameObject());
}

// ---------------------------------------------------------------- access

float scriptBullet::random(float min, float max) {
    return engine().random().range(min, max);
}

engine::RigidBody* scriptBullet::Body() const {
    return gameObject().getComponent<engine::RigidBody>();
}

engine::Vec2 scriptBullet::Velocity() const {
    const engine::RigidBody* body = Body();
    // Zero stands for "no physics body", so callers can use the result without a check;
    // SetVelocity likewise does nothing then.
    return body && body->hasBody() ? body->velocity() : engine::Vec2{};
}

void scriptBullet::SetVelocity(engine::Vec2 v) {
    if (engine::RigidBody* body = Body(); body && body->hasBody())
        body->setVelocity(v);
}

scriptBullet* scriptBullet::FromObject(engine::GameObject* object) {
    return object ? object->getComponent<scriptBullet>() : nullptr;
}
