// A level object's life in a match: start, the physics step, contacts, death, splitting and
// the U.F.O.'s replacement.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/land_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/identifiers/spawn_point_types.h"
#include "common/match_calls.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "common/speed_limit.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "presentation/script_sfx_manager.h"
#include "screens/scene_names.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"
#include "world/script_mesh_explosion.h"
#include "world/script_spawn_point.h"

namespace {

// Impulse charges push mines away instead of setting them off. Projectiles are named after
// their template, and the world may not reach into the projectile code to ask its type.
constexpr std::string_view kImpulseChargeName = "Bullet Impulse";
// Degrees per second; fixedUpdate picks the sign from m_staticRandom, so mines do not all turn the
// same way.
constexpr float kMineSpinDegreesPerS = 100.0f;
// The lift is 1.1 times the weight the body has under the world's gravity, a tenth more than is
// needed to hold it up.
constexpr float kBalloonLift = 1.1f;
constexpr float kEffectDepth = -200.0f;
constexpr float kEffectParticleScale = 1.55f;
constexpr float kEffectLifetimeS = 5.0f;

// Land without a scriptLand component counts as not water. The tag is tested first, so the
// component lookup is made for land objects alone.
bool isWater(const engine::GameObject& object) {
    if (!object.compareTag(SceneTags::TAG_LAND))
        return false;
    const scriptLand* land = object.getComponent<scriptLand>();
    return land && land->m_type == LandTypeIds::TYPE_WATER;
}

// The bullet type sent along with the death explosion. Types other than gas tanks and mines all
// explode as a barrel does.
int deathBulletType(int type) {
    if (type == PhysicsObjectTypeIds::TYPE_GAS_TANK)
        return BulletTypeIds::TYPE_GAS_TANK;
    if (type == PhysicsObjectTypeIds::TYPE_MINE)
        return BulletTypeIds::TYPE_MINE;
    return BulletTypeIds::TYPE_EXPLODING_BARREL;
}

// Copies every mesh renderer at or below `from` onto `to`, keeping the children's placement.
void copyLook(engine::Engine& e, const engine::GameObject& from, engine::GameObject& to) {
    if (const auto* renderer = from.getComponent<engine::MeshRenderer>()) {
        auto& copy = to.addComponent<engine::MeshRenderer>();
        copy.setMesh(renderer->mesh());
        copy.materials() = renderer->materials();
    }
    for (const engine::GameObject* child : from.children()) {
        // An inactive child is left out together with everything below it, so hidden parts do not
        // appear in the copy.
        if (!child->activeSelf())
            continue;
        engine::GameObject& c = e.createObject(child->name(), &to);
        c.transform().setLocalPosition(child->transform().localPosition());
        c.transform().setLocalRotation(child->transform().localRotation());
        c.transform().setLocalScale(child->transform().localScale());
        copyLook(e, *child, c);
    }
}

}  // namespace

void scriptEditorPhysicsObject::awake() {
    // The deciding device tells every other one that the object ends, just before removing it.
    registerRpc("RPCDie", [this](const engine::NetArgs&, const engine::RpcInfo& info) {
        // Only the server's word ends an object here. The handler runs Die() and leaves removing
        // the object itself to the sender's network destroy.
        if (info.sender != engine::kServerPlayer)
            return scriptMisc::DebugLog("scriptEditorPhysicsObject: RPCDie not from the server dropped");
        Die();
    });
}

