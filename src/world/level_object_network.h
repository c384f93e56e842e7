#pragma once
// What the level object factory needs from a running network game. The network layer offers
// an implementation as an engine service; with none the game is local and objects are made
// directly.
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

// A physics object for the replicated creation: the same values reach every device.
struct PhysicsObjectCreation {
    int objectKind = 0;  // physics object
    int subType = 0;
    engine::Vec3 position;
    float scale = 1.0f;
    float rotation = 0.0f;
    engine::Vec3 velocity;
    int miscBits = 0;
    // Give the object its own network view (from the type's table).
    bool allocateViewId = false;
    // Level objects belong to no player.
    int localId = -100;
};

class LevelObjectNetwork {
public:
    enum class Role { None, Server, Client };

    virtual ~LevelObjectNetwork() = default;
    virtual Role role() const = 0;
    // On the server: sends the creation to every device and returns the server's own copy
    // (or null when it could not be made).
    virtual engine::GameObject* createPhysicsObject(const PhysicsObjectCreation& creation) = 0;
};
