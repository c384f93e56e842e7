#pragma once
// The match controller's outgoing calls that ships, projectiles and level objects need: the
// replicated creation of an object and the explosion report. The controller offers this as an
// engine service while it lives; with none the game is local and objects are made directly.
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

// One replicated creation: the same values reach every device.
struct NetworkedCreation {
    int objectType = 0;  // scriptNetworkID::TYPE_PHYSICS_OBJECT, TYPE_ROCKETSHIP or TYPE_BULLET
    int subType = 0;
    engine::Vec3 position;
    float scale = 1.0f;
    float rotation = 0.0f;  // degrees about z
    engine::Vec3 velocity;
    int miscBits = 0;
    // Give the object its own network view (level objects: from the type's table).
    bool allocateViewID = true;
    // The owner: empty means this device. Level objects and their shots belong to no player.
    std::string playerID;
    int localID = -100;
};

class MatchCalls {
public:
    enum class Role { None, Server, Client, Playback };

    virtual ~MatchCalls() = default;
    // None: no network game; Server: this device decides level objects; Client: it makes none.
    // Playback: a recorded match is shown; the level's objects are made here but decide nothing
    // (what they did is in the recording).
    virtual Role role() const = 0;
    // Sends the creation to every other device and returns this device's own copy (or null
    // when none could be made).
    virtual engine::GameObject* SendCreateObject(const NetworkedCreation& creation) = 0;
    // Reports an explosion of one of this device's ships or projectiles to every device (this
    // one included).
    virtual void SendExplosion(int localOwnerIndex, float x, float y, float radius, bool destroyLand,
                               int bulletType) = 0;
    // The text form of this device's network player identifier.
    virtual std::string MyPlayerID() const = 0;

    // Whether this device decides what level objects do (damage, death, fire).
    static bool DecidesLevelObjects(const MatchCalls* calls) {
        return !calls || (calls->role() != Role::Client && calls->role() != Role::Playback);
    }
};
