/*
 * Turns a constant table of projectile settings into object factories that the engine can call by
 * name. Register hands over one factory per row; when a factory runs, build creates the object,
 * adds its physics body, round collider, network view and behaviour script, copies the row's rules
 * into the script and attaches the look. The lookups go from a gun id to its row or template name,
 * so the same table serves both spawning and queries. A new projectile needs a row with a unique
 * gun id and name.
 */
#include "weapons/bullet_templates.h"

#include <array>
#include <string>

#include "common/identifiers/scene_tags.h"
#include "common/identifiers/weapons.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/network_view.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "weapons/script_bullet.h"

namespace {

using G = GunIds;
using T = BulletTypeIds;
using L = BulletLook;

// gun, template, type, life s, blast radius, cuts land, dies on contact, ignores own shots,
// makes other shots explode, top speed, collider radius, mass, gravity, fixed, bounciness, look.
// Guns that fire nothing (the electrifier zaps at once, the specials are states) have no row.
constexpr std::array<BulletTemplateRow, 14> kRows = {{
    {G::GUN_MACHINE_GUN, "Bullet Machine Gun", T::TYPE_MACHINE_GUN, 1.6f, 18, false, true, true, false, 1000,
     4, 0.05f, false, false, 0.0f, L::Shot},
    {G::GUN_BIG_ROCKET, "Bullet Big Rocket", T::TYPE_BIG_ROCKET, 5.0f, 90, true, true, true, true, 750, 8,
     0.4f, false, false, 0.0f, L::Rocket},
    {G::GUN_RUBBER_BALL, "Bullet Rubber Ball", T::TYPE_RUBBER_BALL, 7.0f, 12, false, false, true, true, 750,
     14, 0.5f, true, false, 0.9f, L::Ball},
    {G::GUN_FLAMER, "Bullet Flamer", T::TYPE_FLAMER, 0.9f, 22, false, true, true, false, 550, 10, 0.02f,
     false, false, 0.0f, L::Flame},
    {G::GUN_MINI_ROCKETS, "Bullet Mini Rocket", T::TYPE_MINI_ROCKETS, 3.0f, 40, true, true, true, true, 850,
     5, 0.15f, false, false, 0.0f, L::MiniRocket},
    {G::GUN_CLUSTER_BOMB, "Bullet Cluster Bomb", T::TYPE_CLUSTER_BOMB, 3.5f, 60, true, true, true, true, 650,
     13, 0.6f, true, false, 0.0f, L::ClusterBomb},
    {G::GUN_SEEKER_MISSILE, "Bullet Seeker Missile", T::TYPE_SEEKER_MISSILE, 7.0f, 50, true, true, true, true,
     520, 7, 0.3f, false, false, 0.0f, L::Seeker},
    {G::GUN_MINES, "Bullet Mine", T::TYPE_MINE, 60.0f, 80, true, true, true, true, 400, 12, 1.0f, false, true,
     0.0f, L::Mine},
    {G::GUN_IMPULSE, "Bullet Impulse", T::TYPE_IMPULSE, 2.5f, 220, false, true, true, true, 650, 14, 0.2f,
     false, false, 0.0f, L::Impulse},
    {G::GUN_MEGATHRUST, "Bullet Megathrust", T::TYPE_MEGATHRUST, 0.1f, 130, true, false, true, false, 400, 1,
     1.0f, false, true, 0.0f, L::None},
    {G::GUN_CLUSTER_BOMB_FRAGMENT, "Bullet Cluster Bomb Fragment", T::TYPE_CLUSTER_BOMB_FRAGMENT, 1.4f, 38,
     true, true, true, true, 750, 5, 0.1f, true, false, 0.0f, L::Fragment},
    {G::GUN_FIREBALL, "Bullet Fireball", T::TYPE_FIREBALL, 8.0f, 55, true, true, false, true, 450, 16, 0.5f,
     true, false, 0.0f, L::Fireball},
    {G::GUN_TURRET_GUN, "Bullet Turret Gun", T::TYPE_TURRET_GUN, 3.0f, 22, false, true, true, true, 850, 5,
     0.05f, false, false, 0.0f, L::TurretShot},
    {G::GUN_TURRET_ROCKET, "Bullet Turret Rocket", T::TYPE_TURRET_ROCKET, 5.0f, 55, true, true, true, true,
     600, 7, 0.3f, false, false, 0.0f, L::TurretRocket},
}};

// Makes a fresh object on each call and reads the row without changing it, so objects built from
// one row start out with the same settings.
engine::GameObject& build(engine::Engine& e, const BulletTemplateRow& row) {
    engine::GameObject& object = e.createObject(row.name);
    object.setTag(std::string(SceneTags::TAG_BULLET));
    object.setLayer(BulletTemplates::LAYER_BULLET);

    engine::BodyDef body;
    // Kinematic rows, the mine and the megathrust blast, are not moved by forces or gravity, so
    // their mass has no effect on their motion. The other rows are dynamic and respond to both
    // where useGravity is set.
    body.type = row.kinematic ? engine::BodyType::Kinematic : engine::BodyType::Dynamic;
    body.mass = row.mass;
    body.useGravity = row.useGravity;
    body.fixedRotation = true;  // the projectile's own rules turn it
    // A sleeping body is left out of the simulation until something wakes it. Keeping projectiles
    // awake means that even one which has come to rest is still stepped.
    body.allowSleep = false;
    object.addComponent<engine::RigidBody>(body);

    engine::CircleDef circle;
    // The collider definition has a layer of its own, set here to the same value as the object's;
    // change both together.
    circle.layer = BulletTemplates::LAYER_BULLET;
    circle.radius = row.colliderRadius;
    circle.material.friction = 0.1f;
    circle.material.bounciness = row.bounciness;
    object.addComponent<engine::SphereCollider>(circle);
    object.addComponent<engine::NetworkView>();

    auto& bullet = object.addComponent<scriptBullet>();
    bullet.m_type = row.type;
    bullet.m_lifeTimeS = row.lifeTimeS;
    bullet.m_explosionRadius = row.explosionRadius;
    bullet.m_destroyLand = row.destroyLand;
    bullet.m_explodesOnCollision = row.explodesOnCollision;
    bullet.m_ignoreCollisionWithMyOwnBullets = row.ignoreOwnBullets;
    bullet.m_makeOtherBulletsExplode = row.makeOtherBulletsExplode;
    bullet.m_maxSpeed = row.maxSpeed;
    // The running limit starts equal to the row's top speed, so both fields have to be set from
    // the same value here.
    bullet.m_runningMaxSpeed = row.maxSpeed;
    BulletLooks::Build(e, object, row.look);
    return object;
}

}  // namespace

// Scans the table in order and returns the first match, or null for a gun without a row, so
// callers must test the result. The pointer refers to the constant table and stays valid for the
// whole run.
const BulletTemplateRow* BulletTemplates::ForGun(int gun) {
    for (const BulletTemplateRow& row : kRows)
        if (row.gun == gun)
            return &row;
    return nullptr;
}

// An empty view means that the gun has no template.
std::string_view BulletTemplates::TemplateName(int gun) {
    const BulletTemplateRow* row = ForGun(gun);
    return row ? std::string_view(row->name) : std::string_view();
}

void BulletTemplates::Register(engine::Engine& e) {
    // The factories hold a reference to their row and may run long after this loop has ended. That
    // works because the rows live in a namespace-scope constant; a table local to this function
    // would leave the references dangling.
    for (const BulletTemplateRow& row : kRows)
        e.registerTemplate(row.name, [&row](engine::Engine& engine) -> engine::GameObject& {
            return build(engine, row);
        });
}
