// scriptMisc helpers that work on scene objects and the physics scene.
#include <vector>

#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/collision.h"
#include "engine/physics_scene/physics_scene.h"

namespace {

// Walks up the parent chain, starting with the object itself, so a collider on any nested part
// counts as belonging to top. A null object gives false.
bool isSelfOrBelow(const engine::GameObject* object, const engine::GameObject& top) {
    for (; object; object = object->parent())
        if (object == &top)
            return true;
    return false;
}

// Line-of-sight probes run for every AI pilot each physics step: reuse one result buffer.
std::vector<engine::OverlapHit>& probeHits() {
    // Each thread gets its own buffer. The hits a caller sees are good only until the next probe
    // on the same thread, so they must not be kept.
    thread_local std::vector<engine::OverlapHit> hits;
    return hits;
}

// Radius and step belong together: circles of radius 80 with centres 100 apart overlap, and
// halfway between two centres they still reach about 62 units to each side. A step above 160 would
// leave gaps on the line.
constexpr float kSightProbeRadius = 80.0f;
constexpr float kSightProbeStep = 100.0f;

}  // namespace

// Compares squared lengths to avoid a root, so visionSqr must be the squared range. distance3D is
// filled in even when the answer is false, and its z is 0 because depth plays no part in sight.
bool scriptMisc::ROVOD_CanASeeB(const engine::Transform& tA, const engine::Transform& tB, float visionSqr,
                                engine::Vec3& distance3D) {
    const engine::Vec3 a = tA.position();
    const engine::Vec3 b = tB.position();
    distance3D = {b.x - a.x, b.y - a.y, 0.0f};
    return distance3D.sqrMagnitude() <= visionSqr;
}

// Probes circles along the line from A towards B and stops at the first blocker. The probe radius
// is taken off the distance first: 350 units apart leaves d = 270, so the centres lie at 100 and
// 200. At 180 units or less no probe is made and B counts as seen, which also keeps a zero-length
// direction out of the normalising below.
bool scriptMisc::ROVOD_CanASeeBAccurate(const engine::Transform& tA, const engine::Transform& tB) {
    const engine::Vec2 a = tA.position().xy();
    const engine::Vec2 toB = tB.position().xy() - a;
    const float d = toB.magnitude() - kSightProbeRadius;
    if (d <= kSightProbeStep)
        return true;
    const engine::Vec2 direction = toB.normalized();

    engine::PhysicsScene& physics = engine::PhysicsScene::of(tA.gameObject().engine());
    engine::QueryFilter filter;
    filter.includeTriggers = true;  // triggers block the view, except water
    std::vector<engine::OverlapHit>& hits = probeHits();
    for (float k = kSightProbeStep; k < d; k += kSightProbeStep) {
        physics.world().overlapCircle(a + direction * k, kSightProbeRadius, hits, filter);
        for (const engine::OverlapHit& hit : hits) {
            const engine::Collider* collider = physics.collider(hit.collider);
            if (!collider)
                continue;
            const engine::GameObject& object = collider->gameObject();
            // The circles can touch the colliders of A and B themselves, which must not block
            // their own line of sight.
            if (isSelfOrBelow(&object, tA.gameObject()) || isSelfOrBelow(&object, tB.gameObject()))
                continue;
            // Both conditions are needed: a solid collider with the land tag is ground and blocks
            // the view, while a trigger with that tag is water.
            const bool water = object.compareTag(SceneTags::TAG_LAND) && collider->isTrigger();
            if (!water)
                return false;
        }
    }
    return true;
}

engine::Vec3 scriptMisc::GetCollisionNormal(const engine::Collision& collision) {
    if (collision.pointCount <= 0)
        return {};
    return engine::Vec3(collision.normal);
}

// Depth first, testing the root before its children, so a deep match under an earlier child wins
// over a direct child further on.
engine::GameObject* scriptMisc::FindChildRecursive(engine::GameObject* root, std::string_view name,
                                                   bool includeInactive) {
    if (!root || root->isDestroyed())
        return nullptr;
    // Giving up the whole branch is right here, because nothing below an inactive object is active
    // in the hierarchy.
    if (!includeInactive && !root->activeInHierarchy())
        return nullptr;
    if (root->name() == name)
        return root;
    for (engine::GameObject* child : root->children())
        if (engine::GameObject* found = FindChildRecursive(child, name, includeInactive))
            return found;
    return nullptr;
}

void scriptMisc::SetEnabled(engine::GameObject* object, bool flag) {
    if (object)
        object->setActive(flag);
}

void scriptMisc::SetEnabled(engine::Engine& engine, std::string_view name, bool flag) {
    if (engine::GameObject* object = engine.find(name, true))
        object->setActive(flag);
}

// Parks an inactive object 10000 units up and brings it back once active, so it has to be called
// after the active state changes. The threshold of 1000 makes repeated calls harmless: an inactive
// object at y = 50 goes to 10050 and stays there, and when active it returns to 50. This relies on
// normal positions staying below 1000.
void scriptMisc::SetVisibility(engine::Transform& t) {
    engine::Vec3 p = t.localPosition();
    const bool active = t.gameObject().activeInHierarchy();
    if (active && p.y > 1000.0f) {
        p.y -= 10000.0f;
        t.setLocalPosition(p);
    } else if (!active && p.y < 1000.0f) {
        p.y += 10000.0f;
        t.setLocalPosition(p);
    }
}
