#pragma once
// Base types: a base blocks firing while landed and offers gun and ship choices; a repair
// shop only refuels and repairs.

struct BaseTypeIds {
    static constexpr int TYPE_NONE = -1;
    static constexpr int TYPE_BASE = 0;
    static constexpr int TYPE_REPAIR_SHOP = 1;
    static constexpr int TYPES_MAX = 2;
};
