/*
 * Tests coroutines and delayed calls that belong to a component. startRoutine runs the body up to
 * its first wait before it returns, and later frames resume it when that wait is over. Both kinds
 * of work end with their owner: a destroyed one is never called back, and deactivating an object
 * stops its routines. The tests advance the clock by hand and read logs or counters that the
 * routines write.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using engine::Component;
using engine::Engine;
using engine::Routine;

namespace {
// Has no behaviour of its own and only serves as an owner for routines and delayed calls.
struct Host : Component {};

// The coroutine keeps references, not copies, so the vector and the engine must last for as long
// as it can still be resumed.
Routine countFrames(std::vector<long long>& seen, const Engine& e, int n) {
    for (int i = 0; i < n; ++i) {
        seen.push_back(e.clock().frameCount);
        co_await engine::NextFrame{};
    }
}

Routine inner(std::vector<std::string>& log) {
    log.push_back("inner begins");
    co_await engine::WaitSeconds{0.1f};
    log.push_back("inner ends");
}

Routine outer(std::vector<std::string>& log) {
    log.push_back("outer begins");
    // Starts the inner routine at once and suspends this one until the inner has ended.
    co_await inner(log);
    log.push_back("outer after inner");
    co_await engine::WaitFixedStep{};
    log.push_back("outer after step");
}
}  // namespace

TEST(Routines, RunAtOnceThenOncePerFrame) {
    Engine e;
    auto& h = e.createObject("h").addComponent<Host>();
    std::vector<long long> seen;
    e.tick(0.02f);
    h.startRoutine(countFrames(seen, e, 3));
    // The entry is there without a tick because the body runs up to its first wait inside
    // startRoutine.
    EXPECT_EQ(seen, (std::vector<long long>{1}));
    e.runFrames(5, 0.02f);
    // Started between frames: the next frame resumes it.
    EXPECT_EQ(seen, (std::vector<long long>{1, 1, 2}));
}

TEST(Routines, WaitSecondsAndNestedRoutines) {
    Engine e;
    auto& h = e.createObject("h").addComponent<Host>();
    std::vector<std::string> log;
    h.startRoutine(outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner begins"}));
    e.runFrames(4, 0.02f);  // 0.08 s
    // 0.08 s is short of the 0.1 s wait, so nothing new is logged. At 0.12 s the inner routine
    // ends and the outer one goes on, then stops again at its fixed step.
    EXPECT_EQ(log.size(), 2u);
    e.runFrames(2, 0.02f);  // 0.12 s
    EXPECT_EQ(log,
              (std::vector<std::string>{"outer begins", "inner begins", "inner ends", "outer after inner"}));
    e.runFrames(2, 0.02f);
    EXPECT_EQ(log.back(), "outer after step");
}

TEST(Routines, WaitUntilAndEndWithOwnerOrDeactivation) {
    Engine e;
    auto& h = e.createObject("h").addComponent<Host>();
    bool flag = false;
    int resumed = 0;
    // State comes in as reference parameters, which the coroutine frame keeps. Captures would live
    // in the lambda object instead and be lost if that went first.
    auto waiter = [](bool& f, int& r) -> Routine {
        // Captures the flag by reference, so the condition sees the later change made by the test.
        co_await engine::WaitUntil{[&f] { return f; }};
        ++r;
        for (;;) {
            co_await engine::NextFrame{};
            ++r;
        }
    };
    h.startRoutine(waiter(flag, resumed));
    e.runFrames(3);
    EXPECT_EQ(resumed, 0);
    flag = true;
    e.runFrames(3);
    // The first frame passes the condition and counts 1, and the next two each count one more
    // through NextFrame.
    EXPECT_EQ(resumed, 3);
    h.gameObject().setActive(false);
    e.runFrames(3);
    EXPECT_EQ(resumed, 3);

    auto& h2 = e.createObject("h2").addComponent<Host>();
    h2.startRoutine(waiter(flag, resumed));
    e.runFrames(2);
    e.destroyImmediate(&h2.gameObject());
    // Read after the destruction, so the check does not depend on how often the routine ran in the
    // two frames before.
    const int before = resumed;
    e.runFrames(3);
    EXPECT_EQ(resumed, before);
}

TEST(Routines, RoutineThatDestroysItsOwnerStopsSafely) {
    Engine e;
    auto& h = e.createObject("h").addComponent<Host>();
    int after = 0;
    auto selfDestruct = [](Host& host, int& a) -> Routine {
        co_await engine::NextFrame{};
        // The owner goes while its routine is still running. The body carries on to the next wait
        // and is not resumed from there, so the increment is never reached.
        host.engine().destroyImmediate(&host.gameObject());
        co_await engine::NextFrame{};
        ++a;
    };
    h.startRoutine(selfDestruct(h, after));
    e.runFrames(4);
    EXPECT_EQ(after, 0);
}

TEST(DelayedCalls, RunAfterTheirDelayAndNotForADestroyedOwner) {
    Engine e;
    auto& h = e.createObject("h").addComponent<Host>();
    auto& gone = e.createObject("g").addComponent<Host>();
    double calledAt = -1.0;
    bool goneCalled = false;
    h.invoke(0.5f, [&] { calledAt = e.clock().time; });
    gone.invoke(0.1f, [&] { goneCalled = true; });
    // Happens before any frame, so the 0.1 s call is still pending and is dropped with its owner.
    e.destroyImmediate(&gone.gameObject());
    e.runFrames(60, 0.02f);
    // Calls run on frame boundaries, so the time may be off by one 0.02 s frame plus rounding.
    EXPECT_NEAR(calledAt, 0.5, 0.021);
    EXPECT_FALSE(goneCalled);

    int repeats = 0;
    // Needs a named std::function because the lambda refers to itself by reference in order to
    // queue itself again.
    std::function<void()> again = [&] {
        if (++repeats < 3)
            h.invoke(0.0f, again);
    };
    h.invoke(0.0f, again);
    e.tick(0.02f);
    EXPECT_EQ(repeats, 1);  // a call queued by a call runs in a later frame, never in a loop
    e.runFrames(3, 0.02f);
    // The first tick made one call and the next two frames one each. The third call finds repeats
    // at 3 and queues nothing, so the last frame adds none.
    EXPECT_EQ(repeats, 3);
}
