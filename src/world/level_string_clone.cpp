// Copies of level objects through their records, and their type names.
#include "common/identifiers/scene_tags.h"
#include "editor/script_editor_polygon.h"
#include "engine/core/engine.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_string.h"
#include "world/script_spawn_point.h"

// Builds a level object from its text record and places it at a given position; cloning an
// existing object writes such a record first and then takes the same path. Polygons and bases need
// more than a plain move, so they are told apart by component. The type name lookup stands apart
// from this and goes by tag.
engine::GameObject* scriptLevelString::CreateCloneFromString(std::string_view data, engine::Vec3 pos,
                                                             scriptLevelItemTemplates& templates,
                                                             std::string* error) {
    const Words words = SplitLevelString(data);
    size_t next = 0;
    engine::GameObject* object = ParseObjectFromArray(words, 0, next, templates, error);
    // A record that cannot be parsed gives null, and nothing is moved.
    if (!object)
        return nullptr;
    if (auto* polygon = object->getComponent<scriptEditorPolygon>()) {
        object->transform().setPosition(pos);
        // Both calls come after the move, so the polygon is refreshed at its new place.
        polygon->UpdateChanges();
        polygon->RecreateMesh();
    } else if (auto* base = object->getComponent<scriptBase>()) {
        engine::GameObject* building = base->m_building.get();
        // The offset must be read before the base moves. With the base at (10, 0), its building at
        // (10, 40) and pos (100, 0), the offset is (0, 40) and the building lands at (100, 40).
        const engine::Vec3 offset =
            building ? building->transform().position() - object->transform().position() : engine::Vec3{};
        object->transform().setPosition(pos);
        if (building)
            building->transform().setPosition(pos + offset);
    } else {
        object->transform().setPosition(pos);
    }
    return object;
}

engine::GameObject* scriptLevelString::CloneObject(engine::GameObject* objT, engine::Vec3 pos,
                                                   scriptLevelItemTemplates& templates) {
    // The copy carries only what the record holds; an object that yields an empty record is not
    // cloned.
    const std::string record = GetObjectAsString(objT, ";");
    if (record.empty())
        return nullptr;
    return CreateCloneFromString(record, pos, templates);
}

// Needs both the tag and its matching component; a null or dead object, or one missing either,
// gives an empty string.
std::string scriptLevelString::GetTypeString(engine::GameObject* objT) {
    if (!objT || !objT->isAlive())
        return {};
    const std::string& tag = objT->tag();
    if (tag == SceneTags::TAG_POLYGON)
        if (const auto* c = objT->getComponent<scriptEditorPolygon>())
            return c->GetTypeString();
    if (tag == SceneTags::TAG_BASE)
        if (const auto* c = objT->getComponent<scriptBase>())
            return c->GetTypeString();
    if (tag == SceneTags::TAG_PHYSICS_OBJECT)
        if (const auto* c = objT->getComponent<scriptEditorPhysicsObject>())
            return c->GetTypeString();
    if (tag == SceneTags::TAG_DECORATION)
        if (const auto* c = objT->getComponent<scriptDecoration>())
            return c->GetTypeString();
    if (tag == SceneTags::TAG_SPAWN_POINT)
        if (const auto* c = objT->getComponent<scriptSpawnPoint>())
            return c->GetTypeString();
    return {};
}
