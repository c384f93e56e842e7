#pragma once
// Kinds of object made by the replicated creation call.

struct NetworkIdKinds {
    static constexpr int TYPE_PHYSICS_OBJECT = 0;
    static constexpr int TYPE_ROCKETSHIP = 1;
    static constexpr int TYPE_BULLET = 2;
};
