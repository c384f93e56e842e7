#pragma once
// Ship types; each indexes the ship's per-type tables.

struct RocketShipTypeIds {
    static constexpr int TYPE_A = 0;
    static constexpr int TYPE_B = 1;
    static constexpr int TYPE_C = 2;
    static constexpr int TYPE_D = 3;
    static constexpr int TYPES_MAX = 4;

    static constexpr bool isValidType(int type) { return type >= TYPE_A && type < TYPES_MAX; }
};
