#pragma once
// One class for all sixteen kinds of level object (rocks, hazards, devices, enemies); what a
// kind may do comes from the per-type tables below. This holds what the level string and the
// object creation carry; flight, damage and turrets build on it.
#include <array>
#include <string>
#include <string_view>

#include "common/identifiers/physics_object_types.h"
#include "engine/core/component.h"

class scriptEditorPhysicsObject : public engine::Component, public PhysicsObjectTypeIds {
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
    static constexpr TypeTable<bool> ALLOCATE_VIEW_ID = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1};
    static constexpr TypeTable<bool> IS_AVAILABLE = {1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    static constexpr TypeTable<bool> CAN_GRAVITY_AFFECT = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0};
    static constexpr TypeTable<bool> CAN_BE_STATIC = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    static constexpr TypeTable<bool> CAN_BE_NON_STATIC = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1};
    static constexpr TypeTable<bool> CAN_ROTATE = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0};
    static constexpr TypeTable<float> SCALE_MIN = {30, 30, 30, 30, 30, 30, 30, 30,
                                                   30, 90, 30, 30, 60, 30, 30, 30};
    static constexpr TypeTable<float> SCALE_MAX = {200, 200,  200, 200,  200, 200, 200, 100,
                                                   100, 1200, 300, 3600, 100, 30,  30,  30};
    static constexpr TypeTable<float> SCALE_MODIFIER = {1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 3, 3, 1, 1, 1};
    static constexpr TypeTable<float> BASE_HEALTH = {20, -1, 10, 10, 10, 10,   10,   10,
                                                     10, -1, -1, -1, 1,  1000, 1000, 300};
    static constexpr TypeTable<float> BASE_MASS = {2, 2, 1, 1, 1, 1, 0.1f, 1, 1, -1, -1, -1, 1, 4, 4, 4};

    int m_type = TYPE_ROCK_BREAKABLE;
    float m_scale = 1.0f;
    float m_health = 0.0f;
    // Mass for the rigid body; not above 0 means kinematic and weightless.
    float m_mass = 0.0f;
    bool m_useGravity = true;
    bool m_isStatic = false;

    static constexpr int GetMiscBits(bool useGravity, bool isStatic) {
        return (useGravity ? MISC_BITS_USE_GRAVITY : 0) | (isStatic ? MISC_BITS_IS_STATIC : 0);
    }
    int GetMiscBits() const { return GetMiscBits(m_useGravity, m_isStatic); }
    void SetMiscBits(int bits) {
        m_useGravity = (bits & MISC_BITS_USE_GRAVITY) != 0;
        m_isStatic = (bits & MISC_BITS_IS_STATIC) != 0;
    }

    std::string GetTypeString() const;
    // Explosions and impulses reach level objects on the server only (the explosion dispatcher
    // decides); damage, death and splitting follow from them.
    void ROVOD_HandleExplosion(const std::string& senderID, float x, float y, float radius,
                               float damageMultiplier);
    void ROVOD_HandleImpulse(const std::string& senderID, float x, float y, float radius,
                             float impulseMultiplier);
    // Clamps to the type's range, sizes the object, then configures health and mass.
    void SetScale(float s);
    void Configure();
    void SetRotation(float degrees);
    // The angle if the type can rotate, else 0.
    float CheckAngle(float degrees) const;
    // Drops gravity, static or rotation where the type does not allow them (before saving).
    void PrepareForSave();

private:
    // Index into the tables for m_type; out-of-range types (only possible by direct writes)
    // read the first row rather than past the end.
    size_t row() const { return isValidType(m_type) ? static_cast<size_t>(m_type) : 0; }
};
