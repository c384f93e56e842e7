#pragma once
// The per-type projectile tables the explosion dispatcher and the ships read, indexed by
// projectile type (see BulletTypeIds). Types outside the tables read as "none" through the
// lookups, so a bad type from the network never indexes past them.
#include <array>

#include "common/identifiers/bullet_types.h"

struct BulletTables : BulletTypeIds {
    static constexpr std::array<bool, TYPES_MAX> GENERATE_IMPULSE = {
        false, true,  false, false, true, true, true, true, false, true, false,
        true,  false, false, true,  true, true, true, true, true,  true, true};
    static constexpr std::array<float, TYPES_MAX> BULLET_DAMAGE_MULTIPLIER = {
        0.3f, 0.5f, 0.0f, 0.3f, 0.4f, 0.5f, 0.3f, 0.5f, 0.5f, 0.0f, 0.0f,
        1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 2.0f, 0.5f, 0.5f, 0.0f, 0.3f, 0.3f};
    static constexpr std::array<bool, TYPES_MAX> AUDIBLE_EXPLOSION = {
        true, true,  false, false, true, true, true, true, true, true, false,
        true, false, false, true,  true, true, true, true, true, true, true};
    static constexpr float SEEKER_MISSILE_VISION = 2500.0f;
    static constexpr float ELECTRIFIER_RANGE = 500.0f;

    // An explosion without a projectile type (-1) counts in full.
    static constexpr float DamageMultiplier(int type) {
        return isValidType(type) ? BULLET_DAMAGE_MULTIPLIER[static_cast<size_t>(type)] : 1.0f;
    }
    // An explosion without a projectile type never pushes.
    static constexpr bool GeneratesImpulse(int type) {
        return isValidType(type) && GENERATE_IMPULSE[static_cast<size_t>(type)];
    }
    static constexpr bool Audible(int type) {
        return !isValidType(type) || AUDIBLE_EXPLOSION[static_cast<size_t>(type)];
    }
    // Impulse charges and gas tanks only push.
    static constexpr bool IsImpulseOnly(int type) { return type == TYPE_IMPULSE || type == TYPE_GAS_TANK; }
};
