/*
 * These tests place polygons and their vertices as game objects in a real engine and compare
 * positions in world space. The rule behind most checks is that the polygon's position plus a
 * vertex's stored offset gives the vertex's position, whichever of the two was moved. The later
 * tests start from a regular outline around the origin, so that flips, turns and insertions have
 * results that are easy to work out. The order of the vertices matters throughout, because
 * outlines are compared index by index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"

using engine::Vec3;

namespace {

// The returned reference leads into an object made by the engine, so it must not be used after
// that engine is gone or the object destroyed.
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
    // The polygon starts far from its vertices, so the next check fails if the old pivot takes
    // part in the average.
    scriptEditorPolygon& p = polygonAt(e, {500, 500, 0});
    p.AddVertex(vertexAt(e, {0, 0, 0}), true);
    expectNear(p.transform().position(), {0, 0, 0});
    p.AddVertex(vertexAt(e, {30, 0, 0}), true);
    // With the third vertex the average is ((0 + 30 + 0) / 3, (0 + 0 + 60) / 3) = (10, 20).
    scriptEditorPolygonVertex& third = vertexAt(e, {0, 60, 0});
    p.AddVertex(third, true);
    expectNear(p.transform().position(), {10, 20, 0});
    EXPECT_EQ(third.m_polygon.get(), &p);
    EXPECT_TRUE(third.m_handleVisible);
    // Vertices added earlier are checked too: their offsets must be worked out again when a later
    // one shifts the pivot.
    for (const scriptEditorPolygonVertex* v : p.LiveVertices())
        expectNear(p.transform().position() + v->m_offset, v->transform().position());

    // Dragging a vertex re-centres the pivot in the next frame.
    third.transform().setPosition({0, 90, 0});
    // Moving the transform alone is not enough here; this call reports the move, and the next
    // frame takes it up and clears m_changed. The new y is 90 / 3 = 30.
    third.RecalculateOffset(true);
    e.runFrames(1);
    expectNear(p.transform().position(), {10, 30, 0});
    EXPECT_FALSE(p.m_changed);

    // Dragging the polygon carries the vertices along.
    p.transform().setPosition({110, 130, 0});
    // The pivot went from (10, 30) to (110, 130), so each vertex shifts by (100, 100) and the
    // third lands on (100, 190). The average shifts equally, so the pivot stays where it was
    // dragged.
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
        // Each polygon gets vertex objects of its own, since a vertex refers back to one polygon
        // through m_polygon.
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
    // What remains is (40, 0) and (0, 40), with the average (20, 20).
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

namespace {

// An outline of n vertices on a circle, with a vertex template for insertions.
struct Outline {
    // The pointers below lead into this engine, so they are valid only as long as the Outline
    // lives.
    engine::Engine e;
    scriptEditorPolygon* polygon = nullptr;
    std::vector<scriptEditorPolygonVertex*> v;
    explicit Outline(int n) {
        // CreateNewVertex is given this name and needs an object that carries a vertex component.
        e.registerTemplate("Vertex", [](engine::Engine& en) -> engine::GameObject& {
            engine::GameObject& o = en.createObject("Vertex");
            o.addComponent<scriptEditorPolygonVertex>();
            return o;
        });
        polygon = &polygonAt(e, {});
        for (int i = 0; i < n; ++i) {
            // Vertex 0 is at (100, 0) for any n, and the points average to the origin, apart from
            // rounding.
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
            v.push_back(&vertexAt(e, {100.0f * std::cos(a), 100.0f * std::sin(a), 0}));
            polygon->AddVertex(*v.back(), false);
        }
    }
};

TEST(EditorPolygon, InsertingAVertexBetweenTwoTapped) {
    struct Case {
        int a, b;
        // The index is the place in LiveVertices afterwards. Between 1 and 2 it is 2; between 4
        // and 0, across the closing edge, it is 5, the end of the list. The order of the two taps
        // makes no difference.
        int insertedAt;  // -1: nothing inserted
    } cases[] = {{0, 4, 5}, {4, 0, 5}, {1, 2, 2}, {2, 1, 2}, {1, 3, -1}, {2, 2, -1}};
    for (const Case& c : cases) {
        // An insertion changes the outline, so each case needs a fresh one.
        Outline o(5);
        scriptEditorPolygonVertex* made = o.polygon->CreateNewVertex(*o.v[c.a], *o.v[c.b], "Vertex");
        const std::vector<scriptEditorPolygonVertex*> now = o.polygon->LiveVertices();
        if (c.insertedAt < 0) {
            EXPECT_EQ(made, nullptr) << c.a << "," << c.b;
            EXPECT_EQ(now.size(), 5u);
            continue;
        }
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(now.size(), 6u);
        EXPECT_EQ(now[static_cast<size_t>(c.insertedAt)], made) << c.a << "," << c.b;
        expectNear(made->transform().position(),
                   (o.v[c.a]->transform().position() + o.v[c.b]->transform().position()) * 0.5f);
        EXPECT_EQ(made->m_polygon.get(), o.polygon);
        // The added vertex shifts the average, so its offset must fit the new pivot, not the old
        // one.
        expectNear(o.polygon->transform().position() + made->m_offset, made->transform().position());
    }
    // A template that makes no vertex inserts nothing.
    Outline o(3);
    // Vertices 0 and 1 are neighbours, so only the unknown template can stop the insertion.
    EXPECT_EQ(o.polygon->CreateNewVertex(*o.v[0], *o.v[1], "No such template"), nullptr);
    EXPECT_EQ(o.polygon->LiveVertices().size(), 3u);
}

TEST(EditorPolygon, TypeWrapsAndTransformsKeepTheOutline) {
    Outline o(4);
    scriptEditorPolygon& p = *o.polygon;
    // 10 is the last type: one step on gives 0, and one step back from 0 gives 10.
    p.m_type = 10;
    p.ChangeType(+1);
    EXPECT_EQ(p.m_type, 0);
    EXPECT_EQ(p.GetTypeString(), "Grass");
    p.ChangeType(-1);
    EXPECT_EQ(p.m_type, 10);
    EXPECT_EQ(p.GetTypeString(), "Background mask");

    const std::vector<engine::Vec2> before = p.GetVertice2Ds();
    p.Flip(-1.0f, 1.0f);
    EXPECT_NEAR(p.GetVertice2Ds()[0].x, -before[0].x, 1e-3);
    p.Flip(-1.0f, 1.0f);
    // Each pair of calls cancels out, so the outline must return to its start within rounding.
    // Together with the two flips this leaves nothing to undo by hand.
    p.Rotate(90.0f);
    p.Rotate(-90.0f);
    p.Scale(2.0f);
    p.Scale(0.5f);
    const std::vector<engine::Vec2> after = p.GetVertice2Ds();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3);
        // The vertex objects must have followed as well, not just the offsets.
        expectNear(p.transform().position() + o.v[i]->m_offset, o.v[i]->transform().position());
    }
    // Turning a quarter moves the first vertex (100, 0) to (0, 100).
    p.Rotate(90.0f);
    EXPECT_NEAR(o.v[0]->transform().position().x, 0.0f, 1e-3);
    EXPECT_NEAR(o.v[0]->transform().position().y, 100.0f, 1e-3);
}

}  // namespace
