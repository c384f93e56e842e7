/*
 * Loads short level strings into a template set and checks what they leave behind: static settings
 * on scriptEditorController, camera placement, and tagged objects with their type, scale, depth
 * and position. Tests that use the fixture's own engine see objects from successive loads add up,
 * while the tables of cases build a new engine for each case. Objects are looked up by tag and
 * compared by index, so the checks depend on that lookup giving creation order. Further tests
 * cover where a load stops on bad input, what the network role changes, and which template list
 * supplies physics objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "level_fixture.h"
#include "common/match_calls.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_spawn_point.h"

using engine::Vec3;

namespace {

// Gives world positions in LiveVertices() order. The outline test compares them by index, so a
// reordered outline fails even when the points are the same.
std::vector<Vec3> vertexPositions(const scriptEditorPolygon& p) {
    std::vector<Vec3> out;
    for (const scriptEditorPolygonVertex* v : p.LiveVertices())
        out.push_back(v->transform().position());
    return out;
}

TEST_F(LevelTest, SettingRecordsAloneSetEverythingAndMakeNoObjects) {
    // The same settings in both separator styles. The second text has no trailing separator, so
    // its last field is also the last word of the text.
    for (const char* text :
         {"cam;0;0;1600;scr;0;1;gra;20;bim;2;bgm;4;", "cam 0 0 1600 scr 0 1 gra 20 bim 2 bgm 4"}) {
        scriptEditorController::ResetStatics();
        // Moving the camera away, along with the reset above, keeps the second text from passing
        // on values left by the first.
        templates.m_cameras.front()->transform().setPosition({5, 5, 0});
        const LevelLoadResult r = load(text);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.objectsCreated, 0);
        EXPECT_EQ(levelObjectCount(), 0u);
        EXPECT_FALSE(scriptEditorController::sm_scrollX);
        EXPECT_TRUE(scriptEditorController::sm_scrollY);
        EXPECT_FLOAT_EQ(scriptEditorController::sm_gravity, 20.0f);
        EXPECT_EQ(scriptEditorController::sm_backgroundID, 2);
        EXPECT_EQ(scriptEditorController::sm_bgmID, 4);
        // The record gives x, y and the orthographic size. The camera's z of -1100 comes from the
        // loader, not from the text.
        expectNear3(templates.m_cameras.front()->transform().position(), {0, 0, -1100});
        EXPECT_FLOAT_EQ(templates.m_cameras.front()->m_orthographicSize, 1600.0f);
    }
}

TEST_F(LevelTest, EveryCameraOfTheSetGetsTheCameraRecord) {
    engine::GameObject& second = engine.createObject("second camera");
    // With two cameras in the set, a loader that moved just the front one would fail the loop
    // below.
    templates.m_cameras.emplace_back(&second.addComponent<scriptLevelCamera>());
    ASSERT_TRUE(load("cam;-40.5;12;900;"));
    for (const auto& camera : templates.m_cameras) {
        expectNear3(camera->transform().position(), {-40.5f, 12, -1100});
        EXPECT_FLOAT_EQ(camera->m_orthographicSize, 900.0f);
    }
}

TEST_F(LevelTest, LevelsWithoutSettingRecordsKeepThePreviousOnes) {
    ASSERT_TRUE(load("scr;0;0;gra;33;bim;3;bgm;1;"));
    // This level has no setting records, and a load changes the statics through such records
    // alone, so the values from the first load must survive it.
    ASSERT_TRUE(load("a1;0;0;"));
    EXPECT_FALSE(scriptEditorController::sm_scrollX);
    EXPECT_FALSE(scriptEditorController::sm_scrollY);
    EXPECT_FLOAT_EQ(scriptEditorController::sm_gravity, 33.0f);
    EXPECT_EQ(scriptEditorController::sm_backgroundID, 3);
    EXPECT_EQ(scriptEditorController::sm_bgmID, 1);
}

TEST_F(LevelTest, AllThreePolygonFormsGiveTheSameOutline) {
    // Offsets from the position, absolute points, and absolute points without a depth.
    ASSERT_TRUE(load("aA;100;200;1;7;3;0;0;10;0;0;10;"));
    // In aA the points are relative: 10;0 from 100;200 means 110;200. In a0+ the same corner is
    // written as 110;200 directly. The field after the type is the depth, which a0 leaves out, so
    // its 3 is already the vertex count.
    ASSERT_TRUE(load("a0+;100;200;1;7;3;100;200;110;200;100;210;"));
    ASSERT_TRUE(load("a0;100;200;1;3;100;200;110;200;100;210;"));
    const auto polygons = all<scriptEditorPolygon>("Polygon");
    ASSERT_EQ(polygons.size(), 3u);
    const std::vector<Vec3> expected = {{100, 200, 0}, {110, 200, 0}, {100, 210, 0}};
    for (const scriptEditorPolygon* p : polygons) {
        EXPECT_EQ(p->m_type, 1);
        // The pivot ends up away from the 100;200 in the record: x is (100 + 110 + 100) / 3, about
        // 103.33, and y about 203.33. The first vertex's offset is therefore about -3.33 on both
        // axes.
        const std::vector<Vec3> got = vertexPositions(*p);
        ASSERT_EQ(got.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            expectNear3(got[i], expected[i]);
        // The pivot is the average of the vertices, and every offset is measured from it.
        expectNear3(p->transform().position(), {310.0f / 3, 610.0f / 3, 0});
        for (const scriptEditorPolygonVertex* v : p->LiveVertices())
            expectNear3(p->transform().position() + v->m_offset, v->transform().position());
    }
    EXPECT_FLOAT_EQ(polygons[0]->m_depth, 7.0f);
    EXPECT_FLOAT_EQ(polygons[1]->m_depth, 7.0f);
    EXPECT_FLOAT_EQ(polygons[2]->m_depth, 5.0f);  // the template's
    // Three polygons with three vertices each; a higher count would mean vertices left over from
    // parsing.
    EXPECT_EQ(tagged("PolygonVertex").size(), 9u);
}

TEST_F(LevelTest, BasesTakeTheirTypeScaleAndBuilding) {
    // The fields are x, y, type, scale and the building marker. After "!b" the record ends, while
    // any other word is followed by the building's x and y, so misreading the marker shifts
    // everything after it by two words.
    ASSERT_TRUE(load("a2;10;20;1;200;!b;a2;300;40;0;100;b;30;80;a2;0;0;7;600;zz;1;2;"));
    const auto bases = all<scriptBase>("Base");
    ASSERT_EQ(bases.size(), 3u);
    EXPECT_EQ(bases[0]->m_type, scriptBase::TYPE_REPAIR_SHOP);
    EXPECT_FLOAT_EQ(bases[0]->m_scale, 200.0f);
    EXPECT_FALSE(bases[0]->m_building);
    EXPECT_EQ(bases[1]->m_type, scriptBase::TYPE_BASE);
    ASSERT_TRUE(bases[1]->m_building);
    expectNear3(bases[1]->m_building->transform().position(), {30, 80, 0});
    // A base is drawn at five times its scale: 100 gives a local scale of 500.
    EXPECT_FLOAT_EQ(bases[1]->transform().localScale().x, 500.0f);
    // Any non-zero type is a repair shop; any word but "!b" is the building marker; the
    // scale is clamped to 500.
    EXPECT_EQ(bases[2]->m_type, scriptBase::TYPE_REPAIR_SHOP);
    EXPECT_FLOAT_EQ(bases[2]->m_scale, 500.0f);
    ASSERT_TRUE(bases[2]->m_building);
    expectNear3(bases[2]->m_building->transform().position(), {1, 2, 0});
    // Three bases but two buildings, since the "!b" base must not create one.
    EXPECT_EQ(tagged("BaseBuilding").size(), 2u);
}

TEST_F(LevelTest, PhysicsObjectFlagsFromTheOldAndNewForms) {
    // The last field of a3+ is a set of bits: 1 turns gravity on and 2 makes the object static. So
    // 2 is static without gravity and 3 is both. The old a3 has no such field and behaves as if it
    // held 1.
    ASSERT_TRUE(load("a3;5;6;7;50;90;a3+;5;6;7;50;90;2;a3+;0;0;0;40;0;3;"));
    const auto objects = all<scriptEditorPhysicsObject>("PhysicsObject");
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->m_type, scriptEditorPhysicsObject::TYPE_EXPLODING_BARREL);
    EXPECT_TRUE(objects[0]->m_useGravity);
    EXPECT_FALSE(objects[0]->m_isStatic);
    EXPECT_FLOAT_EQ(objects[0]->m_scale, 50.0f);
    EXPECT_FLOAT_EQ(objects[0]->transform().rotation(), 90.0f);
    EXPECT_FALSE(objects[1]->m_useGravity);
    EXPECT_TRUE(objects[1]->m_isStatic);
    EXPECT_TRUE(objects[2]->m_useGravity);
    EXPECT_TRUE(objects[2]->m_isStatic);
}

TEST_F(LevelTest, ScalesAreClampedToEachKindsRange) {
    // A barrel's range is 30..100; a balloon's 10..66.7 (its sizes are 3 times the scale).
    ASSERT_TRUE(load("a3;0;0;7;1;0;a3;0;0;7;500;0;a3;0;0;6;100;0;a4;0;0;0;0;10;0;1;1;"));
    const auto objects = all<scriptEditorPhysicsObject>("PhysicsObject");
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_FLOAT_EQ(objects[0]->m_scale, 30.0f);
    EXPECT_FLOAT_EQ(objects[1]->m_scale, 100.0f);
    EXPECT_NEAR(objects[2]->m_scale, 200.0f / 3, 1e-4);
    EXPECT_NEAR(objects[2]->transform().localScale().x, 200.0f, 1e-3);
    const auto decorations = all<scriptDecoration>("Decoration");
    ASSERT_EQ(decorations.size(), 1u);
    EXPECT_FLOAT_EQ(decorations[0]->m_scale, 30.0f);
    EXPECT_FLOAT_EQ(decorations[0]->transform().localScale().x, 150.0f);
}

TEST_F(LevelTest, DecorationsAndSpawnPoints) {
    ASSERT_TRUE(load("a4;1;2;40;8;60;45;-1;1;a4;0;0;-3;0;60;0;1;1;a1;7;8;a1+;9;10;1;"));
    const auto decorations = all<scriptDecoration>("Decoration");
    ASSERT_EQ(decorations.size(), 2u);
    // Decoration types are clamped to the valid range, so 40 becomes 11 and -3 becomes 0. Land,
    // physics object and spawn point types outside their range stop the load instead. The
    // displayed name counts from one, hence "Decoration 12" for type 11.
    EXPECT_EQ(decorations[0]->m_type, 11);
    EXPECT_EQ(decorations[0]->GetTypeString(), "Decoration 12");
    EXPECT_FLOAT_EQ(decorations[0]->m_depth, 8.0f);
    EXPECT_FLOAT_EQ(decorations[0]->m_flipX, -1.0f);
    EXPECT_FLOAT_EQ(decorations[0]->m_flipY, 1.0f);
    EXPECT_FLOAT_EQ(decorations[0]->transform().rotation(), 45.0f);
    EXPECT_EQ(decorations[1]->m_type, 0);
    const auto spawns = all<scriptSpawnPoint>("SpawnPoint");
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0]->m_type, scriptSpawnPoint::TYPE_PLAYER);
    expectNear3(spawns[0]->transform().position(), {7, 8, 0});
    EXPECT_EQ(spawns[1]->m_type, scriptSpawnPoint::TYPE_UFO);
}

TEST_F(LevelTest, EveryTagIsReadAndConsumesExactlyItsFields) {
    // Each record is followed by a spawn point: if a record read too few or too many words
    // the spawn point would be lost or misread.
    struct Case {
        const char* record;
        const char* madeTag;  // null for setting records
    };
    const std::vector<Case> cases = {
        {"cam;1;2;3;", nullptr},
        {"scr;1;0;", nullptr},
        {"gra;9.5;", nullptr},
        {"bim;1;", nullptr},
        {"bgm;3;", nullptr},
        {"aA;0;0;2;5;3;0;0;10;0;0;10;", "Polygon"},
        {"a0+;0;0;2;5;3;0;0;10;0;0;10;", "Polygon"},
        {"a0;0;0;2;3;0;0;10;0;0;10;", "Polygon"},
        {"a1;3;4;", "SpawnPoint"},
        {"a1+;3;4;1;", "SpawnPoint"},
        {"a2;0;0;0;50;!b;", "Base"},
        {"a2;0;0;0;50;b;1;2;", "Base"},
        {"a3;0;0;1;50;10;", "PhysicsObject"},
        {"a3+;0;0;1;50;10;1;", "PhysicsObject"},
        {"a4;0;0;3;1;50;0;1;1;", "Decoration"},
    };
    for (const Case& c : cases) {
        engine::Engine e;
        scriptLevelItemTemplates& t = setUp(e);
        // The spawn point at 77;88 marks where the record under test has to end.
        const std::string text = std::string(c.record) + "a1+;77;88;1;";
        scriptLevelString::Words words = scriptLevelString::SplitLevelString(text);
        size_t next = 0;
        std::string error;
        // Parses one record from word 0 and sets next to the word after it. For "gra;9.5;" next
        // must be 2, the index of "a1+". A setting record returns null with an empty error, so
        // null alone does not mean failure.
        engine::GameObject* made = scriptLevelString::ParseObjectFromArray(words, 0, next, t, &error);
        EXPECT_TRUE(error.empty()) << c.record << ": " << error;
        EXPECT_EQ(words[next], "a1+") << c.record;
        if (c.madeTag) {
            ASSERT_NE(made, nullptr) << c.record;
            EXPECT_EQ(made->tag(), c.madeTag) << c.record;
        } else {
            EXPECT_EQ(made, nullptr) << c.record;
        }
        // Loads the same text into the same engine, so objects from the direct parse are still
        // there. For the a1 record that makes three spawn points, and the marker is the last one
        // created, which is why back() is checked.
        ASSERT_TRUE(scriptLevelString::LoadLevelFromString(text, t)) << c.record;
        std::vector<engine::GameObject*> spawns;
        e.findObjectsWithTag("SpawnPoint", spawns);
        ASSERT_FALSE(spawns.empty()) << c.record;
        expectNear3(spawns.back()->transform().position(), {77, 88, 0});
    }
}

TEST_F(LevelTest, WordsThatAreNotTagsAreSkippedOneAtATime) {
    // Skips "stray", the empty word, "AA" and "A1" and still finds all three spawn points. Tags
    // are case-sensitive.
    ASSERT_TRUE(load("a1;1;2;stray;a1;3;4;;AA;A1;a1;5;6;"));
    EXPECT_EQ(tagged("SpawnPoint").size(), 3u);
    // A tag-like word inside a record is a field, not a tag.
    size_t next = 0;
    const auto words = scriptLevelString::SplitLevelString("nope;a1;1;2;");
    // A word that is no tag returns null and moves next on by one, which is what lets a caller
    // continue past it. The error argument may be left out.
    EXPECT_EQ(scriptLevelString::ParseObjectFromArray(words, 0, next, templates), nullptr);
    EXPECT_EQ(next, 1u);
    // Text without a single tag, even an empty one, counts as a successful load that makes
    // nothing.
    EXPECT_TRUE(load("hello world"));
    EXPECT_TRUE(load(""));
}

TEST_F(LevelTest, BadInputStopsTheLoadWithAnErrorNamingTheRecord) {
    struct Case {
        const char* text;
        const char* expectedInError;
    };
    // Word indexes count from 0: "a1;0;0" takes words 0 to 2, so the failing tag is word 3. Texts
    // ending in ";" have a last empty word that fails as a number, while the space-separated
    // a2-free case runs out of words and reports "cut off" instead.
    const std::vector<Case> cases = {
        {"a1;0;0;gra;x;", "record \"gra\" at word 3"},
        {"a1;0;0;gra;", "record \"gra\" at word 3"},  // the last empty word is no number
        {"a1;0;0;a1+;5;", "record \"a1+\" at word 3"},
        {"a1 0 0 a1+ 5 6", "cut off"},
        {"a1;0;0;scr;1;1.5;", "scrollY"},
        {"a1;0;0;aA;0;0;1;5;3;0;0;1;1;", "record \"aA\" at word 3"},
        {"a1;0;0;aA;0;0;1;5;2147483647;0;0;", "2147483647 vertices"},
        {"a1;0;0;a0;0;0;1;-1;", "negative"},
        {"a1;0;0;aA;0;0;11;5;0;", "land type 11"},
        {"a1;0;0;a3;0;0;16;1;0;", "physics object type 16"},
        {"a1;0;0;a3+;0;0;-1;1;0;1;", "physics object type -1"},
        {"a1;0;0;a1+;0;0;2;", "spawn point type 2"},
        {"a1;0;0;a2;0;0;0;1;b;3;", "building y"},
        {"a1;0;0;a4;0;0;0;0;1;0;1;nan;", "flipY"},
        {"a1;0;0;gra;1e40;", "gravity"},
    };
    for (const Case& c : cases) {
        engine::Engine e;
        scriptLevelItemTemplates& t = setUp(e);
        const LevelLoadResult r = scriptLevelString::LoadLevelFromString(c.text, t);
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find(c.expectedInError), std::string::npos) << c.text << " -> " << r.error;
        // What came before stays; the failing record leaves nothing half made.
        std::vector<engine::GameObject*> found;
        e.findObjectsWithTag("SpawnPoint", found);
        // Exactly one: the leading a1 must stay, and a failing a1+ must not add a second.
        EXPECT_EQ(found.size(), 1u) << c.text;
        // Vertices and buildings are objects of their own, so they are looked up separately. The
        // a2 case fails at the building's y, after the base's own fields have been read.
        for (const char* tag :
             {"Polygon", "PolygonVertex", "Base", "BaseBuilding", "PhysicsObject", "Decoration"}) {
            found.clear();
            e.findObjectsWithTag(tag, found);
            EXPECT_TRUE(found.empty()) << c.text << " left a " << tag;
        }
    }
}

TEST_F(LevelTest, TheLoadStopsAtTheFirstBadRecord) {
    // The words are gra 0, 12 1, a1 2, 0 3, 0 4, bim 5. Gravity must stay at 12 and one spawn
    // point must remain, because neither the later gra nor the second a1 is reached.
    const LevelLoadResult r = load("gra;12;a1;0;0;bim;x;gra;99;a1;5;5;");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("record \"bim\" at word 5"), std::string::npos) << r.error;
    EXPECT_FLOAT_EQ(scriptEditorController::sm_gravity, 12.0f);
    EXPECT_EQ(tagged("SpawnPoint").size(), 1u);
}

TEST_F(LevelTest, ErrorTextsShowOddBytesAsEscapes) {
    // The bytes after "gra;" are 0x01, 0xFF and a double quote. The quote is escaped as \x22 too,
    // so it cannot be mistaken for the quotes that enclose the word in the message.
    const LevelLoadResult r = load(std::string("gra;\x01\xff\"", 7));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find("\"\\x01\\xFF\\x22\""), std::string::npos) << r.error;
}

// Stands in for the network with a fixed role and records each requested creation.
// SendCreateObject returns null, so a caller gets no object back from it.
class FakeNetwork : public MatchCalls {
public:
    explicit FakeNetwork(Role role) : m_role(role) {}
    Role role() const override { return m_role; }
    engine::GameObject* SendCreateObject(const NetworkedCreation& c) override {
        created.push_back(c);
        return nullptr;
    }
    void SendExplosion(int, float, float, float, bool, int) override {}
    std::string MyPlayerID() const override { return "0"; }
    Role m_role;
    std::vector<NetworkedCreation> created;
};

TEST_F(LevelTest, ANetworkClientMakesNoPhysicsObjectsAndTheServerReplicatesThem) {
    const char* level = "a1;0;0;a3;1;2;7;50;90;a3+;3;4;9;100;0;2;a4;0;0;0;0;50;0;1;1;";
    FakeNetwork client(MatchCalls::Role::Client);
    engine.provideService<MatchCalls>(client);
    ASSERT_TRUE(load(level));
    EXPECT_TRUE(tagged("PhysicsObject").empty());
    // The client neither makes the physics objects nor asks for them, yet it still reads past
    // their records: the spawn point and the decoration after them must exist.
    EXPECT_TRUE(client.created.empty());
    EXPECT_EQ(tagged("SpawnPoint").size(), 1u);
    EXPECT_EQ(tagged("Decoration").size(), 1u);

    FakeNetwork server(MatchCalls::Role::Server);
    // From here on loads see the server role. The level goes into the same engine a second time,
    // so the checks look at the server's recorded requests rather than at tag counts.
    engine.provideService<MatchCalls>(server);
    ASSERT_TRUE(load(level));
    ASSERT_EQ(server.created.size(), 2u);
    const NetworkedCreation& barrel = server.created[0];
    EXPECT_EQ(barrel.objectType, 0);
    EXPECT_EQ(barrel.subType, 7);
    expectNear3(barrel.position, {1, 2, 0});
    EXPECT_FLOAT_EQ(barrel.scale, 50.0f);
    EXPECT_FLOAT_EQ(barrel.rotation, 90.0f);
    // The a3 form has no flags field, so its default of gravity on and static off is sent as 1.
    // The a3+ record below sends its own 2.
    EXPECT_EQ(barrel.miscBits, 1);
    EXPECT_TRUE(barrel.allocateViewID);
    EXPECT_EQ(barrel.localID, -100);
    expectNear3(barrel.velocity, {0, 0, 0});
    // A star gets no network view of its own.
    EXPECT_EQ(server.created[1].miscBits, 2);
    EXPECT_FALSE(server.created[1].allocateViewID);
}

TEST_F(LevelTest, PhysicsObjectsComeFromTheTemplateListOfTheItemQuality) {
    templates.m_levelItemQuality = 2;
    // Quality 2 picks the lowest list, and the object type is the index into it, so breaking entry
    // 5 makes the type 5 record fail. Quality 1 uses a different list, and the same record then
    // loads.
    templates.m_physicsObjectTemplatesLowest[5] = "No such template";
    EXPECT_FALSE(load("a3;0;0;5;50;0;"));
    templates.m_levelItemQuality = 1;
    EXPECT_TRUE(load("a3;0;0;5;50;0;"));
    // One object after two loads shows that the failed one left nothing behind.
    EXPECT_EQ(tagged("PhysicsObject").size(), 1u);
}

}  // namespace
