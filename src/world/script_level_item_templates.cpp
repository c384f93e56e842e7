/*
 * Builds the game objects behind every kind of level item by registering one builder function per
 * named engine template, and fills a component with those same names so that code can find a
 * template by item type and quality grade. The two halves meet only in the names: numbered ones
 * come from shared helper functions, the rest are literals written on both sides, so a rename has
 * to reach both. A scene needs the registration as well as a template set, since the set holds
 * names and registers nothing itself. Physics objects of all types go through one builder that is
 * driven by per-type tables.
 */
#include "world/script_level_item_templates.h"

#include <array>
#include <string_view>
#include <vector>

#include "common/identifiers/scene_tags.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"
#include "engine/net/network_view.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "world/level_object_looks.h"
#include "world/script_base.h"
#include "world/script_collision_transmitter.h"
#include "world/script_editor_physics_object.h"
#include "world/script_fireball_emitter.h"
#include "world/script_gravity_field.h"
#include "world/script_spawn_point.h"

namespace {

// Indexed by quality grade, so type 7 in grade 1 becomes "Level Object 7 (low)". The entries must
// differ from each other, because nothing else in the name keeps the grades of a type apart.
constexpr std::array<std::string_view, 3> kQualitySuffix = {"", " (low)", " (lowest)"};
constexpr const char* kEffectDebris = "Level Effect Debris";
constexpr const char* kEffectFireballEmitter = "Level Effect Fireball Emitter";
constexpr const char* kEffectGravityField = "Level Effect Gravity Field";

std::string physicsObjectTemplateName(int type, size_t grade) {
    return "Level Object " + std::to_string(type) + std::string(kQualitySuffix[grade]);
}
std::string decorationTemplateName(int type) {
    return "Level Decoration " + std::to_string(type);
}
std::string spawnPointTemplateName(int type) {
    return "Level Spawn Point " + std::to_string(type);
}

engine::GameObject& tagged(engine::Engine& e, std::string_view name, std::string_view tag) {
    engine::GameObject& o = e.createObject(std::string(name));
    o.setTag(std::string(tag));
    return o;
}

// Corners run counterclockwise from the lower left (with y up) as long as x0 < x1 and y0 < y1;
// swapping one pair reverses the winding.
std::vector<engine::Vec2> box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

engine::PolygonDef boxDef(float x0, float y0, float x1, float y1, bool trigger = false) {
    engine::PolygonDef def;
    def.outline = box(x0, y0, x1, y1);
    def.isTrigger = trigger;
    return def;
}

// Registers a pad and its building as two separate templates; the object factory places and links
// them. The builders capture the name pointers and not the text, so callers must pass strings that
// outlive the registration, as literals do.
void registerBase(engine::Engine& engine, const char* name, const char* buildingName, int type) {
    engine.registerTemplate(name, [name, type](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, name, SceneTags::TAG_BASE);
        o.addComponent<engine::MeshRenderer>(LevelObjectLooks::PadMesh(type),
                                             engine::Material::unlit(LevelObjectLooks::DRAW_ORDER_PAD));
        // One unit wide and 20 high, centred on the object's origin, and solid, unlike the
        // building's box, which is a trigger.
        engine::PolygonDef pad = boxDef(-0.5f, -10.0f, 0.5f, 10.0f);
        pad.material.friction = 0.9f;
        o.addComponent<engine::PolygonCollider>(pad);
        o.addComponent<scriptBase>().m_type = type;
        return o;
    });
    engine.registerTemplate(buildingName, [buildingName, type](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, buildingName, SceneTags::TAG_BASE_BUILDING);
        o.addComponent<engine::MeshRenderer>(LevelObjectLooks::BuildingMesh(type),
                                             engine::Material::unlit(LevelObjectLooks::DRAW_ORDER_BUILDING));
        // For picking in the editor; a match drops it.
        o.addComponent<engine::PolygonCollider>(boxDef(-100.0f, -40.0f, 100.0f, 100.0f, true));
        return o;
    });
}

// What a level object's template sets beyond the code defaults.
struct ObjectTemplateValues {
    bool divideIntoThree = false;
    // Only hands the object the debris effect; whether land is destroyed as well is the separate
    // destroyLand flag.
    bool explodes = false;
    bool destroyLand = false;
    // Copied to every object, including the types that do not explode.
    float explosionRadiusMultiplier = 2.0f;
    bool randomRotationAroundZ = false;
    bool trigger = false;
    float bounciness = 0.1f;
    // Full quality only: a looping effect that follows the object.
    const char* effect = nullptr;
};

