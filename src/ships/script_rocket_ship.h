#pragma once
// The player's ship: a rigid body turned about the depth axis, pushed along its nose by thrust,
// pulled down by gravity, held to a smoothed speed limit, with health, fuel, two gun heat gauges
// and two special weapon slots. The peer that owns the ship is the only one that applies damage
// and decides its death; the others only show it. What the ship tells the rest of the match
// (its death, its explosions, the ends of its specials, sounds) goes out through m_hooks, which
// the match controller fills in.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/identifiers/weapons.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics_scene/collision.h"
#include "ships/rocket_ship_tables.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class RigidBody;
}  // namespace engine
class scriptPlayer;

class scriptRocketShip : public engine::Component, public engine::CollisionListener, public RocketShipTables {
public:
    static constexpr float WARNING_PCT_HEALTH = 0.2f;
    static constexpr float WARNING_PCT_FUEL = 0.2f;
    static constexpr float SPEED_IN_WATER_MULTIPLIER = 0.65f;
    static constexpr float SFX_SKIP_TIME = 0.2f;
    static constexpr float SPEED_LIMIT_DAMPING = 500.0f;  // units per second, per second
    static constexpr float LAST_HIT_MEMORY_S = 3.0f;
    static constexpr float MEGATHRUST_SPEED_MULTIPLIER = 2.5f;
    static constexpr float MEGATHRUST_DAMAGE_MULTIPLIER = 0.25f;
    static constexpr float ELECTRIFIER_RANGE = 500.0f;
    // The electrifier's entry of the projectile damage table.
    static constexpr float ELECTRIFIER_DAMAGE_MULTIPLIER = 0.5f;
    // How much of the ship its own pilot still sees while camouflaged or warping, and what
    // other pilots see.
    static constexpr float CAMOUFLAGE_ALPHA_MYSELF = 0.35f;
    static constexpr float CAMOUFLAGE_ALPHA_OTHERS = 0.06f;
    static constexpr float WARP_ALPHA_MYSELF = 0.45f;
    static constexpr float WARP_ALPHA_OTHERS = 0.0f;
    // Radius of the ship's round collider at size 1.
    static constexpr float COLLIDER_RADIUS = 32.0f;
    static constexpr float LANDED_TURN_SPEED = 200.0f;  // degrees per second
    static constexpr int LAND_TYPE_NONE = -1;
    static constexpr int FLAG_THRUST = 1;
    static constexpr int FLAG_HEAL = 2;
    static constexpr int FLAG_FLAMER = 4;
    static constexpr int FLAG_MACHINE_GUN = 8;
    static constexpr int FLAG_NO_FUEL = 16;
    static constexpr int LAYER_SHIP = 8;
    static constexpr int LAYER_SHIP_WARP = 9;

    // Sounds the ship asks for; the sound manager plays them.
    enum class Sound { Collision, Bounce, WaterSplash, Dock };

    // What the ship sends to the match. Unset hooks are skipped.
    struct Hooks {
        // (killer id, killer local index, own local index)
        std::function<void(const std::string&, int, int)> sendMyDeath;
        // (x, y, radius, bullet type, own local index): an explosion that destroys land.
        std::function<void(float, float, float, int, int)> sendExplosion;
        // (slot, own local index)
        std::function<void(int, int)> sendSpecialWeaponDeactivated;
        // (sound, intensity, position)
        std::function<void(Sound, float, engine::Vec3)> playSound;
        // (x, y, own local index): the blast that ends a megathrust, made as a projectile of
        // its own. Without it the blast is sent as a plain explosion.
        std::function<void(float, float, int)> createMegathrustBlast;
        // Radius minus the distance from (x, y) to the ship's surface; false when out of reach.
        // Without it the shared explosion falloff is used.
        std::function<bool(float, float, float, const scriptRocketShip&, float&)> calculateExplosionDamage;
    };

    // What a contact is, read from the other object (or given directly by tests and triggers).
    struct Contact {
        enum class Kind { Other, Rubble, Land, Base, Heal, PhysicsObject, Bullet };
        Kind kind = Kind::Other;
        int landType = LAND_TYPE_NONE;
        bool isStar = false;
        float damageMultiplier = 0.0f;  // physics objects
        float speedThreshold = 0.0f;    // physics objects
    };

    static inline std::vector<scriptRocketShip*> sm_instances;

