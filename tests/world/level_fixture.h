/*
 * Gives each test an engine with the level item templates in place. The constructor resets the
 * static settings, registers the templates and creates the set before a test body runs. Tests then
 * load level text against that set and look up the resulting objects by tag.
 */
#pragma once
// A headless scene with the level item templates and one level camera, and the level-wide
// settings back at their defaults (they are process-wide, shared by every test).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"

class LevelTest : public ::testing::Test {
protected:
    // The templates member is a reference, so the whole setup has to run inside the initializer
    // list.
    LevelTest() : templates(setUp(engine)) {}

    static scriptLevelItemTemplates& setUp(engine::Engine& e) {
        scriptEditorController::ResetStatics();
        registerLevelItemTemplates(e);
        return createLevelItemTemplateSet(e);
    }

    LevelLoadResult load(std::string_view text) {
        return scriptLevelString::LoadLevelFromString(text, templates);
    }

    std::vector<engine::GameObject*> tagged(std::string_view tag) const {
        std::vector<engine::GameObject*> out;
        engine.findObjectsWithTag(tag, out);
        return out;
    }
    template <typename T>
    std::vector<T*> all(std::string_view tag) const {
        std::vector<T*> out;
        for (engine::GameObject* o : tagged(tag))
            if (T* t = o->getComponent<T>())
                out.push_back(t);
        return out;
    }
    size_t levelObjectCount() const {
        size_t n = 0;
        // An object whose tag is not in this list is left out of the count.
        for (std::string_view tag : {"Polygon", "PolygonVertex", "SpawnPoint", "Base", "BaseBuilding",
                                     "PhysicsObject", "Decoration"})
            n += tagged(tag).size();
        return n;
    }

    // Must stay declared before templates: members are built in declaration order, and setUp uses
    // the engine.
    engine::Engine engine;
    scriptLevelItemTemplates& templates;
};

inline void expectNear3(engine::Vec3 a, engine::Vec3 b, float tol = 0.001f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