// The row index is the type id, so rows must stay in id order. Values are positional: the balloon
// row has to spell out six values to reach its bounciness of 0.5, and a field inserted in the
// middle of the struct would shift all rows. A forgotten row at the end still compiles and
// silently takes the defaults.
constexpr std::array<ObjectTemplateValues, PhysicsObjectTypeIds::TYPES_MAX> kObjectValues = {{
    {true, false, false, 2.0f, true},                                         // breakable rock
    {false, false, false, 2.0f, true},                                        // unbreakable rock
    {},                                                                       // cactus
    {},                                                                       // mushroom
    {},                                                                       // vase
    {},                                                                       // alien
    {false, false, false, 2.0f, false, false, 0.5f},                          // balloon
    {false, true, true, 2.0f},                                                // exploding barrel
    {false, true, false, 4.0f},                                               // gas tank: a push, no crater
    {false, false, false, 2.0f, false, true},                                 // star
    {false, false, false, 2.0f, false, false, 0.1f, kEffectFireballEmitter},  // fireball emitter
    {false, false, false, 2.0f, false, true, 0.1f, kEffectGravityField},      // gravity field
    {false, true, true, 3.0f},                                                // mine
    {},                                                                       // gun turret
    {},                                                                       // rocket turret
    {},                                                                       // U.F.O.
}};

// Assembles one object from the type's table rows: body, circle collider, optional network view,
// looks, then the component that carries the type's values. The type indexes the tables unchecked,
// so it must lie in 0 to TYPES_MAX - 1, which the registration loop guarantees.
engine::GameObject& buildPhysicsObject(engine::Engine& e, int t, size_t grade) {
    using P = scriptEditorPhysicsObject;
    const size_t row = static_cast<size_t>(t);
    const ObjectTemplateValues& values = kObjectValues[row];
    engine::GameObject& o = tagged(e, P::TYPE_STRINGS[row], SceneTags::TAG_PHYSICS_OBJECT);

    engine::BodyDef body;
    // Types that cannot rotate get a body with locked rotation, so collisions move them without
    // turning them.
    body.fixedRotation = !P::CAN_ROTATE[row];
    body.linearDrag = 0.05f;
    o.addComponent<engine::RigidBody>(body);
    engine::CircleDef circle;
    circle.radius = LevelObjectLooks::ColliderRadius(t);
    // Stars and gravity fields are triggers: other bodies pass through them and only the overlap
    // is reported.
    circle.isTrigger = values.trigger;
    circle.material.bounciness = values.bounciness;
    circle.material.friction = 0.6f;
    o.addComponent<engine::SphereCollider>(circle);
    // The factory reads the same table when a server asks for a view id, so the object has a view
    // exactly for the types that request an id.
    if (P::ALLOCATE_VIEW_ID[row])
        o.addComponent<engine::NetworkView>();

    // The result is null for a type without a separate head, and the head block further down is
    // then skipped.
    engine::GameObject* head = LevelObjectLooks::Build(o, t);
    P& object = o.addComponent<P>();
    object.m_type = t;
    object.m_divideIntoThree = values.divideIntoThree;
    // Types that do not explode keep the component's own default for the effect name.
    if (values.explodes)
        object.m_explosionEffectTemplate = std::string(kEffectDebris);
    object.m_destroyLand = values.destroyLand;
    object.m_explosionRadiusMultiplier = values.explosionRadiusMultiplier;
    object.m_randomRotationAtStartAroundZ = values.randomRotationAroundZ;
    // This is the one place where the grade matters. The low and lowest templates are otherwise
    // built exactly like the full one.
    if (values.effect && grade == 0)
        object.m_effectTemplate = values.effect;
    if (head) {
        // The head reports its hits as the turret's.
        engine::CircleDef headCircle;
        headCircle.radius = LevelObjectLooks::TURRET_HEAD_RADIUS;
        head->addComponent<engine::SphereCollider>(headCircle);
        // The transmitter points at the component of the same object, so head and body share one
        // owner. The component therefore has to be added before this block runs.
        head->addComponent<scriptCollisionTransmitter>().m_parent = &object;
        object.m_subPieces.emplace_back(head);
    }
    // The two special kinds get their behaviour from an extra component next to the common one.
    if (t == PhysicsObjectTypeIds::TYPE_FIREBALL_EMITTER)
        o.addComponent<scriptFireballEmitter>();
    if (t == PhysicsObjectTypeIds::TYPE_GRAVITY_FIELD)
        o.addComponent<scriptGravityField>();
    return o;
}

