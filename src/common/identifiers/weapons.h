#pragma once
// Weapon identifiers. The match controller inherits them, so code reads
// scriptGameController::GUN_WARP. Guns 0..13 index the weapon tables; 90..94 name damage
// sources that are not guns (for kill attribution).

struct GunIds {
    static constexpr int GUN_NONE = -1;
    static constexpr int GUN_MACHINE_GUN = 0;
    static constexpr int GUN_BIG_ROCKET = 1;
    static constexpr int GUN_RUBBER_BALL = 2;
    static constexpr int GUN_FLAMER = 3;
    static constexpr int GUN_MINI_ROCKETS = 4;
    static constexpr int GUN_CLUSTER_BOMB = 5;
    static constexpr int GUN_SEEKER_MISSILE = 6;
    static constexpr int GUN_MINES = 7;
    static constexpr int GUN_ELECTRIFIER = 8;
    static constexpr int GUN_IMPULSE = 9;
    static constexpr int GUN_WARP = 10;
    static constexpr int GUN_MEGATHRUST = 11;
    static constexpr int GUN_CAMOUFLAGE = 12;
    static constexpr int GUN_HEAL = 13;
    static constexpr int GUNS_MAX = 14;

    static constexpr int GUN_ROCKET_SHIP_SUICIDE = 90;
    static constexpr int GUN_CLUSTER_BOMB_FRAGMENT = 91;
    static constexpr int GUN_FIREBALL = 92;
    static constexpr int GUN_TURRET_GUN = 93;
    static constexpr int GUN_TURRET_ROCKET = 94;

    // A gun a ship can carry (a valid index into the per-gun tables).
    static constexpr bool isGun(int gun) { return gun >= GUN_MACHINE_GUN && gun < GUNS_MAX; }
    // Warp, megathrust, camouflage and heal: timed states instead of projectiles.
    static constexpr bool isSpecialWeapon(int gun) { return gun >= GUN_WARP && gun <= GUN_HEAL; }
};
