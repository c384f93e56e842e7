/*
 * Checks when a destroyed object or component stops being alive, and what references, hook logs
 * and the live count show at that point. The tests drive an Engine by hand with tick and runFrames
 * and watch through Recorder logs or small local components. destroyImmediate shows its effect as
 * soon as it returns, while destroy leaves its target alive until the end of the frame or until a
 * delay has run out. The last test covers templates, whose copies must be in place before awake
 * runs.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::testing::Recorder;
using Log = std::vector<std::string>;

TEST(Destruction, ImmediateTurnsReferencesNullAtOnceAndTakesChildren) {
    Log log;  // outlives the engine, whose end still writes to it
    Engine e;
    GameObject& parent = e.createObject("p");
    GameObject& child = e.createObject("c", &parent);
    parent.addComponent<Recorder>(log, "p");
    auto& rc = child.addComponent<Recorder>(log, "c");
    // Refs are taken while the targets still live. They test false once the target is destroyed,
    // which the plain C++ references above cannot report.
    Ref<GameObject> childRef(&child);
    Ref<Recorder> recRef(&rc);
    e.tick(0.02f);
    // Drops the awake, enable and start entries so that the comparison below sees only the
    // teardown.
    log.clear();

    e.destroyImmediate(&parent);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    // The parent's component finishes both of its hooks before the child's begins.
    EXPECT_EQ(log, (Log{"p:disable", "p:destroy", "c:disable", "c:destroy"}));
    EXPECT_EQ(e.find("c"), nullptr);
    e.tick(0.02f);
    EXPECT_EQ(e.liveObjectCount(), 0u);
}

TEST(Destruction, PlainDestroyWaitsForTheEndOfTheFrameAndDelayedWaitsItsTime) {
    struct Killer : engine::Component {
        GameObject* target = nullptr;
        bool targetAliveInLateUpdate = false;
        // Asks for the destruction in update and looks at the same target in lateUpdate, so the
        // flag tells whether the object outlived the rest of that frame's hooks.
        void update() override { engine().destroy(target); }
        void lateUpdate() override { targetAliveInLateUpdate = target->isAlive(); }
    };
    Engine e;
    GameObject& target = e.createObject("t");
    Ref<GameObject> ref(&target);
    auto& k = e.createObject("k").addComponent<Killer>();
    k.target = &target;
    e.tick(0.02f);
    EXPECT_TRUE(k.targetAliveInLateUpdate);
    EXPECT_FALSE(ref);
    // The killer still points at the destroyed target and would pass it to destroy again in the
    // next frame, so it has to go before more frames run.
    e.destroyImmediate(&k.gameObject());

    GameObject& later = e.createObject("later");
    Ref<GameObject> laterRef(&later);
    e.destroy(&later, 0.5f);
    e.runFrames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(laterRef);
    // 30 frames of 0.02 s make 0.6 s, past the 0.5 s delay.
    e.runFrames(10, 0.02f);
    EXPECT_FALSE(laterRef);
}

TEST(Destruction, DestroyingOthersAndSelfDuringUpdateIsSafe) {
    // Every object destroys the next one and itself; nothing may run on a destroyed object.
    struct Chain : engine::Component {
        GameObject* next = nullptr;
        int* updatesAfterDeath = nullptr;
        void update() override {
            if (!gameObject().isAlive())
                ++*updatesAfterDeath;
            if (next)
                engine().destroyImmediate(next);
            // Destroying itself comes last, so the component touches none of its own state after
            // its owner is gone.
            engine().destroyImmediate(&gameObject());
        }
    };
    Engine e;
    int updatesAfterDeath = 0;
    std::vector<Chain*> chain;
    for (int i = 0; i < 50; ++i) {
        auto& c = e.createObject("n").addComponent<Chain>();
        c.updatesAfterDeath = &updatesAfterDeath;
        chain.push_back(&c);
    }
    // Links are set in a second pass because each needs the next object to exist. The last object
    // keeps a null next, which update checks for.
    for (int i = 0; i + 1 < 50; ++i)
        chain[i]->next = &chain[i + 1]->gameObject();
    e.tick(0.02f);
    e.tick(0.02f);
    EXPECT_EQ(updatesAfterDeath, 0);
    // Each object falls either to its predecessor or to its own update, so none of the 50 is left,
    // whichever of the two comes first.
    EXPECT_EQ(e.liveObjectCount(), 0u);
}

TEST(Destruction, ObjectsMadeDuringEngineTeardownAreTornDownToo) {
    // A dying effect that leaves debris behind must not break the engine's last sweep.
    struct LeavesDebris : engine::Component {
        int* made = nullptr;
        void onDestroy() override {
            // With four effects this makes 4 * 64 = 256 objects while the engine is being
            // destroyed, so the set of objects grows during the sweep.
            for (int i = 0; i < 64; ++i)
                engine().createObject("debris");
            ++*made;
        }
    };
    // Lives outside the engine's scope because onDestroy writes to it from the engine's
    // destructor.
    int made = 0;
    {
        Engine e;
        for (int i = 0; i < 4; ++i)
            e.createObject("effect").addComponent<LeavesDebris>().made = &made;
        e.tick(0.02f);
    }
    // Four means that onDestroy ran exactly once for each effect, since each run adds one.
    EXPECT_EQ(made, 4);
}

TEST(Destruction, DestroyedComponentLeavesItsObject) {
    Log log;  // outlives the engine, whose end still writes to it
    Engine e;
    GameObject& o = e.createObject("o");
    auto& r = o.addComponent<Recorder>(log, "r");
    e.destroyImmediate(&r);
    // The lookup gives null straight after the call, with no tick between. The component list is
    // checked for emptiness only after the next tick.
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o.isAlive());
    e.tick(0.02f);
    EXPECT_TRUE(o.components().empty());
}

TEST(Templates, CopiesAreBuiltPlacedThenWoken) {
    struct SeesPosition : engine::Component {
        // The starting value differs from both positions used below, so an awake that never ran
        // would show.
        float xAtAwake = -1.0f;
        void awake() override { xAtAwake = transform().position().x; }
    };
    Engine e;
    // The builder adds its components before the copy has its final position. Awake can see x =
    // 100 only if it is held back until instantiate has placed the whole tree.
    e.registerTemplate("rock", [](Engine& en) -> GameObject& {
        GameObject& o = en.createObject("rock");
        o.setTag("PhysicsObject");
        en.createObject("rockChild", &o).addComponent<SeesPosition>();
        o.addComponent<SeesPosition>();
        return o;
    });
    GameObject* a = e.instantiate("rock", {100.0f, 50.0f, 0.0f}, 90.0f);
    GameObject* b = e.instantiate("rock", {-20.0f, 0.0f, 0.0f});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getComponent<SeesPosition>()->xAtAwake, 100.0f);
    EXPECT_EQ(a->getComponentInChildren<SeesPosition>()->xAtAwake, 100.0f);
    // The child sits at its parent's origin, so the 90 degree turn does not move it and its world
    // x is also 100. The tolerance allows for rounding in the parent's rotation.
    EXPECT_NEAR(a->children()[0]->getComponent<SeesPosition>()->xAtAwake, 100.0f, 1e-4f);
    EXPECT_EQ(b->getComponent<SeesPosition>()->xAtAwake, -20.0f);
    EXPECT_EQ(e.instantiate("no such template"), nullptr);
}
