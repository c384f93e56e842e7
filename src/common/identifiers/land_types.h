/*
 * Numbers the land types from 0 without gaps, so a valid type can be used directly as a table
 * index.
 */
#pragma once
// Terrain land types; each indexes the terrain's per-type tables.

struct LandTypeIds {
    static constexpr int TYPE_NONE = -1;
    static constexpr int TYPE_GRASS = 0;
    static constexpr int TYPE_STONE = 1;
    static constexpr int TYPE_BORDER_STONE = 2;
    static constexpr int TYPE_SAND = 3;
    static constexpr int TYPE_METAL = 4;
    static constexpr int TYPE_REFLECTOR = 5;
    static constexpr int TYPE_WATER = 6;
    static constexpr int TYPE_RUBBER = 7;
    static constexpr int TYPE_COTTON = 8;
    static constexpr int TYPE_LAVA = 9;
    static constexpr int TYPE_BACKGROUND_MASK = 10;
    // Length of the per-type tables.
    static constexpr int TYPES_MAX = 11;

    // Refuses TYPE_NONE and TYPES_MAX itself; TYPE_BACKGROUND_MASK (10) is the last value to pass.
    static constexpr bool isValidType(int type) { return type >= TYPE_GRASS && type < TYPES_MAX; }
};
