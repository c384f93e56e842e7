#pragma once
// Level object types and the misc bits that travel with a level object in the level string
// and in the replicated creation call.

struct PhysicsObjectTypeIds {
    static constexpr int TYPE_ROCK_BREAKABLE = 0;
    static constexpr int TYPE_ROCK_UNBREAKABLE = 1;
    static constexpr int TYPE_CACTUS = 2;
    static constexpr int TYPE_MUSHROOM = 3;
    static constexpr int TYPE_VASE = 4;
    static constexpr int TYPE_ALIEN = 5;
    static constexpr int TYPE_BALLOON = 6;
    static constexpr int TYPE_EXPLODING_BARREL = 7;
    static constexpr int TYPE_GAS_TANK = 8;
    static constexpr int TYPE_STAR = 9;
    static constexpr int TYPE_FIREBALL_EMITTER = 10;
    static constexpr int TYPE_GRAVITY_FIELD = 11;
    static constexpr int TYPE_MINE = 12;
    static constexpr int TYPE_TURRET_GUN = 13;
    static constexpr int TYPE_TURRET_ROCKET = 14;
    static constexpr int TYPE_UFO = 15;
    // Length of the per-type tables.
    static constexpr int TYPES_MAX = 16;

    static constexpr int MISC_BITS_USE_GRAVITY = 1;
    static constexpr int MISC_BITS_IS_STATIC = 2;

    static constexpr bool isValidType(int type) { return type >= TYPE_ROCK_BREAKABLE && type < TYPES_MAX; }
};
