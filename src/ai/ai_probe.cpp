/*
 * Turns a circle overlap on the physics world into a list of classified hits. Probe runs the query
 * into the reused m_overlaps buffer, finds the game object behind each collider, and lets its tag
 * decide the kind and which component pointer is filled. IsWater and BulletOwner then answer from
 * that stored hit without another query.
 */
#include "ai/ai_probe.h"

#include "common/identifiers/land_types.h"
#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "ships/script_rocket_ship.h"
#include "weapons/script_bullet.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"

bool ProbeHit::IsWater() const {
    return kind == Kind::Land && landType == LandTypeIds::TYPE_WATER;
}

const engine::GameObject* ProbeHit::BulletOwner() const {
    return bullet ? bullet->m_owner.get() : nullptr;
}

void AIProbe::Probe(engine::Engine& engine, engine::Vec2 at, float radius, std::vector<ProbeHit>& out) {
    out.clear();
    engine::PhysicsScene& physics = engine::PhysicsScene::of(engine);
    engine::QueryFilter filter;
    filter.includeTriggers = true;  // water, heal zones and mines are trigger volumes
    physics.world().overlapCircle(at, radius, m_overlaps, filter);
    // Nothing here merges duplicates, so an object with two colliders in the circle can give two
    // hits.
    for (const engine::OverlapHit& overlap : m_overlaps) {
        const engine::Collider* collider = physics.collider(overlap.collider);
        if (!collider)
            continue;
        engine::GameObject* object = &collider->gameObject();
        // A transmitter stands in for its parent: the tag and components below are read from the
        // parent, and only one level is climbed.
        if (object->compareTag(SceneTags::TAG_COLLISION_TRANSMITTER) && object->parent())
            object = object->parent();
        ProbeHit hit;
        hit.object = object;
        const std::string& tag = object->tag();
        if (tag == SceneTags::TAG_LAND) {
            hit.kind = ProbeHit::Kind::Land;
            hit.land = object->getComponent<scriptLand>();
            hit.landType = hit.land ? hit.land->m_type : -1;
        } else if (tag == SceneTags::TAG_PLAYER) {
            hit.kind = ProbeHit::Kind::Ship;
            hit.ship = scriptRocketShip::FromObject(object);
        } else if (tag == SceneTags::TAG_BULLET) {
            hit.kind = ProbeHit::Kind::Bullet;
            hit.bullet = scriptBullet::FromObject(object);
        } else if (tag == SceneTags::TAG_PHYSICS_OBJECT) {
            hit.kind = ProbeHit::Kind::PhysicsObject;
            hit.physicsObject = object->getComponent<scriptEditorPhysicsObject>();
        }
        // An object with none of the four tags is still reported, as Kind::Other with its typed
        // pointers null.
        out.push_back(hit);
    }
}
