/*
 * Gives each sound effect a fixed position in the clip table, running from 0 without gaps. Names
 * ending in _1, _2 and so on form runs of consecutive identifiers, so a variant is the run's first
 * identifier plus an offset. Inserting or reordering an entry shifts the identifiers after it, so
 * the clip table must change in step and SFX_MAX must stay one past the last.
 */
#pragma once
// Sound effect identifiers: indexes into the sound manager's clip table.

struct SoundEffectIds {
    // Lies outside the table, so isValid refuses it; it must not be used as an index.
    static constexpr int SFX_NONE = -1;
    static constexpr int SFX_HEAL = 0;
    static constexpr int SFX_FIRE_BIG_ROCKET = 1;
    static constexpr int SFX_FIRE_CLUSTER_BOMB = 2;
    // Three consecutive variants: SFX_FIRE_ELECTRIFIER_1 plus 0..2 gives 3, 4 or 5.
    static constexpr int SFX_FIRE_ELECTRIFIER_1 = 3;
    static constexpr int SFX_FIRE_ELECTRIFIER_2 = 4;
    static constexpr int SFX_FIRE_ELECTRIFIER_3 = 5;
    static constexpr int SFX_FIRE_FLAMER = 6;
    static constexpr int SFX_FIRE_IMPULSE_GUN = 7;
    static constexpr int SFX_FIRE_MACHINE_GUN = 8;
    static constexpr int SFX_FIRE_MEGATHRUST = 9;
    static constexpr int SFX_FIRE_MINI_ROCKET = 10;
    // This run has five entries, 11..15, where the other numbered runs have three; an offset of 5
    // would already name SFX_EXPLOSION_BIG_1.
    static constexpr int SFX_COLLISION_1 = 11;
    static constexpr int SFX_COLLISION_2 = 12;
    static constexpr int SFX_COLLISION_3 = 13;
    static constexpr int SFX_COLLISION_4 = 14;
    static constexpr int SFX_COLLISION_5 = 15;
    static constexpr int SFX_EXPLOSION_BIG_1 = 16;
    static constexpr int SFX_EXPLOSION_BIG_2 = 17;
    static constexpr int SFX_EXPLOSION_BIG_3 = 18;
    static constexpr int SFX_EXPLOSION_MEDIUM_1 = 19;
    static constexpr int SFX_EXPLOSION_MEDIUM_2 = 20;
    static constexpr int SFX_EXPLOSION_MEDIUM_3 = 21;
    static constexpr int SFX_EXPLOSION_SMALL_1 = 22;
    static constexpr int SFX_EXPLOSION_SMALL_2 = 23;
    static constexpr int SFX_EXPLOSION_SMALL_3 = 24;
    static constexpr int SFX_FIRE_SEEKER_MISSILE = 25;
    static constexpr int SFX_WARP_START = 26;
    static constexpr int SFX_WARP_END = 27;
    static constexpr int SFX_CAMOUFLAGE_START = 28;
    static constexpr int SFX_CAMOUFLAGE_END = 29;
    static constexpr int SFX_IMPULSE_EXPLOSION_1 = 30;
    static constexpr int SFX_IMPULSE_EXPLOSION_2 = 31;
    static constexpr int SFX_IMPULSE_EXPLOSION_3 = 32;
    static constexpr int SFX_FIRE_MINE = 33;
    static constexpr int SFX_FIRE_RUBBER_BALL = 34;
    static constexpr int SFX_WEAPON_FAIL = 35;
    static constexpr int SFX_THRUST = 36;
    static constexpr int SFX_DOCK = 37;
    static constexpr int SFX_THRUST_NO_FUEL = 38;
    static constexpr int SFX_MACHINE_GUN_HIT_1 = 39;
    static constexpr int SFX_MACHINE_GUN_HIT_2 = 40;
    static constexpr int SFX_MACHINE_GUN_HIT_3 = 41;
    static constexpr int SFX_BALLOON_POP_1 = 42;
    static constexpr int SFX_BALLOON_POP_2 = 43;
    static constexpr int SFX_BALLOON_POP_3 = 44;
    static constexpr int SFX_WATER_SPLASH_1 = 45;
    static constexpr int SFX_WATER_SPLASH_2 = 46;
    static constexpr int SFX_WATER_SPLASH_3 = 47;
    static constexpr int SFX_BOING_1 = 48;
    static constexpr int SFX_BOING_2 = 49;
    static constexpr int SFX_BOING_3 = 50;
    static constexpr int SFX_WARNING_HEALTH_LOW = 51;
    static constexpr int SFX_WARNING_FUEL_LOW = 52;
    static constexpr int SFX_FIRE_TURRET_GUN = 53;
    static constexpr int SFX_RICOCHET_1 = 54;
    static constexpr int SFX_RICOCHET_2 = 55;
    static constexpr int SFX_RICOCHET_3 = 56;
    // Length of the clip table.
    static constexpr int SFX_MAX = 57;

    // The lower bound is the first entry, SFX_HEAL, so the range follows the table: 0 and 56 pass,
    // -1 and 57 do not.
    static constexpr bool isValid(int id) { return id >= SFX_HEAL && id < SFX_MAX; }
};
