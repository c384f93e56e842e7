#pragma once
// One class for all sixteen kinds of level object (rocks, hazards, devices, enemies); what a
// kind may do comes from the per-type tables below. Every device runs the objects' looks and
// physics; only the device that decides level objects (the server, or a game without network)
// applies damage, kills, splits, flies the U.F.O.s and fires the turrets.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/identifiers/physics_object_types.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/net/network_view.h"
#include "engine/physics/physics_types.h"
#include "engine/physics_scene/collision.h"

namespace engine {
class RigidBody;
class Collider;
}  // namespace engine
struct NetworkedCreation;

class scriptEditorPhysicsObject : public engine::NetworkBehaviour,
                                  public engine::CollisionListener,
                                  public PhysicsObjectTypeIds {
public:
    template <typename T>
    using TypeTable = std::array<T, TYPES_MAX>;

    static constexpr TypeTable<std::string_view> TYPE_STRINGS = {"Rock (breakable)",
                                                                 "Rock (unbreakable)",
                                                                 "Cactus",
                                                                 "Mushroom",
                                                                 "Vase",
                                                                 "Alien",
                                                                 "Balloon",
                                                                 "Exploding barrel",
                                                                 "Gas tank",
                                                                 "Star",
                                                                 "Fireball emitter",
                                                                 "Gravity field",
                                                                 "Mine",
                                                                 "Gun turret",
                                                                 "Rocket turret",
                                                                 "U.F.O."};
    //                                             0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15
    static constexpr TypeTable<bool> SUITABLE_AI_TARGET = {1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
    static constexpr TypeTable<bool> ALLOCATE_VIEW_ID = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
    static constexpr TypeTable<bool> IS_AVAILABLE = {1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr TypeTable<bool> CAN_GRAVITY_AFFECT = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0};
    static constexpr TypeTable<bool> CAN_BE_STATIC = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    static constexpr TypeTable<bool> CAN_BE_NON_STATIC = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1};
    static constexpr TypeTable<bool> CAN_ROTATE = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0};
    // Damage factor for a ship hitting the object; 99 kills at once, 0 is harmless.
    static constexpr TypeTable<float> COLLISION_DAMAGE_MULTIPLIERS = {1, 1,  1, 1, 1, 1, 0, 1,
                                                                      1, 99, 9, 0, 1, 1, 1, 1};
    static constexpr TypeTable<float> SCALE_MIN = {30, 30, 30, 30, 30, 30, 30, 30,
                                                   30, 90, 30, 30, 60, 30, 30, 30};
    static constexpr TypeTable<float> SCALE_MAX = {200, 200,  200, 200,  200, 200, 200, 100,
                                                   100, 1200, 300, 3600, 100, 30,  30,  30};
    static constexpr TypeTable<float> SCALE_MODIFIER = {1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 3, 3, 1, 1, 1};
    static constexpr TypeTable<float> BASE_HEALTH = {20, -1, 10, 10, 10, 10,   10,   10,
                                                     10, -1, -1, -1, 1,  1000, 1000, 300};
    static constexpr TypeTable<float> BASE_MASS = {2, 2, 1, 1, 1, 1, 0.1f, 1, 1, -1, -1, -1, 1, 4, 4, 4};

    static constexpr float TURRET_GUN_VISION = 2000.0f;
    static constexpr float TURRET_ROCKET_VISION = 2000.0f;
    static constexpr float UFO_VISION = 2000.0f;
    static constexpr float TURRET_GUN_FIRE_INTERVAL = 0.7f;
    static constexpr float TURRET_ROCKET_FIRE_INTERVAL = 1.0f;
    static constexpr float UFO_FIRE_INTERVAL = 1.0f;
    // A turret fires only while the sine of its aiming error is below this (about 11.5 degrees).
    static constexpr float TURRET_AIM_TOLERANCE = 0.2f;
    // A dividing object's pieces are this much of its scale; none below 0.75 x the minimum.
    static constexpr float DIVIDE_SCALE = 0.464f;
    static constexpr float IN_WATER_SPEED_MULTIPLIER = 0.65f;
    static constexpr int INSIDE_WATER = 6;
    static constexpr int INSIDE_NOTHING = -1;
    // Local index of the creations a level object makes: they belong to no pilot.
    static constexpr int LOCAL_INDEX = -100;

    // Every live level object.
    static inline std::vector<scriptEditorPhysicsObject*> sm_instances;

    int m_type = TYPE_ROCK_BREAKABLE;
    float m_scale = 1.0f;
    float m_health = 0.0f;
    // Mass for the rigid body; not above 0 means kinematic and weightless.
    float m_mass = 0.0f;
    // Turret head turning, degrees per second.
    float m_turnSpeed = 100.0f;
    bool m_randomRotationAtStart = false;
    bool m_randomRotationAtStartAroundZ = false;
    bool m_useGravity = true;
    bool m_isStatic = false;
    // Impact speed below which ships take no damage from it.
    float m_collisionSpeedDamageThreshold = 45.0f;
    // Template shown where it dies; an object with one explodes when it dies.
    std::string m_explosionEffectTemplate;
    bool m_destroyLand = false;
    float m_explosionRadiusMultiplier = 2.0f;
    float m_maxSpeed = 700.0f;
    float m_runningMaxSpeed = 700.0f;
    int m_insideLand = INSIDE_NOTHING;
    int m_insideLandOld = INSIDE_NOTHING;
    bool m_divideIntoThree = false;
    // A looping effect that follows the object (template name, and its live copy).
    std::string m_effectTemplate;
    engine::Ref<engine::GameObject> m_effect;
    // Child parts; a turret's head is the first.
    std::vector<engine::Ref<engine::GameObject>> m_subPieces;
    int m_staticRandom = 0;
    bool m_inEditor = false;
    bool m_dead = false;
    bool m_quit = false;
    float m_fireTimer = 0.0f;
    // The U.F.O.'s turn about its own upright axis, which its look shows.
    float m_spinDegrees = 0.0f;

    static constexpr int GetMiscBits(bool useGravity, bool isStatic) {
        return (useGravity ? MISC_BITS_USE_GRAVITY : 0) | (isStatic ? MISC_BITS_IS_STATIC : 0);
    }
    int GetMiscBits() const { return GetMiscBits(m_useGravity, m_isStatic); }
    void SetMiscBits(int bits) {
        m_useGravity = (bits & MISC_BITS_USE_GRAVITY) != 0;
        m_isStatic = (bits & MISC_BITS_IS_STATIC) != 0;
    }

    std::string GetTypeString() const;
    // Explosions and impulses reach level objects on the deciding device only (the explosion
    // dispatcher decides); damage, death and splitting follow from them.
    void ROVOD_HandleExplosion(const std::string& senderID, float x, float y, float radius,
                               float damageMultiplier);
    void ROVOD_HandleImpulse(const std::string& senderID, float x, float y, float radius,
                             float impulseMultiplier);
    // Clamps to the type's range, sizes the object, then configures health and mass.
    void SetScale(float s);
    void Scale(float factor) { SetScale(m_scale * factor); }
    void Configure();
    void SetRotation(float degrees);
    void Rotate(float degrees);
    // The angle if the type can rotate, else 0.
    float CheckAngle(float degrees) const;
    // Steps through the types the editor offers, wrapping around.
    void ChangeType(int direction);
    // Drops gravity, static or rotation where the type does not allow them (before saving).
    void PrepareForSave();

    // A contact with another object at a position (water, mines).
    void ROVOD_CollidedWith(engine::GameObject* object, engine::Vec3 position);
    // The object's end on this device: effects and the balloon's flash (once).
    void Die();
    // A copy of the object's look that grows and vanishes in 0.3 s.
    static engine::GameObject* AddGrowingMeshExplosion(engine::GameObject& object);

    // The per-kind parts of a physics step (public so the turret and flight rules can be run
    // step by step).
    void ROVOD_RunTurret(float deltaTime);
    void ROVOD_RunUFO(float deltaTime);
    // Whether this device decides level objects (the server, or a game without network).
    bool Decides() const;
    // The head of a turret (sub-piece 0), or null.
    engine::GameObject* Head() const;
    engine::RigidBody* Body() const;
    engine::Vec2 Velocity() const;

    void onCollisionEnter(const engine::Collision& c) override { contact(c); }
    void onTriggerEnter(const engine::Collision& c) override { contact(c); }
    void onTriggerStay(const engine::Collision& c) override { contact(c); }

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Index into the tables for m_type; out-of-range types (only possible by direct writes)
    // read the first row rather than past the end.
    size_t row() const { return isValidType(m_type) ? static_cast<size_t>(m_type) : 0; }
    void contact(const engine::Collision& c);
    void runSpeedLimit(float dt);
    void runEffect();
    // The deciding device's end of an object: its explosion, its pieces, a new U.F.O., then
    // its removal on every device.
    void runDeath();
    void divideIntoThree();
    void respawnUFO();
    void removeEverywhere();
    // A creation through the match (replicated), or made here directly for level objects when
    // no match runs; returns this device's copy.
    engine::GameObject* create(const NetworkedCreation& creation);
    void ignoreOwnColliders();

    bool m_started = false;
    std::vector<engine::OverlapHit> m_probeHits;
    // Die has run.
    bool m_died = false;
};
