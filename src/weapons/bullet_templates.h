#pragma once
// The projectile templates of the guns: one engine template per gun that fires something,
// each carrying its projectile type, flight values and look.
#include <string_view>

#include "weapons/bullet_looks.h"

namespace engine {
class Engine;
}

struct BulletTemplateRow {
    int gun;
    const char* name;
    int type;
    float lifeTimeS;
    float explosionRadius;
    bool destroyLand;
    bool explodesOnCollision;
    bool ignoreOwnBullets;
    bool makeOtherBulletsExplode;
    float maxSpeed;
    float colliderRadius;
    float mass;
    bool useGravity;
    bool kinematic;  // stays where it is put (mines)
    float bounciness;
    BulletLook look;
};

namespace BulletTemplates {
// Physics layer of every projectile.
inline constexpr int LAYER_BULLET = 12;
// The row of a gun's projectile; null for guns that create none (electrifier, specials).
const BulletTemplateRow* ForGun(int gun);
// The engine template name of a gun's projectile; empty when it has none.
std::string_view TemplateName(int gun);
// Registers every projectile template (again is harmless).
void Register(engine::Engine& e);
}  // namespace BulletTemplates
