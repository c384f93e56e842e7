#pragma once
// What each kind of projectile looks like: a small flat mesh (shot, rocket, ball, flame, mine,
// bomb, ring) and, where it helps to follow the shot, a particle trail.
#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

enum class BulletLook {
    None,
    Shot,
    Rocket,
    MiniRocket,
    Seeker,
    Ball,
    Flame,
    ClusterBomb,
    Fragment,
    Mine,
    Impulse,
    Fireball,
    TurretShot,
    TurretRocket
};

namespace BulletLooks {
// Adds the look to a projectile object whose nose points along its local +y.
void Build(engine::Engine& e, engine::GameObject& bullet, BulletLook look);
}  // namespace BulletLooks
