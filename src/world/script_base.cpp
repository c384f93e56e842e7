/*
 * Turns contact between a ship and a pad into braking and, after a long enough rest, a landing.
 * Each contact goes through touch, which looks up the ship, asks IsOnLandingSide where it is and
 * runs ROVOD_ShipTouches only for the landing side. The results are written into the ship's own
 * fields, so the pad keeps no record of who is on it. Enabling and disabling keep the shared
 * instance list in step with the live pads.
 */
#include "world/script_base.h"

#include <algorithm>

#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics_scene/collider.h"
#include "screens/scene_names.h"
#include "world/level_ship_view.h"

std::string scriptBase::GetTypeString() const {
    return m_type >= 0 && m_type < TYPES_MAX ? std::string(TYPE_STRINGS[static_cast<size_t>(m_type)])
                                             : std::string();
}

void scriptBase::ChangeType(int direction) {
    // The remainder of a negative number is negative, so TYPES_MAX is added before the second
    // remainder. With two types, stepping by -1 from 0 gives -1, then 1.
    m_type = ((m_type + direction) % TYPES_MAX + TYPES_MAX) % TYPES_MAX;
}

void scriptBase::SetScale(float s) {
    // A NaN scale would make the pad vanish for good; keep the smallest one instead.
    s = s == s ? engine::clamp(s, SCALE_MIN, SCALE_MAX) : SCALE_MIN;
    engine::Vec3 scale = transform().localScale();
    // Only the width follows the scale; height and depth keep their values. A scale of 30 gives an
    // x of 150.
    scale.x = WIDTH_PER_SCALE * s;
    transform().setLocalScale(scale);
    m_scale = s;
    if (auto* collider = gameObject().getComponent<engine::Collider>())
        collider->rebuild();
}

void scriptBase::RemoveBuilding() {
    if (engine::GameObject* building = m_building.get())
        engine().destroyImmediate(building);
    // With the reference emptied, a second call, such as the one from onDestroy, does nothing.
    m_building.reset();
}

void scriptBase::start() {
    m_inEditor = engine().sceneName() == SceneNames::EDITOR;
    // In a match the building is only scenery; the editor keeps its collider for picking.
    if (!m_inEditor)
        if (engine::GameObject* building = m_building.get())
            if (auto* collider = building->getComponent<engine::Collider>())
                engine().destroyImmediate(collider);
}

void scriptBase::onEnable() {
    if (std::find(sm_instances.begin(), sm_instances.end(), this) == sm_instances.end())
        sm_instances.push_back(this);
}

void scriptBase::onDisable() {
    std::erase(sm_instances, this);
}

void scriptBase::touch(const engine::Collision& c) {
    if (m_inEditor || !c.other || !c.other->compareTag(SceneTags::TAG_PLAYER))
        return;
    scriptRocketShip* ship = level_ships::Find(c.other);
    if (!ship)
        return;
    // Braking and clocking a ship stuck under the pad would pin it there: every push away from
    // the pad is braked, and its clock could even "land" it upside down beneath the pad.
    if (IsOnLandingSide(*ship))
        ROVOD_ShipTouches(*ship, engine().clock().fixedDeltaTime);
    else
        ship->m_collidingWithABase = false;
}

scriptBase::PadBox scriptBase::Box() const {
    const engine::Vec3 at = transform().position();
    // Without a polygon collider the box stays a single point at the pad's position.
    PadBox box{at.x, at.x, at.y, at.y};
    if (const auto* pad = gameObject().getComponent<engine::PolygonCollider>()) {
        const engine::Vec3 scale = transform().lossyScale();
        bool first = true;
        for (engine::Vec2 p : pad->outline()) {
            const float x = at.x + p.x * scale.x, y = at.y + p.y * scale.y;
            // The first point replaces the starting values instead of widening them, because the
            // pad's position need not lie inside its outline.
            box.left = first ? x : std::min(box.left, x);
            box.right = first ? x : std::max(box.right, x);
            box.bottom = first ? y : std::min(box.bottom, y);
            box.top = first ? y : std::max(box.top, y);
            first = false;
        }
    }
    return box;
}

bool scriptBase::IsOnLandingSide(const scriptRocketShip& ship) const {
    const PadBox box = Box();
    const float y = ship.Position().y;
    // Zero gravity counts as downward. The ship's position is compared, not its hull, and a
    // position exactly level with the face does not count.
    return ship.m_gravity >= 0.0f ? y > box.top : y < box.bottom;
}

void scriptBase::onCollisionExit(const engine::Collision& c) {
    if (scriptRocketShip* ship = level_ships::Find(c.other))
        ship->m_collidingWithABase = false;
}

void scriptBase::ROVOD_ShipTouches(scriptRocketShip& ship, float dt) {
    ship.m_collidingWithABase = true;
    engine::RigidBody* body = level_ships::Body(ship);
    // A ship without a body reads as motionless, so its landing clock runs.
    const engine::Vec2 v = body ? body->velocity() : engine::Vec2{};
    // Both sides are squared speeds: a threshold of 10 means a speed of about 3.16.
    if (v.sqrMagnitude() < m_landingSpeedThreshold) {
        ship.m_landingTimer += dt;
        if (ship.m_landingTimer >= ship.m_landingTimeLimit) {
            ship.m_landedBase = &gameObject();
            ship.m_landedBaseType = m_type;
            ship.m_landedBaseRefuelSpeed = m_refuelHealthSpeed;
        }
    } else {
        // One step at or above the threshold starts the rest over, so short slow moments do not
        // add up to a landing.
        ship.m_landingTimer = 0.0f;
    }
    // Braking comes after the speed test, so the test sees the speed the ship arrived with. By
    // braking alone, a speed of 10 becomes 8, then 6.4, and drops under the default threshold
    // after six steps.
    if (body)
        body->setVelocity(v * BRAKING);
}
