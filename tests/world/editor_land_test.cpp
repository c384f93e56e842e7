/*
 * Checks that an editor polygon keeps exactly one piece of land in step with its vertices. The
 * test adds vertices, drags one, changes the land type and removes a vertex, comparing the land's
 * outline with the vertex positions after the changes that move them. Adding and dragging are
 * followed by engine frames before the result is read, while the type change and the final rebuild
 * are checked at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "terrain_fixture.h"

namespace {

class EditorLandTest : public TerrainTest {
protected:
    scriptEditorPolygonVertex& vertexAt(engine::Vec3 p) {
        engine::GameObject& o = engine.createObject("vertex");
        o.transform().setPosition(p);
        return o.addComponent<scriptEditorPolygonVertex>();
    }
    scriptEditorPolygon& polygon() {
        return engine.createObject("polygon").addComponent<scriptEditorPolygon>();
    }

    // Every vertex lies on the land's outline, in world coordinates.
    static void expectLandUnderVertices(scriptEditorPolygon& p) {
        // The ASSERTs leave only this helper, not the calling test. They guard the pointer and the
        // indexing below.
        engine::GameObject* land = p.m_land.get();
        ASSERT_NE(land, nullptr);
        const LandPolygon& outline = land->getComponent<scriptLand>()->m_polygons.at(0);
        const std::vector<scriptEditorPolygonVertex*> vertices = p.LiveVertices();
        ASSERT_EQ(outline.size(), vertices.size());
        // The outline is stored relative to the land object, so its position is added to get world
        // coordinates.
        const engine::Vec3 at = land->transform().position();
        for (size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_NEAR(static_cast<float>(outline[i].x) + at.x, vertices[i]->transform().position().x,
                        1.01f);
            EXPECT_NEAR(static_cast<float>(outline[i].y) + at.y, vertices[i]->transform().position().y,
                        1.01f);
        }
    }
};

TEST_F(EditorLandTest, TheLandComesWithTheThirdVertexAndFollowsEveryChange) {
    scriptEditorPolygon& p = polygon();
    p.m_type = LandTypeIds::TYPE_METAL;
    p.m_depth = 3.0f;
    p.AddVertex(vertexAt({0, 0, 0}), true);
    p.AddVertex(vertexAt({300, 0, 0}), true);
    engine.runFrames(1);
    EXPECT_EQ(p.m_land.get(), nullptr);
    scriptEditorPolygonVertex& third = vertexAt({300, 300, 0});
    p.AddVertex(third, true);
    engine.runFrames(1);
    ASSERT_NE(p.m_land.get(), nullptr);
    EXPECT_EQ(p.m_land->getComponent<scriptLand>()->m_type, LandTypeIds::TYPE_METAL);
    EXPECT_FLOAT_EQ(p.m_land->getComponent<scriptLand>()->m_depth, 3.0f);
    expectLandUnderVertices(p);

    // Dragging a vertex moves the pivot; the land must stay under the vertices, not shift
    // by the pivot's move.
    third.transform().setPosition({900, 600, 0});
    third.RecalculateOffset(true);
    engine.runFrames(2);
    // The pivot is the average of the vertices: (0 + 300 + 900) / 3 = 400, where it was 200 before
    // the drag.
    EXPECT_NEAR(p.transform().position().x, 400.0f, 1e-3);
    expectLandUnderVertices(p);
    // A rebuild must replace the old land, not leave a second one beside it.
    EXPECT_EQ(lands().size(), 1u);

    p.ChangeType(+1);
    EXPECT_EQ(p.m_land->getComponent<scriptLand>()->m_type, LandTypeIds::TYPE_REFLECTOR);
    EXPECT_EQ(lands().size(), 1u);

    // Down to two vertices: no land.
    scriptEditorPolygonVertex* last = p.LiveVertices().back();
    // The vertex leaves the polygon before its object is destroyed, and the explicit rebuild then
    // sees two vertices without waiting for a frame.
    p.RemoveVertex(*last);
    engine.destroyImmediate(&last->gameObject());
    p.RecreateMesh();
    EXPECT_EQ(p.m_land.get(), nullptr);
    EXPECT_TRUE(lands().empty());
}

}  // namespace
