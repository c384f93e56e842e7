#include <gtest/gtest.h>

#include <vector>

#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"

using engine::Vec3;

namespace {

scriptEditorPolygonVertex& vertexAt(engine::Engine& e, Vec3 p) {
    engine::GameObject& o = e.createObject("vertex");
    o.transform().setPosition(p);
    return o.addComponent<scriptEditorPolygonVertex>();
}

scriptEditorPolygon& polygonAt(engine::Engine& e, Vec3 p) {
    engine::GameObject& o = e.createObject("polygon");
    o.transform().setPosition(p);
    return o.addComponent<scriptEditorPolygon>();
}

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(EditorPolygon, ThePivotFollowsTheAverageOfTheVertices) {
    engine::Engine e;
    scriptEditorPolygon& p = polygonAt(e, {500, 500, 0});
    p.AddVertex(vertexAt(e, {0, 0, 0}), true);
    expectNear(p.transform().position(), {0, 0, 0});
    p.AddVertex(vertexAt(e, {30, 0, 0}), true);
    scriptEditorPolygonVertex& third = vertexAt(e, {0, 60, 0});
    p.AddVertex(third, true);
    expectNear(p.transform().position(), {10, 20, 0});
    EXPECT_EQ(third.m_polygon.get(), &p);
    EXPECT_TRUE(third.m_handleVisible);
    for (const scriptEditorPolygonVertex* v : p.LiveVertices())
        expectNear(p.transform().position() + v->m_offset, v->transform().position());

    // Dragging a vertex re-centres the pivot in the next frame.
    third.transform().setPosition({0, 90, 0});
    third.RecalculateOffset(true);
    e.runFrames(1);
    expectNear(p.transform().position(), {10, 30, 0});
    EXPECT_FALSE(p.m_changed);

    // Dragging the polygon carries the vertices along.
    p.transform().setPosition({110, 130, 0});
    p.UpdateChanges();
    expectNear(third.transform().position(), {100, 190, 0});
    expectNear(p.transform().position(), {110, 130, 0});
}

TEST(EditorPolygon, AddingSeveralAtOnceEndsLikeAddingOneByOne) {
    engine::Engine e;
    const std::vector<Vec3> points = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {-20, 70, 0}};
    scriptEditorPolygon& a = polygonAt(e, {});
    scriptEditorPolygon& b = polygonAt(e, {});
    std::vector<scriptEditorPolygonVertex*> batch;
    for (const Vec3& pt : points) {
        a.AddVertex(vertexAt(e, pt), false);
        batch.push_back(&vertexAt(e, pt));
    }
    b.AddVertices(batch, false);
    expectNear(a.transform().position(), b.transform().position());
    const auto va = a.GetVertice2Ds();
    const auto vb = b.GetVertice2Ds();
    ASSERT_EQ(va.size(), vb.size());
    for (size_t i = 0; i < va.size(); ++i) {
        EXPECT_NEAR(va[i].x, vb[i].x, 1e-4);
        EXPECT_NEAR(va[i].y, vb[i].y, 1e-4);
    }
}

TEST(EditorPolygon, RemovingAndResetting) {
    engine::Engine e;
    scriptEditorPolygon& p = polygonAt(e, {});
    scriptEditorPolygonVertex& v0 = vertexAt(e, {0, 0, 0});
    p.AddVertex(v0, false);
    p.AddVertex(vertexAt(e, {40, 0, 0}), false);
    p.AddVertex(vertexAt(e, {0, 40, 0}), false);
    p.RemoveVertex(v0);
    EXPECT_EQ(p.LiveVertices().size(), 2u);
    expectNear(p.transform().position(), {20, 20, 0});
    // A vertex destroyed elsewhere simply drops out of the outline.
    e.destroyImmediate(&p.LiveVertices()[0]->gameObject());
    EXPECT_EQ(p.LiveVertices().size(), 1u);
    p.Reset();
    EXPECT_TRUE(p.LiveVertices().empty());
    EXPECT_TRUE(p.GetVertice2Ds().empty());
    EXPECT_EQ(p.GetTypeString(), "Border stone");
    p.m_type = 8;
    EXPECT_EQ(p.GetTypeString(), "Moon stone");
}

}  // namespace
