/*
 * Tests the quit request and the settings that a main loop reads from a Device. The device keeps
 * its own quit flag, and connectQuitToEngine passes the request on to an engine, which then stops
 * running frames.
 */
#include "engine/device/device.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

TEST(Device, QuitRequestReachesTheEngine) {
    engine::Device device;
    engine::Engine e;
    e.provideService(device);
    connectQuitToEngine(device, e);
    EXPECT_FALSE(device.quitRequested());
    e.runFrames(2);
    device.requestQuit();
    EXPECT_TRUE(device.quitRequested());
    EXPECT_TRUE(e.quitRequested());
    const long long frames = e.clock().frameCount;
    e.runFrames(5);
    // Five more frames were asked for, but the count stands still because the engine has been told
    // to quit.
    EXPECT_EQ(e.clock().frameCount, frames);
}

TEST(Device, SettingsTheLoopReads) {
    engine::DeviceOptions options;
    options.targetFrameRate = 60;
    engine::Device device(options);
    EXPECT_EQ(device.targetFrameRate(), 60);
    EXPECT_FALSE(device.runInBackground());
    device.setRunInBackground(true);
    EXPECT_TRUE(device.runInBackground());
    device.setTargetFrameRate(10);
    // The setter reaches the device's own frame limiter, so loop and device agree on the rate.
    EXPECT_EQ(device.frameLimiter().targetFrameRate(), 10);
    device.setTargetFrameRate(0);
    // Zero is stored as kUncapped, so readers have one value to test for.
    EXPECT_EQ(device.targetFrameRate(), engine::FrameLimiter::kUncapped);
    EXPECT_FALSE(device.quitRequested());
    device.requestQuit();  // with nobody connected it is only the flag
    EXPECT_TRUE(device.quitRequested());
}
