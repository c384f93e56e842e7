#pragma once
// What a sphere swept along the depth axis through the playfield finds: in the plane that is a
// circle overlap which counts the inside of terrain. Each hit is read once into what the AI and
// the navigation grid ask about it (its kind, land type, object type, the ship or projectile).
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class scriptRocketShip;
class scriptBullet;
class scriptEditorPhysicsObject;
class scriptLand;

struct ProbeHit {
    enum class Kind { Other, Land, Ship, Bullet, PhysicsObject };
    Kind kind = Kind::Other;
    engine::GameObject* object = nullptr;
    const scriptLand* land = nullptr;
    int landType = -1;
    scriptRocketShip* ship = nullptr;
    const scriptBullet* bullet = nullptr;
    const scriptEditorPhysicsObject* physicsObject = nullptr;

    bool IsWater() const;
    // The ship that fired the projectile, or null (level objects' shots, or the ship is gone).
    const engine::GameObject* BulletOwner() const;
};

class AIProbe {
public:
    // Every object touching the circle, in the order the physics query reports them; `out` is
    // cleared first and reused, so probing allocates nothing once warmed up.
    void Probe(engine::Engine& engine, engine::Vec2 at, float radius, std::vector<ProbeHit>& out);

private:
    std::vector<engine::OverlapHit> m_overlaps;
};
