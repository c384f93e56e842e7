/*
 * Numbers the spawn point types from 0, with TYPES_MAX as their count.
 */
#pragma once
// Spawn point types.

struct SpawnPointTypeIds {
    static constexpr int TYPE_PLAYER = 0;
    static constexpr int TYPE_UFO = 1;
    static constexpr int TYPES_MAX = 2;
};