    // --- per-type tables turned into flight values by ROVOD_Configure
    int m_type = TYPE_B;
    float m_health = 0.0f;
    float m_fuel = 0.0f;
    float m_healthMax = 100.0f;
    float m_fuelMax = 30.0f;
    float m_speedMax = 350.0f;
    float m_size = 1.0f;
    float m_thrustPower = 13.0f;
    float m_turnSpeed = 4.0f;
    float m_fuelConsumptionRate = 1.0f;
    float m_explosionRadius = 60.0f;
    float m_mass = 6.0f;
    bool m_chineseRegion = false;

    // --- guns and specials
    float m_gunOverheat1 = 0.0f;
    float m_gunOverheat2 = 0.0f;
    float m_gunOverheatMax1 = 2.0f;
    float m_gunOverheatMax2 = 2.0f;
    std::array<int, 2> m_specialActivated = {GunIds::GUN_NONE, GunIds::GUN_NONE};
    std::array<float, 2> m_specialTimeLeft = {0.0f, 0.0f};
    std::array<engine::GameObject*, 2> m_specialWeaponVisualizations = {nullptr, nullptr};

    // --- landing (the base advances the timer and sets the base fields)
    float m_landingTimer = 0.0f;
    float m_landingTimeLimit = 2.0f;
    bool m_landed = false;
    engine::GameObject* m_landedBase = nullptr;
    int m_landedBaseType = -1;
    float m_landedBaseRefuelSpeed = 0.0f;
    bool m_collidingWithABase = false;
    float m_gravity = 0.0f;
    // Gun button states the landing clears (-1 none); the firing code reads them.
    std::array<int, 2> m_gunButtonStates = {-1, -1};

    // --- attribution
    std::string m_ownPlayerID;
    std::string m_lastHitByPlayer;
    int m_lastHitByPlayerIndex = -1;
    float m_lastHitTimer = 0.0f;

    // --- collision bookkeeping
    bool m_collided = false;
    engine::Vec3 m_collisionPosition;
    bool m_playSFXCollision = false;
    int m_playSFXCollisionType = LAND_TYPE_NONE;
    float m_playSFXCollisionSkipperS = 0.0f;
    engine::Vec2 m_oldVelocity;
    engine::Vec3 m_oldPosition;
    int m_insideLand = LAND_TYPE_NONE;
    int m_insideLandOld = LAND_TYPE_NONE;

    // --- timers and flags
    float m_gunsLockedTimer = 0.5f;
    float m_dieIfCollisionTimer = 0.0f;
    float m_aliveTimeS = 0.0f;
    float m_thrustParticlesTimer = 0.0f;
    bool m_dead = false;
    bool m_suicidePressed = false;
    bool m_explosionWhenDies = true;
    bool m_started = false;
    bool m_initialized = false;
    bool m_quit = false;
    int m_flags = 0;
    // This peer flies the ship (a local or AI pilot): damage and death are decided here.
    bool m_isMine = true;

    // --- links
    scriptPlayer* m_localPlayer = nullptr;
    int m_localPlayerIndex = -1;
    Hooks m_hooks;
    // The thrust flame of the look, shown while the ship thrusts.
    engine::GameObject* m_flame = nullptr;

    // --- presentation (every peer): thrust particles and the looping sounds
    engine::ParticleSystem* m_thrustParticles = nullptr;
    engine::ParticleSystem* m_thrustParticlesNoFuel = nullptr;
    // The flags of the owning device, as the last state record brought them (other peers).
    int m_replicatedFlags = 0;
    // The seven loops, made on first use and then only started and stopped.
    engine::AudioSource* m_sfxThrust = nullptr;
    engine::AudioSource* m_sfxThrustNoFuel = nullptr;
    engine::AudioSource* m_sfxHeal = nullptr;
    engine::AudioSource* m_sfxMachineGun = nullptr;
    engine::AudioSource* m_sfxFlamer = nullptr;
    engine::AudioSource* m_sfxWarningHealth = nullptr;
    engine::AudioSource* m_sfxWarningFuel = nullptr;
    bool m_thrustShown = false;
    // The hull rolls about its long axis while thrusting (degrees); the flat drawing shows
    // the roll as its width.
    static constexpr float THRUST_ROLL_SPEED = 200.0f;
    float m_visualizationRoll = 0.0f;
    // A refused trigger sounds at most this often.
    static constexpr float WEAPON_FAIL_SKIP_TIME = 0.6f;
    float m_weaponFailSkipperS = 0.0f;

