/*
 * Checks the scriptMisc functions that change how an object looks: material colours, visibility by
 * depth, and the size of particle effects. The colour functions act on the materials of one
 * object, while visibility and effect scaling also reach its children. Results are read from the
 * components and transforms, so nothing is drawn.
 */
#include <gtest/gtest.h>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;

namespace {
// The tests index materials() by position in colors, which relies on a new renderer having no
// materials of its own.
engine::MeshRenderer& addRenderer(GameObject& o, std::initializer_list<Color> colors) {
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.setMesh(engine::Mesh::makeQuad(10, 10));
    for (Color c : colors) {
        engine::Material m;
        m.color = c;
        r.materials().push_back(m);
    }
    return r;
}
}  // namespace

TEST(Looks, ObjectColourFunctionsSetEveryMaterial) {
    Engine e;
    GameObject& ship = e.createObject("ship");
    auto& r = addRenderer(ship, {{0.5f, 0.5f, 0.5f, 0.25f}, {1, 1, 1, 1}});
    scriptMisc::SetObjectColorIgnoreAlpha(&ship, {1, 0, 0, 1});
    // The alpha kept is that of the first material, and it goes to all of them: the second started
    // at 1 and ends at 0.25 too.
    EXPECT_EQ(r.materials()[0].color, Color(1, 0, 0, 0.25f));
    EXPECT_EQ(r.materials()[1].color, Color(1, 0, 0, 0.25f));
    scriptMisc::ModulateObjectColor(&ship, {0.5f, 1, 1, 2});
    // Each channel is multiplied, alpha included: red 1 * 0.5 = 0.5 and alpha 0.25 * 2 = 0.5.
    EXPECT_EQ(r.materials()[1].color, Color(0.5f, 0, 0, 0.5f));
    scriptMisc::SetObjectColor(&ship, {0, 1, 0, 1});
    EXPECT_EQ(r.materials()[0].color, Color(0, 1, 0, 1));
    // No renderer, or no object: nothing happens.
    GameObject& bare = e.createObject("bare");
    scriptMisc::SetObjectColor(&bare, {1, 1, 1, 1});
    scriptMisc::ModulateObjectColor(nullptr, {1, 1, 1, 1});
}

TEST(Looks, VisibilityRecursiveMovesOnlyMeshesToTheHiddenDepth) {
    Engine e;
    GameObject& ship = e.createObject("ship");
    ship.transform().setLocalPosition({5, 5, 3});
    addRenderer(ship, {{1, 1, 1, 1}});
    GameObject& flame = e.createObject("flame", &ship);
    addRenderer(flame, {{1, 1, 1, 1}});
    GameObject& pivot = e.createObject("pivot", &ship);
    pivot.transform().setLocalPosition({0, 0, 7});
    scriptMisc::SetVisibilityRecursive(ship.transform(), false);
    // Hiding moves the mesh far along z and leaves x and y alone. The object stays active.
    EXPECT_EQ(ship.transform().localPosition(), engine::Vec3(5, 5, -1000000));
    EXPECT_EQ(flame.transform().localPosition().z, -1000000.0f);
    // The pivot has no mesh, so its depth must survive.
    EXPECT_EQ(pivot.transform().localPosition().z, 7.0f);
    scriptMisc::SetVisibilityRecursive(ship.transform(), true);
    // Showing sets z to 0 and not to the earlier 3, because the old depth isn't remembered.
    // Callers that need another depth must set it again.
    EXPECT_EQ(ship.transform().localPosition().z, 0.0f);
}

TEST(Looks, ScaleParticleSystemScalesTheEffectOnce) {
    Engine e;
    GameObject& blast = e.createObject("blast");
    engine::ParticleSettings s;
    s.startSize = 2;
    s.startSpeed = 10;
    s.gravityModifier = 1;
    auto& root = blast.addComponent<engine::ParticleSystem>(s);
    GameObject& sparks = e.createObject("sparks", &blast);
    sparks.transform().setLocalPosition({10, 0, 0});
    // The root keeps its own copy of the settings with speed 10, so this change reaches only the
    // child.
    s.startSpeed = 0.005f;  // too slow to scale
    auto& child = sparks.addComponent<engine::ParticleSystem>(s);
    auto& light = sparks.addComponent<engine::Light>();
    light.setRange(100);

    scriptMisc::ScaleParticleSystem(&blast, 3);
    EXPECT_FLOAT_EQ(root.settings().startSize, 6);
    EXPECT_FLOAT_EQ(root.settings().startSpeed, 30);
    EXPECT_FLOAT_EQ(root.settings().gravityModifier, 3);
    // The tiny speed stays as it was, although the same call scales the child's light and offset.
    EXPECT_FLOAT_EQ(child.settings().startSpeed, 0.005f);
    EXPECT_FLOAT_EQ(light.range(), 300);
    EXPECT_EQ(blast.transform().localPosition(), engine::Vec3());
    // This object carries both a particle system and a light. Its offset must grow per object, 10
    // * 3 = 30; scaling it for each component would give 90.
    EXPECT_EQ(sparks.transform().localPosition(), engine::Vec3(30, 0, 0));  // once, not per component
}
