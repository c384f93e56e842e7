/*
 * Covers scene changes: what a load removes, what survives it and what belongs to one engine
 * alone. Scenes are registered as build functions under a name, and loadScene picks one by that
 * name. Ordinary objects and scene systems go with their scene, while a component that has claimed
 * to be long-lived stays. Where objects are checked, the test ticks once after loading before it
 * looks.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::Ref;

namespace {
// A service like the music manager: the first stays, a copy made by a later scene goes.
struct Service : Component {
    bool kept = false;
    // The claim is made in awake, so it is settled as soon as the component wakes. It gives true
    // to the first Service in an engine.
    void awake() override { kept = engine().claimLongLived(*this); }
};

void buildMenu(Engine& e) {
    e.createObject("menuButton");
    e.createObject("sfx").addComponent<Service>();
}
void buildMatch(Engine& e) {
    e.createObject("terrain");
    e.createObject("sfx").addComponent<Service>();
}
}  // namespace

TEST(Scenes, LoadByNameKeepsLongLivedObjectsAndTheFirstServiceInstance) {
    Engine e;
    e.registerScene("sceneMainMenu", buildMenu);
    e.registerScene("sceneInGame", buildMatch);
    ASSERT_TRUE(e.loadScene("sceneMainMenu"));
    e.tick(0.02f);
    EXPECT_EQ(e.sceneName(), "sceneMainMenu");
    Service* first = e.longLived<Service>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->kept);
    // The reference is taken before the next load so that it can show the button's end.
    Ref<GameObject> button(e.find("menuButton"));

    ASSERT_TRUE(e.loadScene("sceneInGame"));
    e.tick(0.02f);
    EXPECT_FALSE(button);
    EXPECT_NE(e.find("terrain"), nullptr);
    // The same pointer as before the load: the claim carried the first service over, and the copy
    // built by buildMatch did not replace it.
    EXPECT_EQ(e.longLived<Service>(), first);
    std::vector<GameObject*> services;
    for (const char* name : {"sfx"})
        if (GameObject* o = e.find(name))
            services.push_back(o);
    EXPECT_EQ(services.size(), 1u);
    // The second scene builds its own sfx object too, so a count of 2 and not 3 shows that the
    // copy was removed.
    EXPECT_EQ(e.liveObjectCount(), 2u);  // terrain and the one service

    // An unknown name gives false and leaves the current scene and its name as they were.
    EXPECT_FALSE(e.loadScene("sceneThatDoesNotExist"));
    e.tick(0.02f);
    EXPECT_EQ(e.sceneName(), "sceneInGame");
}

TEST(Scenes, SystemsLiveAsLongAsTheirScene) {
    struct StepCounter : engine::SceneSystem {
        int* steps;
        explicit StepCounter(int* s) : steps(s) {}
        void fixedStep(float) override { ++*steps; }
    };
    Engine e;
    int steps = 0;
    // Arguments to addSceneSystem go on to the system's constructor, here the address of the
    // counter.
    e.registerScene("a", [&](Engine& en) { en.addSceneSystem<StepCounter>(&steps); });
    e.registerScene("b", [](Engine&) {});
    e.loadScene("a");
    e.runFrames(5, 0.02f);
    EXPECT_EQ(steps, 5);
    EXPECT_NE(e.sceneSystem<StepCounter>(), nullptr);
    e.loadScene("b");
    e.runFrames(5, 0.02f);
    // Not a single step is added after the load, so the old system is gone before the first fixed
    // step of scene b.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(e.sceneSystem<StepCounter>(), nullptr);
}

TEST(Scenes, EnginesInOneProcessShareNothing) {
    Engine a, b;
    a.createObject("x").addComponent<Service>();
    auto& sb = b.createObject("x").addComponent<Service>();
    // Engine a already holds a Service, so this claim succeeds only because each engine keeps its
    // own record.
    EXPECT_TRUE(sb.kept);
    EXPECT_NE(a.longLived<Service>(), b.longLived<Service>());
}