void scriptEditorPhysicsObject::start() {
    m_inEditor = engine().sceneName() == SceneNames::EDITOR;
    Configure();
    engine::Random& random = engine().random();
    if (!m_inEditor) {
        if (m_randomRotationAtStart)
            SetRotation(random.range(0.0f, 360.0f));
        if (m_randomRotationAtStartAroundZ)
            SetRotation(random.range(0.0f, 360.0f));
        // The freeze is set on the physics world's own body, so it is skipped while the component
        // has no body there yet.
        if (m_isStatic)
            if (engine::RigidBody* body = Body(); body && body->hasBody())
                engine::PhysicsScene::of(engine()).world().setFreezePosition(body->id(), true, true);
        ignoreOwnColliders();
    } else if (engine::RigidBody* body = Body()) {
        // Objects being edited stay where they are put.
        body->setKinematic(true);
        body->setVelocity({});
    }
    // Only whether this number is odd or even matters to the mine spin in fixedUpdate.
    m_staticRandom = random.range(0, 1024);
    // Starts at the full limit, so an object that begins out of water is not held back while the
    // damped limit catches up.
    m_runningMaxSpeed = m_maxSpeed;
    if (!m_effectTemplate.empty() && !m_effect)
        m_effect = engine().instantiate(m_effectTemplate, transform().position());
    // Until this is set onEnable() does not list the object, so nothing finds it in sm_instances
    // before it is configured. The lines below then do the listing that onEnable() passed over,
    // and the search keeps it from being listed twice.
    m_started = true;
    if (isActiveAndEnabled() &&
        std::find(sm_instances.begin(), sm_instances.end(), this) == sm_instances.end())
        sm_instances.push_back(this);
}

void scriptEditorPhysicsObject::onEnable() {
    if (m_started && std::find(sm_instances.begin(), sm_instances.end(), this) == sm_instances.end())
        sm_instances.push_back(this);
}

void scriptEditorPhysicsObject::onDisable() {
    std::erase(sm_instances, this);
}

void scriptEditorPhysicsObject::onDestroy() {
    std::erase(sm_instances, this);
    // Parts that live apart from the object go with it; nothing new is made here, as objects
    // are also destroyed when their scene ends.
    if (engine::GameObject* effect = m_effect.get())
        engine().destroy(effect);
    // Pieces that are still direct children go with their parent; only those moved elsewhere need
    // destroying here.
    for (const auto& piece : m_subPieces)
        if (engine::GameObject* p = piece.get(); p && p->parent() != &gameObject())
            engine().destroy(p);
}

// Switches off collisions between the object's own collider and those of its active pieces, which
// overlap or touch by design of the object and would otherwise push each other apart. Each pair is
// visited once: four colliders give six pairs. A pair is skipped when either collider has no
// shape.
void scriptEditorPhysicsObject::ignoreOwnColliders() {
    std::vector<engine::Collider*> colliders;
    if (auto* own = gameObject().getComponent<engine::Collider>())
        colliders.push_back(own);
    for (const auto& piece : m_subPieces)
        if (engine::GameObject* p = piece.get(); p && p->activeInHierarchy())
            if (auto* c = p->getComponent<engine::Collider>(); c && c->isActiveAndEnabled())
                colliders.push_back(c);
    engine::PhysicsWorld& world = engine::PhysicsScene::of(engine()).world();
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j)
            if (colliders[i]->hasShape() && colliders[j]->hasShape())
                world.setIgnoreCollision(colliders[i]->id(), colliders[j]->id());
}