// Effects: debris where an exploding object ends, the emitter's glow, the field's swirl.
void registerEffects(engine::Engine& engine) {
    // A single burst: with an emission rate of 0, all 24 particles come from burstCount.
    // maxParticles is also 24, so a bigger burst needs a higher limit too. The downward gravity
    // pulls the chunks back after they fly out in all directions.
    engine.registerTemplate(kEffectDebris, [](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, kEffectDebris, SceneTags::TAG_EFFECT);
        engine::ParticleSettings p;
        p.looping = false;
        p.emissionRate = 0.0f;
        p.burstCount = 24;
        p.startLifetime = 1.2f;
        p.startSpeed = 260.0f;
        p.startSize = 14.0f;
        p.spreadAngle = 360.0f;
        p.startColor = {0.5f, 0.45f, 0.4f, 1.0f};
        p.endColor = {0.2f, 0.2f, 0.2f, 0.0f};
        p.fadeOverLifetime = true;
        p.variation = 0.6f;
        p.gravity = {0.0f, -400.0f};
        p.gravityModifier = 1.0f;
        p.maxParticles = 24;
        o.addComponent<engine::ParticleSystem>(p);
        return o;
    });
    // At 8 particles a second living 0.8 seconds, about 6 are alive at once, well under the limit
    // of 16. A much higher rate or lifetime would run into that limit.
    engine.registerTemplate(kEffectFireballEmitter, [](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, kEffectFireballEmitter, SceneTags::TAG_EFFECT);
        engine::ParticleSettings p;
        p.emissionRate = 8.0f;
        p.startLifetime = 0.8f;
        p.startSpeed = 20.0f;
        p.startSize = 40.0f;
        p.spreadAngle = 360.0f;
        p.startColor = {1.0f, 0.5f, 0.1f, 0.5f};
        p.endColor = {1.0f, 0.2f, 0.0f, 0.0f};
        p.fadeOverLifetime = true;
        p.endSizeFactor = 0.4f;
        p.maxParticles = 16;
        auto& ps = o.addComponent<engine::ParticleSystem>(p);
        // Additive blending sums overlapping discs into a brighter core, and the result does not
        // depend on the order in which they are drawn.
        ps.material().blend = engine::BlendMode::Additive;
        ps.material().texture = engine::Texture::generate(32, 32, engine::textures::softDisc());
        return o;
    });
    // With a start speed of 0 the particles get no motion of their own from the settings. About 12
    // are alive at once (6 a second for 2 seconds), under the limit of 16. The alpha runs from 0
    // up to 0.35, the reverse of the emitter's glow.
    engine.registerTemplate(kEffectGravityField, [](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, kEffectGravityField, SceneTags::TAG_EFFECT);
        engine::ParticleSettings p;
        p.emissionRate = 6.0f;
        p.startLifetime = 2.0f;
        p.startSpeed = 0.0f;
        p.startSize = 0.2f;
        p.endSizeFactor = 0.05f;
        p.startColor = {0.6f, 0.4f, 1.0f, 0.0f};
        p.endColor = {0.8f, 0.7f, 1.0f, 0.35f};
        p.fadeOverLifetime = true;
        p.maxParticles = 16;
        auto& ps = o.addComponent<engine::ParticleSystem>(p);
        ps.material().blend = engine::BlendMode::Additive;
        ps.material().texture = engine::Texture::generate(32, 32, engine::textures::softDisc());
        return o;
    });
}

}  // namespace

// The quality is read on every call, so a changed setting applies to the next lookup without
// refilling the lists. Negative values also end up at the lowest grade.
const std::vector<std::string>& scriptLevelItemTemplates::PhysicsObjectTemplates() const {
    if (m_levelItemQuality == 0)
        return m_physicsObjectTemplates;
    if (m_levelItemQuality == 1)
        return m_physicsObjectTemplatesLow;
    return m_physicsObjectTemplatesLowest;
}

// Entries whose camera no longer exists yield null and are skipped, not removed, so list order
// alone decides which camera wins.
scriptLevelCamera* scriptLevelItemTemplates::FirstCamera() const {
    for (const auto& camera : m_cameras)
        if (scriptLevelCamera* c = camera.get())
            return c;
    return nullptr;
}

