#pragma once
// Builds a ship object: rigid body held to the plane, round collider on the ship layer, the
// "Player" tag, the ship component typed and initialised, and its look.
#include <string>

#include "engine/core/math.h"

namespace engine {
class Engine;
}
class scriptRocketShip;

struct RocketShipSetup {
    int type = 1;
    engine::Vec3 position;
    std::string ownerID;
    int localPlayerIndex = -1;
    engine::Color color{1, 1, 1, 1};
    bool isMine = true;
    float gravity = 0.0f;
};

scriptRocketShip& CreateRocketShipObject(engine::Engine& e, const RocketShipSetup& setup);