    // --- type and configuration
    void ROVOD_SetType(int type);
    int ROVOD_ChangeType(int direction);
    void ROVOD_Configure();
    void ROVOD_Initialize();
    float ROVOD_GetConfiguredSpeedMax() const;
    void ROVOD_GetTypeStrings(std::string& title, std::string& description) const;
    static float ROVOD_DampSpeedChange(float speed, float max, float deltaTime);

    // --- flight
    void ROVOD_Thrust(engine::Vec2 forward, float fuelBurnMultiplier, float thrustMultiplier,
                      float deltaTime);
    void ROVOD_ApplyRecoil(engine::Vec2 velocityChange);
    void ROVOD_LeaveBase();
    // Turns by deltaTime x 60 x rate degrees (rate in degrees per 1/60 s).
    void ROVOD_Turn(float rate, float deltaTime);
    engine::Vec2 Forward() const;
    // Scales the velocity down to m_speedMax when it is faster.
    void ROVOD_EnforceSpeedLimit();
    // One physics step of the ship's own state (all peers; damage and death on the owner).
    void ROVOD_Step(float deltaTime);

    // --- specials
    bool ROVOD_ActivateSpecialWeapon(int gunID, int gunType, float timeLeft);
    void ROVOD_DeactivateSpecialWeapon(int gunID);
    void ROVOD_DeactivateSpecialWeapons();
    int ROVOD_GetActivatedSpecialWeapon(int gunID) const;
    int ROVOD_IsSpecialWeaponActivated(int gunType) const;
    void ROVOD_SetSpecialWeaponVisualization(engine::GameObject* effect, int gunID, float offsetZ);
    void ROVOD_RemoveSpecialWeaponVisualization(int gunID);
    // Particles, flame and loops from this step's state (owner) or the replicated flags.
    void ROVOD_RunSFXAndParticles(float deltaTime);
    void ROVOD_StopAllLoops();
    // Shows the hull's roll (0 degrees: seen from above, full width).
    void SetVisualizationRoll(float degrees);
    void ROVOD_TurnOnCamouflage(bool myself);
    void ROVOD_TurnOffCamouflage();
    void ROVOD_TurnOnWarp(bool myself);
    void ROVOD_TurnOffWarp();
    // The ship and its collider on this physics layer (LAYER_SHIP, or LAYER_SHIP_WARP in warp).
    void SetPhysicsLayer(int layer);

    // --- damage (owner only)
    void ROVOD_CollidedWith(engine::GameObject* object, engine::Vec3 position, engine::Vec2 relativeVelocity);
    void ROVOD_HandleContact(const Contact& contact, engine::Vec3 position, engine::Vec2 relativeVelocity);
    void ROVOD_HandleExplosion(const std::string& senderID, int senderLocalID, float x, float y, float radius,
                               float damageMultiplier, int bulletType);
    void ROVOD_HandleElectrifierZap(const std::string& senderID, int senderLocalID,
                                    engine::Vec3 senderPosition);
    void ROVOD_HandleImpulse(const std::string& senderID, int senderLocalID, float x, float y, float radius,
                             float impulseMultiplier);
    void ROVOD_HitByPlayer(const std::string& playerID, int playerLocalID);
    // Dies as a suicide with a doubled explosion at the next step.
    void ROVOD_Suicide();
    void ROVOD_VanishWithoutExplosion() { m_explosionWhenDies = false; }

    // --- body access; without a rigid body (tests, editor) a velocity of its own is kept
    engine::Vec2 Velocity() const;
    void SetVelocity(engine::Vec2 v);
    engine::Vec3 Position() const;
    void SetPosition(engine::Vec3 p);
    float Rotation() const;
    void SetRotation(float degrees);
    engine::RigidBody* Body() const;

    static scriptRocketShip* FromObject(engine::GameObject* object);

    void onCollisionEnter(const engine::Collision& c) override { contact(c); }
    void onCollisionStay(const engine::Collision& c) override { contact(c); }
    void onTriggerEnter(const engine::Collision& c) override { contact(c); }
    void onTriggerStay(const engine::Collision& c) override { contact(c); }

protected:
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void contact(const engine::Collision& c);
    void recordAttribution(const std::string& senderID, int senderLocalID);
    void sendSpecialEnds(int gunType);
    void runLanding(float deltaTime);
    void runCooling(float deltaTime);
    void runDeath();
    void runWater();
    void runAntiTunnelling();
    bool hasSpecial(int gunType) const { return ROVOD_IsSpecialWeaponActivated(gunType) >= 0; }
    void play(Sound s, float intensity);
    void setLookAlpha(float alpha);

    engine::Vec2 m_ownVelocity;
};
