/*
 * Turns a level item's kind and values into a game object by copying the engine template that a
 * template set names for it. AddNewObject picks the path by kind. Physics objects also depend on
 * the network role: a client makes none, a server goes through a creation call, and any other role
 * builds the object locally through ROVOD_CreatePhysicsObject. Null means that no object was made,
 * so callers have to check the result.
 */
#include "world/script_level_object_factory.h"

#include "common/match_calls.h"
#include "common/script_network_id.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/rigid_body.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_item_templates.h"

namespace {

// Bases get their building this far above them.
constexpr engine::Vec3 kBuildingOffset{0.0f, 50.0f, 0.0f};

// An empty name counts as missing, just like an index out of range. Callers index the list
// straight after this check.
bool inList(const std::vector<std::string>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() &&
           !list[static_cast<size_t>(index)].empty();
}

// Any non-zero subType means a repair shop, so 5 gives the same result as 1.
engine::GameObject* makeBase(engine::Engine& engine, engine::Vec3 position,
                             scriptLevelItemTemplates& templates, int subType, float scale) {
    const bool repairShop = subType != 0;
    engine::GameObject* object =
        engine.instantiate(repairShop ? templates.m_repairShopTemplate : templates.m_baseTemplate, position);
    if (!object)
        return nullptr;
    scriptBase* base = object->getComponent<scriptBase>();
    // A template without a scriptBase component still yields its object, but unscaled and with no
    // building.
    if (!base)
        return object;
    base->SetScale(scale);
    // A base at y = 200 gets its building at y = 250. The scale went to the base alone; nothing
    // here passes it on to the building.
    base->m_building = engine.instantiate(
        repairShop ? templates.m_repairShopBuildingTemplate : templates.m_baseBuildingTemplate,
        position + kBuildingOffset);
    return object;
}

}  // namespace

// Looks in the list of the current quality, so the answer can change with that setting. The name
// must be in the list and also registered with the engine.
bool scriptLevelObjectFactory::HasPhysicsObjectTemplate(const scriptLevelItemTemplates& templates,
                                                        int subType) {
    return inList(templates.PhysicsObjectTemplates(), subType) &&
           templates.engine().hasTemplate(templates.PhysicsObjectTemplates()[static_cast<size_t>(subType)]);
}

bool scriptLevelObjectFactory::HasSpawnPointTemplate(const scriptLevelItemTemplates& templates, int subType) {
    return inList(templates.m_spawnPointTemplates, subType) &&
           templates.engine().hasTemplate(templates.m_spawnPointTemplates[static_cast<size_t>(subType)]);
}

// Several parameters matter only to some kinds: polygons and vertices use just the position, spawn
// points add the subType, bases add the scale but not the rotation, and the two flags count for
// physics objects alone.
engine::GameObject* scriptLevelObjectFactory::AddNewObject(int type, engine::Vec3 position,
                                                           scriptLevelItemTemplates& templates, int subType,
                                                           float scale, float rotation, bool useGravity,
                                                           bool isStatic) {
    engine::Engine& engine = templates.engine();
    switch (type) {
        case ADD_POLYGON:
            return engine.instantiate(templates.m_polygonTemplate, position);
        case ADD_SPAWN_POINT:
            if (!inList(templates.m_spawnPointTemplates, subType))
                return nullptr;
            return engine.instantiate(templates.m_spawnPointTemplates[static_cast<size_t>(subType)],
                                      position);
        case ADD_BASE:
            return makeBase(engine, position, templates, subType, scale);
        case ADD_PHYSICS_OBJECT: {
            const int bits = scriptEditorPhysicsObject::GetMiscBits(useGravity, isStatic);
            // Without a match service the role is None, which leads to the local path below.
            MatchCalls* network = engine.service<MatchCalls>();
            const MatchCalls::Role role = network ? network->role() : MatchCalls::Role::None;
            if (role == MatchCalls::Role::Client)
                return nullptr;
            if (role == MatchCalls::Role::Server) {
                // The type must be checked before it indexes ALLOCATE_VIEW_ID below; the local
                // path has its own check against the template list.
                if (!PhysicsObjectTypeIds::isValidType(subType))
                    return nullptr;
                NetworkedCreation creation;
                creation.objectType = scriptNetworkID::TYPE_PHYSICS_OBJECT;
                creation.subType = subType;
                creation.position = position;
                creation.scale = scale;
                creation.rotation = rotation;
                creation.miscBits = bits;
                creation.allocateViewID =
                    scriptEditorPhysicsObject::ALLOCATE_VIEW_ID[static_cast<size_t>(subType)];
                creation.localID = scriptNetworkID::LOCAL_INDEX_LEVEL_OBJECT;
                return network->SendCreateObject(creation);
            }
            return ROVOD_CreatePhysicsObject(subType, position, scale, rotation, bits, templates);
        }
        case ADD_POLYGON_VERTEX:
            return engine.instantiate(templates.m_polygonVertexTemplate, position);
        case ADD_DECORATION: {
            // The validated type indexes a fixed array with no further check, so it has to lie
            // within that array.
            const int k = scriptDecoration::ValidateType(subType);
            engine::GameObject* object = engine.instantiate(
                templates.m_decorationTemplates[static_cast<size_t>(k)], position, rotation);
            if (object)
                if (scriptDecoration* decoration = object->getComponent<scriptDecoration>())
                    decoration->SetScale(scale);
            return object;
        }
        default:
            return nullptr;
    }
}

// Takes the two flags already packed, in the same form that AddNewObject puts into the server's
// creation message.
engine::GameObject* scriptLevelObjectFactory::ROVOD_CreatePhysicsObject(int subType, engine::Vec3 position,
                                                                        float scale, float rotation,
                                                                        int miscBits,
                                                                        scriptLevelItemTemplates& templates) {
    const std::vector<std::string>& list = templates.PhysicsObjectTemplates();
    if (!inList(list, subType))
        return nullptr;
    engine::GameObject* object = templates.engine().instantiate(list[static_cast<size_t>(subType)], position);
    if (!object)
        return nullptr;
    if (scriptEditorPhysicsObject* physicsObject = object->getComponent<scriptEditorPhysicsObject>()) {
        physicsObject->m_type = subType;
        physicsObject->SetScale(scale);
        physicsObject->SetRotation(rotation);
        // Must come before the body is set up, which reads m_useGravity.
        physicsObject->SetMiscBits(miscBits);
        // Weightless kinds (star, fireball emitter, gravity field) are moved by nothing.
        if (engine::RigidBody* body = object->getComponent<engine::RigidBody>()) {
            const size_t t = static_cast<size_t>(subType);
            // A negative mass in the table marks a weightless type; zero does not.
            const bool weightless = scriptEditorPhysicsObject::BASE_MASS[t] < 0.0f;
            body->setKinematic(weightless);
            // Gravity needs all three: a type with weight, a type that gravity may affect, and the
            // object's own flag. A star stays without it even when its flag is set.
            body->setUseGravity(!weightless && scriptEditorPhysicsObject::CAN_GRAVITY_AFFECT[t] &&
                                physicsObject->m_useGravity);
        }
    }
    return object;
}
