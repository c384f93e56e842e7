#pragma once
// Every projectile: machine gun shots, rockets, rubber balls, flame puffs, mines, seeker
// missiles, cluster bombs and their fragments, impulse charges, fireballs, turret shots and the
// blast that ends a megathrust. A projectile flies as a rigid body under a smoothed speed limit
// on every device; only the device that fired it decides its contacts and its death, and that
// device reports its one explosion to the match.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/physics_scene/collision.h"
#include "weapons/bullet_tables.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

class scriptBullet : public engine::Component, public engine::CollisionListener, public BulletTables {
public:
    static constexpr float WATER_SPEED_MULTIPLIER = 0.65f;
    static constexpr float REFLECT_SKIP_S = 0.1f;
    static constexpr float REFLECT_MAX_TURN = 45.0f;
    static constexpr float DYING_TIMEOUT_S = 1.0f;

    // --- template values
    int m_type = TYPE_NONE;
    float m_lifeTimeS = 5.0f;
    float m_timerS = 0.0f;
    float m_skipCollisionsTimeS = 0.05f;
    float m_explosionRadius = 30.0f;
    bool m_destroyLand = false;
    bool m_explodesOnCollision = true;
    bool m_ignoreCollisionWithMyOwnBullets = true;
    bool m_makeOtherBulletsExplode = true;
    // Engine template spawned where the projectile dies; empty for none (the explosion report
    // brings the flash to every device).
    std::string m_explosionEffect;
    float m_maxSpeed = 400.0f;
    float m_runningMaxSpeed = 400.0f;
    float m_turnSpeed = 250.0f;

    // --- state
    engine::Ref<engine::GameObject> m_owner;  // the ship that fired it
    bool m_die = false;
    bool m_dead = false;
    bool m_dying = false;
    float m_deathClock = 0.0f;
    bool m_quit = false;
    engine::Vec3 m_collisionNormal{0.0f, 1.0f, 0.0f};
    engine::Vec2 m_oldVelocity;
    engine::Vec3 m_oldPosition;
    int m_insideLand = -1;
    bool m_reflect = false;
    float m_skipReflectTimer = 0.0f;
    float m_startScaleZ = 1.0f;
    int m_staticRandom = 0;
    // This device fired it: contacts, steering and death are decided here.
    bool m_isMine = true;
    bool m_started = false;
    // A mine's end changes the free space the pilots' navigation sees: (x, y, radius).
    std::function<void(float, float, float)> m_refreshNavigation;

    void ROVOD_RunAll(float deltaTime);
    void ROVOD_RunOwned(float deltaTime, bool isMine);
    void ROVOD_RunSeekerMissile(float deltaTime);
    void ROVOD_CollidedWith(engine::GameObject* object);
    void ROVOD_HandleImpulse(const std::string& senderID, int senderLocalID, float x, float y, float radius,
                             float impulseMultiplier);
    // The death the owner decided: the explosion report (and a cluster bomb's fragments).
    void ROVOD_Die();
    // Ends the projectile now on every device with its explosion (the megathrust blast).
    void ROVOD_Explode();

    engine::RigidBody* Body() const;
    engine::Vec2 Velocity() const;
    void SetVelocity(engine::Vec2 v);
    static scriptBullet* FromObject(engine::GameObject* object);

    void onCollisionEnter(const engine::Collision& c) override { contact(c); }
    void onCollisionStay(const engine::Collision& c) override { contact(c); }
    void onTriggerEnter(const engine::Collision& c) override { contact(c); }
    void onTriggerStay(const engine::Collision& c) override { contact(c); }

protected:
    void start() override;
    void fixedUpdate() override;
    void onDisable() override;

private:
    void contact(const engine::Collision& c);
    void sweep();
    void reflect();
    void removeEverywhere();
    void spawnClusterFragments();
    void setScaleFactor(float f);
    void spin(float degreesPerSecond, float deltaTime);
    bool ownedHere(const engine::GameObject& object) const;
    void refreshNavigation();
    float random(float min, float max);
};
