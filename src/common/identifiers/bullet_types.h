#pragma once
// Projectile types. 0..13 are the guns' own projectiles and share their numbers with the gun
// identifiers, so a gun's number is its projectile's type. An explosion names its cause by
// one of these.

struct BulletTypeIds {
    static constexpr int TYPE_NONE = -1;
    static constexpr int TYPE_MACHINE_GUN = 0;
    static constexpr int TYPE_BIG_ROCKET = 1;
    static constexpr int TYPE_RUBBER_BALL = 2;
    static constexpr int TYPE_FLAMER = 3;
    static constexpr int TYPE_MINI_ROCKETS = 4;
    static constexpr int TYPE_CLUSTER_BOMB = 5;
    static constexpr int TYPE_SEEKER_MISSILE = 6;
    static constexpr int TYPE_MINE = 7;
    static constexpr int TYPE_ELECTRIFIER = 8;
    static constexpr int TYPE_IMPULSE = 9;
    static constexpr int TYPE_WARP = 10;
    static constexpr int TYPE_MEGATHRUST = 11;
    static constexpr int TYPE_CAMOUFLAGE = 12;
    static constexpr int TYPE_HEAL = 13;
    static constexpr int TYPE_CLUSTER_BOMB_FRAGMENT = 14;
    static constexpr int TYPE_ROCKETSHIP_DEATH = 15;
    static constexpr int TYPE_ROCKETSHIP_SUICIDE = 16;
    static constexpr int TYPE_FIREBALL = 17;
    static constexpr int TYPE_EXPLODING_BARREL = 18;
    static constexpr int TYPE_GAS_TANK = 19;
    static constexpr int TYPE_TURRET_GUN = 20;
    static constexpr int TYPE_TURRET_ROCKET = 21;
    // Length of the per-type tables.
    static constexpr int TYPES_MAX = 22;

    static constexpr bool isValidType(int type) { return type >= 0 && type < TYPES_MAX; }
};
