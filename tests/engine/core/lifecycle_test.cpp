/*
 * Fixes the order and timing of component hooks, and how messages and lookups find their targets.
 * The lifecycle tests add a Recorder, advance the engine by chosen frame times and compare its log
 * or counters. Awake and enable run as soon as a component is added to an active object, start
 * waits for a frame, and fixed steps follow accumulated game time. An inactive object, or one
 * under an inactive parent, gets no hooks until it is activated.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::testing::Recorder;
using Log = std::vector<std::string>;

TEST(Lifecycle, HooksRunInOrderAcrossFrames) {
    Log log;  // outlives the engine, whose end still writes to it
    Engine e;
    auto& rec = e.createObject("a").addComponent<Recorder>(log, "a");
    // Fixed, update and late entries are written only with this set. The awake and enable entries
    // were already logged inside addComponent.
    rec.m_logSteps = true;
    EXPECT_EQ(log, (Log{"a:awake", "a:enable"}));
    log.clear();
    e.tick(0.02f);  // exactly one physics step
    EXPECT_EQ(log, (Log{"a:start", "a:fixed", "a:update", "a:late"}));
}

TEST(Lifecycle, FixedStepsFollowGameTimeNotFrameCount) {
    Log log;  // outlives the engine, whose end still writes to it
    Engine e;
    auto& rec = e.createObject("a").addComponent<Recorder>(log, "a");
    e.runFrames(100, 1.0f / 100.0f);  // one second in short frames
    // One second gives 50 steps, so a step is 0.02 s and these 0.01 s frames need two for each
    // step.
    EXPECT_EQ(rec.fixedUpdates, 50);
    e.runFrames(10, 0.1f);  // one second in long frames
    // Each 0.1 s frame holds five steps, so ten frames add 50 steps but only 10 updates.
    EXPECT_EQ(rec.fixedUpdates, 100);
    EXPECT_EQ(rec.updates, 110);
    e.tick(10.0f);  // a stall is cut to the longest frame, not hundreds of steps
    // Uncut, 10 s would give 500 steps. Thirteen steps cover 0.26 s, so the rest of the stall is
    // dropped and not caught up later in the same tick.
    EXPECT_LE(rec.fixedUpdates, 100 + 13);
}

TEST(Lifecycle, InactiveObjectWakesWhenActivatedAndDisableEnableToggle) {
    Log log;  // outlives the engine, whose end still writes to it
    Engine e;
    GameObject& parent = e.createObject("p");
    // The parent is switched off before the child exists, so the child's component is added under
    // an inactive parent and its awake is put off.
    parent.setActive(false);
    GameObject& child = e.createObject("c", &parent);
    auto& rec = child.addComponent<Recorder>(log, "c");
    e.tick(0.02f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rec.updates, 0);

    parent.setActive(true);
    // The delayed awake and enable run inside setActive itself, with no tick needed.
    EXPECT_EQ(log, (Log{"c:awake", "c:enable"}));
    e.tick(0.02f);
    EXPECT_EQ(rec.updates, 1);

    log.clear();
    rec.setEnabled(false);
    e.tick(0.02f);
    rec.setEnabled(true);
    // Enabling again logs enable alone, as awake is not repeated.
    EXPECT_EQ(log, (Log{"c:disable", "c:enable"}));
    EXPECT_EQ(rec.updates, 1);  // disabled components take no updates
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : engine::Component {
        Log* log = nullptr;
        bool spawned = false;
        void update() override {
            // Update runs in every frame, so the flag limits it to one new object.
            if (spawned)
                return;
            spawned = true;
            auto& r = engine().createObject("late").addComponent<Recorder>(*log, "late");
            r.m_logSteps = true;
        }
    };
    Log log;  // outlives the engine, whose end still writes to it
    Engine e;
    e.createObject("s").addComponent<Spawner>().log = &log;
    e.tick(1.0f / 60.0f);
    // Step logging is on by now, yet there is no start or late entry: the new component takes no
    // further part in the frame that made it.
    EXPECT_EQ(log, (Log{"late:awake", "late:enable"}));
    log.clear();
    e.tick(1.0f / 60.0f);
    // The two frames add up to about 0.033 s, so a 0.02 s physics step has come due, and start
    // must still be logged ahead of it.
    EXPECT_EQ(log.front(), "late:start");
}

TEST(Messages, DeliveredByHandlerNameAndMissingReceiverIsNoError) {
    struct Listener : engine::Component {
        std::string got;
        void awake() override {
            // The handler is found by this string, so sender and listener must spell it alike.
            // Registering in awake makes it ready as soon as addComponent returns.
            addMessageHandler("OnMessageName",
                              [this](const engine::MessageArg& a) { got = engine::messageText(a); });
        }
    };
    Engine e;
    GameObject& root = e.createObject("root");
    GameObject& child = e.createObject("child", &root);
    auto& a = root.addComponent<Listener>();
    auto& b = child.addComponent<Listener>();
    // The return value counts the receivers. sendMessage stays on the object itself, so the
    // child's text is still empty, while broadcastMessage also reaches children and returns 2.
    EXPECT_EQ(root.sendMessage("OnMessageName", std::string("x")), 1);
    EXPECT_EQ(a.got, "x");
    EXPECT_EQ(b.got, "");
    EXPECT_EQ(root.broadcastMessage("OnMessageName", std::string("y")), 2);
    EXPECT_EQ(b.got, "y");
    EXPECT_EQ(root.sendMessage("OnMessageNobodyHandles"), 0);
}

TEST(Find, ByNameAndTagSkipsInactiveUnlessAsked) {
    Engine e;
    GameObject& a = e.createObject("ship");
    a.setTag("Player");
    GameObject& b = e.createObject("ship2");
    b.setTag("Player");
    b.setActive(false);
    EXPECT_EQ(e.find("ship"), &a);
    EXPECT_EQ(e.find("ship2"), nullptr);
    EXPECT_EQ(e.findWithTag("Player"), &a);
    std::vector<GameObject*> found;
    e.findObjectsWithTag("Player", found);
    EXPECT_EQ(found.size(), 1u);
    found.clear();
    // The third argument lets inactive objects in, which raises the count from 1 to 2.
    e.findObjectsWithTag("Player", found, true);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(e.findWithTag("Bullet"), nullptr);
}