// One physics step. Contacts reported since the last step have left their mark in m_insideLand and
// m_health; this method uses both. The part up to Decides() runs on each device, while U.F.O.
// steering, balloon lift and death are left to the deciding one.
void scriptEditorPhysicsObject::fixedUpdate() {
    if (m_inEditor || m_dead)
        return;
    const float dt = engine().clock().fixedDeltaTime;
    // Must come before m_insideLand is reset below, as it reads whether the object is in water.
    runSpeedLimit(dt);
    // Entering or leaving water splashes.
    if (m_insideLandOld != m_insideLand &&
        (m_insideLandOld == INSIDE_WATER || m_insideLand == INSIDE_WATER)) {
        const engine::Vec3 at = transform().position();
        scriptSFXManager::PlayWaterSplash(Velocity().magnitude(), at.x, at.y, at.z);
    }
    // The water state lasts one step and has to be renewed by a contact. If step 1 saw water and
    // step 2 sees no contact, the old value is INSIDE_WATER and the new one INSIDE_NOTHING, which
    // is taken as leaving and splashes.
    m_insideLandOld = m_insideLand;
    m_insideLand = INSIDE_NOTHING;
    // Play happens in the plane z = 0, so any drift in depth is undone at each step.
    if (const engine::Vec3 p = transform().position(); p.z != 0.0f)
        transform().setPosition({p.x, p.y, 0.0f});
    runEffect();
    // An odd m_staticRandom turns the mine the negative way. With a step of 0.02 s it turns 2
    // degrees per step.
    if (m_type == TYPE_MINE)
        Rotate((m_staticRandom % 2 == 1 ? -kMineSpinDegreesPerS : kMineSpinDegreesPerS) * dt);
    if (m_type == TYPE_TURRET_GUN || m_type == TYPE_TURRET_ROCKET)
        ROVOD_RunTurret(dt);
    if (!Decides())
        return;
    if (m_type == TYPE_UFO)
        ROVOD_RunUFO(dt);
    if (m_type == TYPE_BALLOON)
        if (engine::RigidBody* body = Body(); body && !body->isKinematic()) {
            const engine::Vec2 g = engine::PhysicsScene::of(engine()).world().gravity();
            body->addForce(g * (-body->mass() * kBalloonLift));
        }
    // Types whose base health is 0 cannot die here, whatever their health says.
    if (BASE_HEALTH[row()] > 0.0f && m_health <= 0.0f)
        runDeath();
}

// Moves the current limit toward the normal or the in-water maximum, so that entering water slows
// an object gradually. The limit is updated for kinematic bodies too, but only others have their
// velocity cut.
void scriptEditorPhysicsObject::runSpeedLimit(float dt) {
    const bool inWater = m_insideLand == INSIDE_WATER;
    m_runningMaxSpeed = ROVOD_DampSpeedChange(
        m_runningMaxSpeed, inWater ? IN_WATER_SPEED_MULTIPLIER * m_maxSpeed : m_maxSpeed, dt);
    engine::RigidBody* body = Body();
    if (!body || body->isKinematic())
        return;
    const engine::Vec2 v = body->velocity();
    const float speed = v.magnitude();
    // Scaling keeps the direction: with a limit of 200, a velocity of (300, 400) has speed 500 and
    // becomes (120, 160).
    if (speed > m_runningMaxSpeed && speed > 0.0f)
        body->setVelocity(v * (m_runningMaxSpeed / speed));
}

// The effect is not attached to the object, so its position and particle size are copied over at
// each step. An x scale of 100 gives a start size of 155.
void scriptEditorPhysicsObject::runEffect() {
    engine::GameObject* effect = m_effect.get();
    if (!effect)
        return;
    const engine::Vec3 p = transform().position();
    effect->transform().setPosition({p.x, p.y, kEffectDepth});
    if (auto* particles = effect->getComponent<engine::ParticleSystem>())
        particles->settings().startSize = transform().lossyScale().x * kEffectParticleScale;
}

// Triggers and contacts without points have no place of their own, so the other object's position
// stands in.
void scriptEditorPhysicsObject::contact(const engine::Collision& c) {
    if (!c.other)
        return;
    const engine::Vec3 at = c.isTrigger || c.pointCount == 0
                                ? c.other->transform().position()
                                : engine::Vec3{c.points[0].x, c.points[0].y, 0.0f};
    ROVOD_CollidedWith(c.other, at);
}

// Only records what was touched; fixedUpdate acts on it. The position is not used. Water is
// handled first and returns, so a mine can lie in water without going off.
void scriptEditorPhysicsObject::ROVOD_CollidedWith(engine::GameObject* object, engine::Vec3) {
    if (m_inEditor || !object)
        return;
    if (isWater(*object)) {
        m_insideLand = INSIDE_WATER;
        return;
    }
    // From here on, touching anything but an impulse charge sets the mine off, land that is not
    // water included.
    if (m_type != TYPE_MINE)
        return;
    if (object->compareTag(SceneTags::TAG_BULLET) && object->name() == kImpulseChargeName)
        return;
    // It goes off at the deciding device's next step.
    m_health = -1.0f;
}