// Can be called again: the vectors are cleared before they are refilled and the other slots are
// overwritten. In each list the position is the type id, so names must be added in id order.
void scriptLevelItemTemplates::UseStandardTemplates() {
    m_baseTemplate = "Level Base";
    m_baseBuildingTemplate = "Level Base Building";
    m_repairShopTemplate = "Level Repair Shop";
    m_repairShopBuildingTemplate = "Level Repair Shop Building";
    m_polygonTemplate = "Level Polygon";
    m_polygonVertexTemplate = "Level Polygon Vertex";
    // The order here must follow the grade numbers, because the loop index picks both the list and
    // the name suffix. For example, g = 2 and t = 3 puts "Level Object 3 (lowest)" at index 3 of
    // the lowest list.
    std::vector<std::string>* grades[] = {&m_physicsObjectTemplates, &m_physicsObjectTemplatesLow,
                                          &m_physicsObjectTemplatesLowest};
    for (size_t g = 0; g < 3; ++g) {
        grades[g]->clear();
        for (int t = 0; t < PhysicsObjectTypeIds::TYPES_MAX; ++t)
            grades[g]->push_back(physicsObjectTemplateName(t, g));
    }
    for (int t = 0; t < scriptDecoration::TYPES_MAX; ++t)
        m_decorationTemplates[static_cast<size_t>(t)] = decorationTemplateName(t);
    m_spawnPointTemplates.clear();
    for (int t = 0; t < SpawnPointTypeIds::TYPES_MAX; ++t)
        m_spawnPointTemplates.push_back(spawnPointTemplateName(t));
}

// Has to run before any of these templates is copied. The names must match what
// UseStandardTemplates writes, and the loops cover the same type ranges as that method.
void registerLevelItemTemplates(engine::Engine& engine) {
    registerBase(engine, "Level Base", "Level Base Building", BaseTypeIds::TYPE_BASE);
    registerBase(engine, "Level Repair Shop", "Level Repair Shop Building", BaseTypeIds::TYPE_REPAIR_SHOP);
    engine.registerTemplate("Level Polygon", [](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, "Polygon", SceneTags::TAG_POLYGON);
        o.addComponent<scriptEditorPolygon>();
        return o;
    });
    engine.registerTemplate("Level Polygon Vertex", [](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, "Vertex", SceneTags::TAG_POLYGON_VERTEX);
        o.addComponent<scriptEditorPolygonVertex>();
        return o;
    });
    registerEffects(engine);
    // Type and grade are captured by value, since a builder can run long after these loop
    // variables are gone.
    for (int t = 0; t < PhysicsObjectTypeIds::TYPES_MAX; ++t)
        for (size_t g = 0; g < 3; ++g)
            engine.registerTemplate(
                physicsObjectTemplateName(t, g),
                [t, g](engine::Engine& e) -> engine::GameObject& { return buildPhysicsObject(e, t, g); });
    for (int t = 0; t < scriptDecoration::TYPES_MAX; ++t) {
        // One picture per type, shared by its copies.
        std::shared_ptr<engine::Texture> texture = LevelObjectLooks::DecorationTexture(t);
        // The captured shared_ptr keeps the picture alive for as long as the builder exists; each
        // copy's material just adds another reference to it.
        engine.registerTemplate(
            decorationTemplateName(t), [t, texture](engine::Engine& e) -> engine::GameObject& {
                engine::GameObject& o = tagged(e, "Decoration", SceneTags::TAG_DECORATION);
                engine::Material m = engine::Material::unlit(scriptDecoration::BEHIND_DRAW_ORDER);
                m.texture = texture;
                o.addComponent<engine::MeshRenderer>(LevelObjectLooks::DecorationQuad(), m);
                // For picking in the editor; a match drops it.
                o.addComponent<engine::PolygonCollider>(boxDef(-0.5f, -0.5f, 0.5f, 0.5f, true));
                o.addComponent<scriptDecoration>().m_type = t;
                return o;
            });
    }
    for (int t = 0; t < SpawnPointTypeIds::TYPES_MAX; ++t) {
        engine.registerTemplate(spawnPointTemplateName(t), [t](engine::Engine& e) -> engine::GameObject& {
            engine::GameObject& o = tagged(e, "Spawn Point", SceneTags::TAG_SPAWN_POINT);
            o.addComponent<engine::MeshRenderer>(
                LevelObjectLooks::SpawnPointMesh(t),
                engine::Material::unlit(LevelObjectLooks::DRAW_ORDER_OBJECT + 2));
            o.addComponent<scriptSpawnPoint>().m_type = t;
            return o;
        });
    }
}

// Makes the holder object and fills in the names, but does not register the templates they refer
// to. The returned component belongs to the holder and goes with it. Without a camera the list
// stays empty and FirstCamera returns null until one is added.
scriptLevelItemTemplates& createLevelItemTemplateSet(engine::Engine& engine, bool withCamera) {
    engine::GameObject& holder = engine.createObject("Level Item Templates");
    auto& templates = holder.addComponent<scriptLevelItemTemplates>();
    templates.UseStandardTemplates();
    if (withCamera) {
        engine::GameObject& camera = engine.createObject("Level Camera");
        camera.transform().setPosition({0.0f, 0.0f, scriptLevelCamera::CAMERA_DEPTH});
        templates.m_cameras.emplace_back(&camera.addComponent<scriptLevelCamera>());
    }
    return templates;
}
