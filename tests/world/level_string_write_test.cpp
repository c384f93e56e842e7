/*
 * Checks the text form of a level: scenes are built through the factory, written with
 * GetObjectAsString or GetLevelAsString, and compared with literal text or with a second scene
 * loaded from that text. Cloning is tested here as well, because a clone is also made from an
 * object's record, set down at another place. Level-wide settings such as scrolling and gravity
 * are statics of scriptEditorController, so they belong to no engine, while objects belong to the
 * engine behind the templates passed in. Numbers are written with at most three decimals, and
 * rotations are brought into one turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "level_fixture.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_object_factory.h"
#include "world/script_spawn_point.h"

using engine::Vec3;
using Factory = scriptLevelObjectFactory;

namespace {

// Takes corners in world coordinates and needs at least one, since the object is first placed at
// points.front(). RecreateMesh must come after the last vertex: the finished polygon then sits at
// the centre of its corners, not at the first one, which is why its record holds offsets from that
// centre.
scriptEditorPolygon& makePolygon(scriptLevelItemTemplates& t, const std::vector<Vec3>& points, int type = 2,
                                 float depth = 5) {
    engine::GameObject* o = Factory::AddNewObject(Factory::ADD_POLYGON, points.front(), t);
    auto& polygon = *o->getComponent<scriptEditorPolygon>();
    polygon.m_type = type;
    polygon.m_depth = depth;
    for (const Vec3& p : points)
        polygon.AddVertex(*Factory::AddNewObject(Factory::ADD_POLYGON_VERTEX, p, t)
                               ->getComponent<scriptEditorPolygonVertex>(),
                          false);
    polygon.RecreateMesh();
    return polygon;
}

// The last field of an a3+ record is a sum of bits: 1 for gravity and 2 for static. The physics
// object here has no gravity and is static, so it ends in 2.
TEST_F(LevelTest, WriterEmitsSettingsThenRecordsInTheCurrentForms) {
    templates.m_cameras.front()->transform().setPosition({12.25f, -3, -1100});
    // Has four decimals on purpose: the text rounds it to 1234.568.
    templates.m_cameras.front()->m_orthographicSize = 1234.5678f;
    scriptEditorController::sm_scrollX = false;
    scriptEditorController::sm_gravity = 9.5f;
    scriptEditorController::sm_backgroundID = 3;
    scriptEditorController::sm_bgmID = 4;
    Factory::AddNewObject(Factory::ADD_SPAWN_POINT, {1.5f, -2, 0}, templates, 1);
    // No building position is given, yet the record has one after the b: the factory makes the
    // building with the base, here at (0, 50) for a scale of 100.
    Factory::AddNewObject(Factory::ADD_BASE, {0, 0, 0}, templates, 0, 100);
    // The rotation of -90 is written as 270.
    Factory::AddNewObject(Factory::ADD_PHYSICS_OBJECT, {3, 4, 0}, templates, 7, 50, -90, false, true);
    // The corners average to (10, 10), which becomes the polygon's position. The corner (30, 0) is
    // therefore written as the offset 20;-10.
    makePolygon(templates, {{0, 0, 0}, {30, 0, 0}, {0, 30, 0}}, 1, 6);
    // A rotation above a full turn is reduced too: 370 is written as 10.
    Factory::AddNewObject(Factory::ADD_DECORATION, {5, 6, 0}, templates, 2, 60, 370);
    EXPECT_EQ(scriptLevelString::GetLevelAsString(templates),
              "cam;12.25;-3;1234.568;scr;0;1;gra;9.5;bim;3;bgm;4;"
              "a1+;1.5;-2;1;"
              "a2;0;0;0;100;b;0;50;"
              "a3+;3;4;7;50;270;2;"
              "aA;10;10;1;6;3;-10;-10;20;-10;-10;20;"
              "a4;5;6;2;0;60;10;1;1;");
}

TEST_F(LevelTest, ObjectsWithoutARecordWriteNothing) {
    // Two corners enclose no area, so such a polygon gets no record even though its objects exist
    // in the scene.
    scriptEditorPolygon& two = makePolygon(templates, {{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(scriptLevelString::GetObjectAsString(&two.gameObject(), ";"), "");
    EXPECT_EQ(scriptLevelString::GetObjectAsString(&two.LiveVertices()[0]->gameObject(), ";"), "");
    engine::GameObject& untagged = engine.createObject("plain");
    EXPECT_EQ(scriptLevelString::GetObjectAsString(&untagged, ";"), "");
    EXPECT_EQ(scriptLevelString::GetObjectAsString(nullptr, ";"), "");
    // The unfinished polygon and the plain object are still in the scene, so only the settings
    // remain in the text. The numbers are the defaults the settings must have when the test
    // starts.
    EXPECT_EQ(scriptLevelString::GetLevelAsString(templates), "cam;0;0;1600;scr;1;1;gra;10;bim;0;bgm;0;");
    // The separator is the caller's.
    engine::GameObject* spawn = Factory::AddNewObject(Factory::ADD_SPAWN_POINT, {1, 2, 0}, templates, 0);
    // The separator also follows the last field, so records can be joined without adding anything
    // between them.
    EXPECT_EQ(scriptLevelString::GetObjectAsString(spawn, " "), "a1+ 1 2 0 ");
}

// Each case asks the factory for a combination of gravity, static and rotation, and the record
// shows what is left of it. After the position come type, scale, rotation and the bits, so 30;30;1
// means scale 30, rotation 30, gravity on and not static.
TEST_F(LevelTest, SavingDropsWhatTheTypeDoesNotAllow) {
    struct Case {
        int type;
        bool gravity, isStatic;
        float rotation;
        const char* record;
    };
    const std::vector<Case> cases = {
        // A star falls under nothing, cannot move and cannot turn.
        {9, true, false, 45, "a3+;0;0;9;30;0;2;"},
        // A U.F.O. cannot be static; gravity does not affect it.
        {15, true, true, 0, "a3+;0;0;15;30;0;0;"},
        // A static gun turret keeps no rotation; a loose one keeps it.
        {13, true, true, 30, "a3+;0;0;13;30;0;3;"},
        {13, true, false, 30, "a3+;0;0;13;30;30;1;"},
        // A mine cannot be loose but may turn.
        {12, false, false, 30, "a3+;0;0;12;30;30;2;"},
    };
    for (const Case& c : cases) {
        engine::GameObject* o = Factory::AddNewObject(Factory::ADD_PHYSICS_OBJECT, {0, 0, 0}, templates,
                                                      c.type, 30, c.rotation, c.gravity, c.isStatic);
        // Stops here on a failed creation, because a null object writes as an empty string and
        // would look like a wrong record.
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(scriptLevelString::GetObjectAsString(o, ";"), c.record) << "type " << c.type;
    }
}

// Builds a scene with every kind and awkward values, writes it, loads the text into a
// fresh scene and compares every object.
TEST_F(LevelTest, WritingAndLoadingReproducesEveryObject) {
    // The coordinates and sizes set directly in this scene have at most three decimals, so writing
    // them loses nothing beyond float precision.
    templates.m_cameras.front()->transform().setPosition({-321.125f, 77.5f, -1100});
    templates.m_cameras.front()->m_orthographicSize = 2048;
    scriptEditorController::sm_scrollY = false;
    scriptEditorController::sm_gravity = 47;
    scriptEditorController::sm_backgroundID = 1;
    scriptEditorController::sm_bgmID = 2;
    Factory::AddNewObject(Factory::ADD_SPAWN_POINT, {-1000.25f, 2000.75f, 0}, templates, 0);
    Factory::AddNewObject(Factory::ADD_SPAWN_POINT, {12345.678f, -0.001f, 0}, templates, 1);
    engine::GameObject* base =
        Factory::AddNewObject(Factory::ADD_BASE, {500, -200, 0}, templates, 1, 123.456f);
    // Moves the building away from where the factory put it, so the comparison fails if the loader
    // uses the default place instead of the written one.
    base->getComponent<scriptBase>()->m_building->transform().setPosition({480.5f, -130.25f, 0});
    // This base is saved without a building, so the number of BaseBuilding objects shows whether
    // the loader respects that.
    Factory::AddNewObject(Factory::ADD_BASE, {-50, 60, 0}, templates, 0, 40)
        ->getComponent<scriptBase>()
        ->RemoveBuilding();
    // Types 0 to 3 already cover the four combinations of gravity and static. From type 10 on the
    // rotation passes a full turn (10 * 37.5 = 375), so the two scenes may differ by whole turns.
    for (int type = 0; type < PhysicsObjectTypeIds::TYPES_MAX; ++type)
        Factory::AddNewObject(Factory::ADD_PHYSICS_OBJECT, {type * 101.5f, -type * 33.25f, 0}, templates,
                              type, 45.5f, type * 37.5f, type % 2 == 0, type % 3 == 0);
    makePolygon(templates, {{0.5f, 0.25f, 0}, {1000.125f, 3, 0}, {999, 800.75f, 0}, {-3.5f, 790, 0}}, 4, 8);
    makePolygon(templates, {{-5000, -5000, 0}, {-4000, -5000, 0}, {-4500, -4100.333f, 0}}, 10, 2.5f);
    // Gives types 0, 5 and 10. Only type 5 is odd, so it alone is flipped both ways, and the
    // negative rotations test the wrap into one turn.
    for (int type = 0; type < 12; type += 5) {
        engine::GameObject* d = Factory::AddNewObject(Factory::ADD_DECORATION, {type * 7.0f, 9, 0}, templates,
                                                      type, 33.3f + type, -type * 10.0f);
        auto* decoration = d->getComponent<scriptDecoration>();
        decoration->m_depth = 5.5f + type;
        decoration->m_flipX = -1;
        decoration->m_flipY = type % 2 ? -1.0f : 1.0f;
    }
    const std::string text = scriptLevelString::GetLevelAsString(templates);

    // A second engine with its own templates: the objects found there can only come from its setup
    // or from the text.
    engine::Engine other;
    scriptLevelItemTemplates& otherTemplates = setUp(other);
    const LevelLoadResult r = scriptLevelString::LoadLevelFromString(text, otherTemplates);
    ASSERT_TRUE(r) << r.error;
    // The settings are statics shared by both engines, so they are read without naming a scene.
    EXPECT_FALSE(scriptEditorController::sm_scrollY);
    EXPECT_TRUE(scriptEditorController::sm_scrollX);
    EXPECT_FLOAT_EQ(scriptEditorController::sm_gravity, 47);
    EXPECT_EQ(scriptEditorController::sm_backgroundID, 1);
    EXPECT_EQ(scriptEditorController::sm_bgmID, 2);
    expectNear3(otherTemplates.m_cameras.front()->transform().position(), {-321.125f, 77.5f, -1100});
    EXPECT_FLOAT_EQ(otherTemplates.m_cameras.front()->m_orthographicSize, 2048);

    auto listOf = [](engine::Engine& e, const char* tag) {
        std::vector<engine::GameObject*> out;
        e.findObjectsWithTag(tag, out);
        return out;
    };
    // fmod keeps the sign of its first argument, so a negative result is moved up by one turn. A
    // decoration set to -50 and loaded as 310 then compares equal.
    auto rot = [](engine::GameObject* o) {
        float r = std::fmod(o->transform().rotation(), 360.0f);
        return r < 0 ? r + 360 : r;
    };
    // Objects are paired by their index in the tag lists, so loading must also keep the order
    // within each tag. The size check comes first because b is indexed with the positions of a.
    for (const char* tag :
         {"SpawnPoint", "Base", "BaseBuilding", "PhysicsObject", "Polygon", "PolygonVertex", "Decoration"}) {
        const auto a = listOf(engine, tag);
        const auto b = listOf(other, tag);
        ASSERT_EQ(a.size(), b.size()) << tag;
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(std::string(tag) + " " + std::to_string(i));
            expectNear3(a[i]->transform().position(), b[i]->transform().position());
            EXPECT_NEAR(rot(a[i]), rot(b[i]), 0.001);
            EXPECT_EQ(scriptLevelString::GetTypeString(a[i]), scriptLevelString::GetTypeString(b[i]));
        }
    }
    const auto pa = all<scriptEditorPhysicsObject>("PhysicsObject");
    std::vector<scriptEditorPhysicsObject*> pb;
    for (engine::GameObject* o : listOf(other, "PhysicsObject"))
        pb.push_back(o->getComponent<scriptEditorPhysicsObject>());
    // The tag loop has already established that both scenes hold the same number of physics
    // objects, which makes indexing pb with pa's positions valid.
    for (size_t i = 0; i < pa.size(); ++i) {
        EXPECT_EQ(pa[i]->m_type, pb[i]->m_type);
        EXPECT_NEAR(pa[i]->m_scale, pb[i]->m_scale, 0.001);
        EXPECT_EQ(pa[i]->GetMiscBits(), pb[i]->GetMiscBits()) << "type " << pa[i]->m_type;
    }
}

// A clone is placed by its own position, and its parts keep their offsets from it. The rectangle's
// centre is (15, 30), so the corner (0, 0) lands at 1000 - 15 = 985 and 2000 - 30 = 1970.
TEST_F(LevelTest, ClonesLandAtTheNewPlaceWithTheirShape) {
    scriptEditorPolygon& polygon =
        makePolygon(templates, {{0, 0, 0}, {30, 0, 0}, {30, 60, 0}, {0, 60, 0}}, 3, 7);
    engine::GameObject* copy =
        scriptLevelString::CloneObject(&polygon.gameObject(), {1000, 2000, 0}, templates);
    ASSERT_NE(copy, nullptr);
    auto* clone = copy->getComponent<scriptEditorPolygon>();
    EXPECT_EQ(clone->m_type, 3);
    EXPECT_FLOAT_EQ(clone->m_depth, 7);
    expectNear3(copy->transform().position(), {1000, 2000, 0});
    const auto vertices = clone->LiveVertices();
    ASSERT_EQ(vertices.size(), 4u);
    expectNear3(vertices[0]->transform().position(), {985, 1970, 0});
    expectNear3(vertices[2]->transform().position(), {1015, 2030, 0});

    engine::GameObject* base = Factory::AddNewObject(Factory::ADD_BASE, {100, 100, 0}, templates, 1, 80);
    // The building stands at (-10, 70) from its base, so for a base cloned to (-400, 0) it is
    // expected at (-410, 70).
    base->getComponent<scriptBase>()->m_building->transform().setPosition({90, 170, 0});
    engine::GameObject* baseCopy = scriptLevelString::CloneObject(base, {-400, 0, 0}, templates);
    ASSERT_NE(baseCopy, nullptr);
    auto* b = baseCopy->getComponent<scriptBase>();
    EXPECT_EQ(b->m_type, 1);
    EXPECT_FLOAT_EQ(b->m_scale, 80);
    expectNear3(b->m_building->transform().position(), {-410, 70, 0});

    // Type 12 must be static but may turn, so both the rotation of 33 and the static flag have to
    // survive the copy.
    engine::GameObject* mine =
        Factory::AddNewObject(Factory::ADD_PHYSICS_OBJECT, {0, 0, 0}, templates, 12, 25, 33, false, true);
    engine::GameObject* mineCopy = scriptLevelString::CloneObject(mine, {5, 6, 0}, templates);
    ASSERT_NE(mineCopy, nullptr);
    auto* m = mineCopy->getComponent<scriptEditorPhysicsObject>();
    EXPECT_EQ(m->m_type, 12);
    EXPECT_FLOAT_EQ(m->m_scale, 25);
    EXPECT_TRUE(m->m_isStatic);
    EXPECT_FLOAT_EQ(mineCopy->transform().rotation(), 33);
    expectNear3(mineCopy->transform().position(), {5, 6, 0});

    // A vertex has no record of its own, so no clone.
    EXPECT_EQ(scriptLevelString::CloneObject(&vertices[0]->gameObject(), {0, 0, 0}, templates), nullptr);
    // A clone text whose first word is no object record makes nothing.
    EXPECT_EQ(scriptLevelString::CreateCloneFromString("gra;20;", {0, 0, 0}, templates), nullptr);
    std::string error;
    // The record ends after its first number. The clone fails with null, and the message names the
    // record so that the author of the text can find it.
    EXPECT_EQ(scriptLevelString::CreateCloneFromString("a1+;1;", {0, 0, 0}, templates, &error), nullptr);
    EXPECT_NE(error.find("a1+"), std::string::npos);
}

TEST_F(LevelTest, TypeNamesComeFromEachKindsClass) {
    // The a3 record without a plus has no bits field after the rotation and is still accepted by
    // the loader. The !b marks a base without a building.
    ASSERT_TRUE(
        load("aA;0;0;10;5;3;0;0;1;0;0;1;a2;0;0;1;50;!b;a3;0;0;7;50;0;a1+;0;0;1;a4;0;0;9;0;50;0;1;1;"));
    EXPECT_EQ(scriptLevelString::GetTypeString(tagged("Polygon")[0]), "Background mask");
    EXPECT_EQ(scriptLevelString::GetTypeString(tagged("Base")[0]), "Repair shop");
    EXPECT_EQ(scriptLevelString::GetTypeString(tagged("PhysicsObject")[0]), "Exploding barrel");
    EXPECT_EQ(scriptLevelString::GetTypeString(tagged("SpawnPoint")[0]), "U.F.O.");
    // Decoration names count from one, so type 9 is shown as 10.
    EXPECT_EQ(scriptLevelString::GetTypeString(tagged("Decoration")[0]), "Decoration 10");
    EXPECT_EQ(scriptLevelString::GetTypeString(tagged("PolygonVertex")[0]), "");
    EXPECT_EQ(scriptLevelString::GetTypeString(nullptr), "");
}

TEST_F(LevelTest, RemovingABaseRemovesItsBuilding) {
    engine::GameObject* base = Factory::AddNewObject(Factory::ADD_BASE, {0, 0, 0}, templates, 0, 50);
    ASSERT_EQ(tagged("BaseBuilding").size(), 1u);
    // No frame is run before the next check, so the building has to go within this same call.
    engine.destroyImmediate(base);
    EXPECT_TRUE(tagged("BaseBuilding").empty());
}

// Kinds outside the known range, and spawn point or physics sub-types outside theirs, give null.
// Callers must test the result before using it.
TEST_F(LevelTest, TheFactoryRefusesUnknownKindsAndSubTypes) {
    EXPECT_EQ(Factory::AddNewObject(Factory::ADD_NONE, {}, templates), nullptr);
    EXPECT_EQ(Factory::AddNewObject(6, {}, templates), nullptr);
    EXPECT_EQ(Factory::AddNewObject(Factory::ADD_SPAWN_POINT, {}, templates, 2), nullptr);
    EXPECT_EQ(Factory::AddNewObject(Factory::ADD_PHYSICS_OBJECT, {}, templates, 16), nullptr);
    EXPECT_EQ(Factory::AddNewObject(Factory::ADD_PHYSICS_OBJECT, {}, templates, -1), nullptr);
    // A refused request must leave nothing half made in the scene.
    EXPECT_EQ(levelObjectCount(), 0u);
    // Decorations differ from the other kinds here: a negative type is not refused but becomes
    // type 0.
    engine::GameObject* d = Factory::AddNewObject(Factory::ADD_DECORATION, {}, templates, -5, 50);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getComponent<scriptDecoration>()->m_type, 0);
}

}  // namespace