// ---------------------------------------------------------------- death

void scriptEditorPhysicsObject::runDeath() {
    // Set first, so that fixedUpdate returns early from now on and a death is run once, even if
    // the object still exists at the next step.
    m_dead = true;
    const engine::Vec3 p = transform().position();
    MatchCalls* calls = engine().service<MatchCalls>();
    if (calls && !m_explosionEffectTemplate.empty())
        calls->SendExplosion(LOCAL_INDEX, p.x, p.y, m_scale * m_explosionRadiusMultiplier, m_destroyLand,
                             deathBulletType(m_type));
    // Pieces and replacement are made before the removal, while position, velocity and settings of
    // the dying object can still be read.
    if (m_divideIntoThree)
        divideIntoThree();
    if (m_type == TYPE_UFO)
        respawnUFO();
    removeEverywhere();
}

// Replaces the object with three smaller ones of the same type, placed around its centre and
// moving at its velocity.
void scriptEditorPhysicsObject::divideIntoThree() {
    const size_t t = row();
    const float s = m_scale * DIVIDE_SCALE;
    // Pieces at or below three quarters of the type's smallest scale are not made, which also ends
    // repeated splitting. For a smallest scale of 40, that means pieces of 30 or less.
    if (s <= 0.75f * SCALE_MIN[t])
        return;
    // The dying object leaves the playfield's collisions so that the pieces do not hit it.
    std::vector<engine::Collider*> colliders;
    gameObject().getComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders)
        c->setEnabled(false);
    // The centres form an equilateral triangle around the old position: b is half its side and h =
    // b / sqrt(3). For s = 40, b is 51 and h about 29.4, so the offsets are (-51, 29.4), (51,
    // 29.4) and (0, -58.9). The centres lie 102 apart, 2.55 times the piece's scale.
    const float b = s * 0.51f * 2.5f;
    const float h = b / 1.732f;
    const engine::Vec3 p = transform().position();
    const engine::Vec2 v = Velocity();
    const engine::Vec3 offsets[3] = {{-b, h, 0.0f}, {b, h, 0.0f}, {0.0f, -2.0f * h, 0.0f}};
    for (const engine::Vec3& offset : offsets) {
        NetworkedCreation c;
        c.objectType = scriptNetworkID::TYPE_PHYSICS_OBJECT;
        c.subType = m_type;
        c.position = {p.x + offset.x, p.y + offset.y, 0.0f};
        c.scale = s;
        c.rotation = static_cast<float>(engine().random().range(0, 360));
        c.velocity = {v.x, v.y, 0.0f};
        c.miscBits = GetMiscBits();
        c.allocateViewID = ALLOCATE_VIEW_ID[t];
        c.localID = LOCAL_INDEX;
        create(c);
    }
}

void scriptEditorPhysicsObject::respawnUFO() {
    // No match controller, no replacement (the level is over or not a match).
    if (!engine().service<MatchCalls>())
        return;
    const scriptSpawnPoint* point =
        scriptSpawnPoint::GetRandomSpawnPointNonPlayer(SpawnPointTypeIds::TYPE_UFO, engine().random());
    // A level without a spawn point for it gets no new U.F.O.
    if (!point)
        return;
    const engine::Vec3 at = point->transform().position();
    NetworkedCreation c;
    c.objectType = scriptNetworkID::TYPE_PHYSICS_OBJECT;
    c.subType = TYPE_UFO;
    c.position = {at.x, at.y, 0.0f};
    // The replacement comes at the type's largest scale, whatever the size of the one that died.
    c.scale = SCALE_MAX[TYPE_UFO];
    c.miscBits = 0;
    c.allocateViewID = ALLOCATE_VIEW_ID[TYPE_UFO];
    c.localID = LOCAL_INDEX;
    create(c);
}

