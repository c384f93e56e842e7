// Its own program: it replaces the global allocation functions to count what a frame allocates.
#include <gtest/gtest.h>

#include "../../support/allocation_counter.h"
#include "net_fixture.h"

namespace engine::testing {
namespace {

TEST_F(NetSession, AnIdleSessionAllocatesNothingPerFrame) {
    Device& s = server();
    Device& a = client();
    s.addObject(NetworkViewId::scene(1)).listenForEvents(s.network);
    a.addObject(NetworkViewId::scene(1)).listenForEvents(a.network);
    pump(300);  // past the first pings, with every buffer grown once
    const long long before = g_allocations.load();
    ASSERT_GT(before, 0) << "the counter sees allocations at all";
    pump(600);  // 12 seconds: pings and their answers keep flowing
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(a.network.isClient());
}

}  // namespace
}  // namespace engine::testing
