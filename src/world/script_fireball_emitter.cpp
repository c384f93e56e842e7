/*
 * Counts physics steps and asks the match to create a fireball each time the delay has run out.
 * Counting happens outside the editor scene and on the deciding device alone, so the other
 * devices' timers stand still.
 */
#include "world/script_fireball_emitter.h"

#include <cmath>

#include "common/identifiers/weapons.h"
#include "common/match_calls.h"
#include "common/script_network_id.h"
#include "engine/core/engine.h"
#include "screens/scene_names.h"
#include "world/script_editor_physics_object.h"

namespace {
// Degrees per radian: an emitter of scale 100 throws at about 573 units per second.
constexpr float kSpeedPerScale = 57.295776f * 0.1f;
}  // namespace

void scriptFireballEmitter::start() {
    // A random head start keeps emitters with the same delay from firing together.
    m_emitTimer = engine().random().range(0.0f, m_emitDelay);
}

void scriptFireballEmitter::fixedUpdate() {
    if (engine().sceneName() == SceneNames::EDITOR)
        return;
    ROVOD_Run(engine().clock().fixedDeltaTime);
}

void scriptFireballEmitter::ROVOD_Run(float dt) {
    MatchCalls* calls = engine().service<MatchCalls>();
    if (!calls || !MatchCalls::DecidesLevelObjects(calls))
        return;
    m_emitTimer += dt;
    if (m_emitTimer <= m_emitDelay)
        return;
    // Subtracting keeps the overshoot: 5.01 with a delay of 5 leaves 0.01, so the rhythm does not
    // drift.
    m_emitTimer -= m_emitDelay;
    // Rotation 0 becomes 90 degrees, which is the direction (0, 1).
    const float a = transform().rotation() + 90.0f;
    const float r = a * engine::kDegToRad;
    const engine::Vec3 direction{std::cos(r), std::sin(r), 0.0f};
    NetworkedCreation shot;
    shot.objectType = scriptNetworkID::TYPE_BULLET;
    shot.subType = GunIds::GUN_FIREBALL;
    shot.position = transform().position();
    shot.position.z = 0.0f;
    shot.rotation = a;
    shot.velocity = direction * (kSpeedPerScale * transform().lossyScale().z);
    shot.allocateViewID = true;
    shot.localID = scriptEditorPhysicsObject::LOCAL_INDEX;
    calls->SendCreateObject(shot);
}