// In a match the creation goes through MatchCalls. Without one the object is built locally, which
// works for physics objects only. The result may be null.
engine::GameObject* scriptEditorPhysicsObject::create(const NetworkedCreation& c) {
    if (MatchCalls* calls = engine().service<MatchCalls>())
        return calls->SendCreateObject(c);
    if (c.objectType != scriptNetworkID::TYPE_PHYSICS_OBJECT)
        return nullptr;
    scriptLevelItemTemplates* templates = engine().findComponent<scriptLevelItemTemplates>();
    if (!templates)
        return nullptr;
    engine::GameObject* object = scriptLevelObjectFactory::ROVOD_CreatePhysicsObject(
        c.subType, c.position, c.scale, c.rotation, c.miscBits, *templates);
    // The factory call takes no velocity, so it is set afterwards, and only on bodies that physics
    // moves.
    if (object)
        if (auto* body = object->getComponent<engine::RigidBody>(); body && !body->isKinematic())
            body->setVelocity(c.velocity.xy());
    return object;
}

// Ends the object here and on the other devices. The order matters: the message needs the view
// while it is still valid, and Die() needs the object's transform and look before it is destroyed.
void scriptEditorPhysicsObject::removeEverywhere() {
    engine::NetworkView* view = gameObject().getComponent<engine::NetworkView>();
    engine::Network* network = engine().service<engine::Network>();
    if (view && view->viewId().isValid())
        view->rpc("RPCDie", engine::RpcMode::Others);
    Die();
    // A successful network destroy takes care of the object. Without a network or a valid view, or
    // if that call fails, it is destroyed locally.
    if (network && view && view->viewId().isValid() && network->destroy(*view))
        return;
    engine().destroy(&gameObject());
}

// Clears away the effect and pieces and shows the death. It is reached from removeEverywhere() on
// the deciding device and from RPCDie on the others, and does its work once however often it is
// called. It does not destroy the object itself.
void scriptEditorPhysicsObject::Die() {
    if (m_died)
        return;
    m_died = true;
    m_dead = true;
    if (engine::GameObject* effect = m_effect.get())
        engine().destroy(effect);
    // Dropping the handle leaves onDestroy() nothing to destroy a second time.
    m_effect.reset();
    for (const auto& piece : m_subPieces)
        if (engine::GameObject* p = piece.get())
            engine().destroy(p);
    m_quit = m_quit || engine().quitRequested();
    // The cleaning above is done in any case, but no new objects are made in the editor, while
    // quitting or outside a match.
    if (m_inEditor || m_quit || !engine().service<MatchCalls>())
        return;
    const engine::Vec3 p = transform().position();
    if (!m_explosionEffectTemplate.empty())
        if (engine::GameObject* effect = engine().instantiate(m_explosionEffectTemplate, p)) {
            // A scale of 100 with a radius multiplier of 2 gives the particle system a factor of
            // 2.
            scriptMisc::ScaleParticleSystem(effect, m_scale * m_explosionRadiusMultiplier * 0.01f);
            engine().destroy(effect, kEffectLifetimeS);
        }
    if (m_type == TYPE_BALLOON) {
        scriptSFXManager::PlayBalloonPop(p.x, p.y, p.z);
        AddGrowingMeshExplosion(gameObject());
    }
}

// Builds a separate object with the same look, since the original is about to be removed and could
// not show the flash itself. It has no parent, so it takes the world position, rotation and scale.
// The explosion component is added once the copied meshes are in place.
engine::GameObject* scriptEditorPhysicsObject::AddGrowingMeshExplosion(engine::GameObject& object) {
    engine::Engine& e = object.engine();
    engine::GameObject& flash = e.createObject(object.name() + " Flash");
    flash.setTag(std::string(SceneTags::TAG_EFFECT));
    flash.transform().setPosition(object.transform().position());
    flash.transform().setRotation(object.transform().rotation());
    flash.transform().setLocalScale(object.transform().lossyScale());
    copyLook(e, object, flash);
    flash.addComponent<scriptMeshExplosion>();
    return &flash;
}
