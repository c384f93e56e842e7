// What a view's owner ending its object tells the others, and the server's check of clients'
// calls before it relays them.
#include <gtest/gtest.h>

#include "net_fixture.h"

namespace engine::testing {
namespace {

constexpr NetworkViewId kScene = NetworkViewId::scene(7);

// The same object with the same id on every device; the owner may end its copy everywhere.
struct Replicated {
    std::vector<GameObject*> copies;
};

Replicated replicate(std::initializer_list<Device*> devices, NetworkViewId id, bool destroyEverywhere) {
    Replicated r;
    for (Device* d : devices) {
        GameObject& o = d->engine.createObject("ship");
        auto& view = o.addComponent<NetworkView>();
        EXPECT_TRUE(view.setViewId(id));
        view.setDestroyEverywhere(destroyEverywhere);
        r.copies.push_back(&o);
    }
    return r;
}

TEST_F(NetSession, AnOwnersObjectEndingByAnyMeansEndsItsCopiesWhenAskedTo) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    const NetworkViewId mine = a.network.allocateViewId();
    const NetworkViewId quiet = a.network.allocateViewId();
    replicate({&s, &a, &b}, mine, true);
    replicate({&s, &a, &b}, quiet, false);

    // The owner's engine destroys the object (a death, the end of a scene): no network call.
    a.engine.destroy(&a.network.findView(mine)->gameObject());
    a.engine.destroy(&a.network.findView(quiet)->gameObject());
    a.engine.tick(0.02f);
    pump(5);
    for (Device* d : {&s, &b}) {
        EXPECT_EQ(d->network.findView(mine), nullptr);
        EXPECT_NE(d->network.findView(quiet), nullptr) << "a view that did not ask keeps its copies";
    }
}

TEST_F(NetSession, ACopyEndingOnItsOwnOrByTheNetworkSendsNothingBack) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    const NetworkViewId id = a.network.allocateViewId();
    replicate({&s, &a, &b}, id, true);

    // b's copy going away is b's business only.
    b.engine.destroy(&b.network.findView(id)->gameObject());
    b.engine.tick(0.02f);
    pump(5);
    EXPECT_NE(s.network.findView(id), nullptr);
    EXPECT_NE(a.network.findView(id), nullptr);

    // A networked destruction does not come back as a second one (stats stay quiet).
    const uint64_t unknownBefore = a.network.stats().unknownView;
    ASSERT_TRUE(a.network.destroy(*a.network.findView(id)));
    pump(5);
    for (Device* d : {&s, &a, &b})
        d->engine.tick(0.02f);
    pump(5);
    EXPECT_EQ(s.network.findView(id), nullptr);
    EXPECT_EQ(a.network.stats().unknownView, unknownBefore);
}

TEST_F(NetSession, TheServerRefusesAClientsCallThatItsFilterTurnsDown) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    s.network.setRpcFilter([](NetworkPlayer sender, std::string_view name, const NetArgs& args) {
        // A call that names a player must name its sender.
        const auto* claimed = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        return name != "Kill" || (claimed && *claimed == sender.toString());
    });
    Probe& onServer = s.addObject(kScene, {"Kill"});
    a.addObject(kScene, {"Kill"});
    Probe& onB = b.addObject(kScene, {"Kill"});
    auto* view = a.engine.find("obj")->getComponent<NetworkView>();

    ASSERT_TRUE(view->rpc("Kill", RpcMode::Others, std::string("2")));  // a speaks for b
    ASSERT_TRUE(view->rpc("Kill", RpcMode::Others, std::string("1")));  // a speaks for itself
    ASSERT_TRUE(view->rpc("Kill", RpcMode::Others, int32_t{1}));        // nothing to check against
    pump(5);
    EXPECT_EQ(onServer.calls, (std::vector<std::string>{"Kill:1@1"}));
    EXPECT_EQ(onB.calls, (std::vector<std::string>{"Kill:1@1"}));
    EXPECT_EQ(s.network.stats().refusedCalls, 2u);
}

TEST_F(NetSession, CallsOrderedByTheServerRunInOneOrderOnEveryDeviceTheSendersToo) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    for (Device* d : {&s, &a, &b})
        d->network.setServerOrdersCalls(true);
    Probe& onS = s.addObject(kScene, {"Cut"});
    Probe& onA = a.addObject(kScene, {"Cut"});
    Probe& onB = b.addObject(kScene, {"Cut"});
    auto send = [](Device& d, int32_t n) {
        d.engine.find("obj")->getComponent<NetworkView>()->rpc("Cut", RpcMode::All, n);
    };
    // Both clients cut before either hears of the other's cut; the server cuts in between.
    send(a, 1);
    EXPECT_TRUE(onA.calls.empty()) << "a client's own call waits for the server's order";
    send(b, 2);
    send(s, 3);
    EXPECT_EQ(onS.calls, (std::vector<std::string>{"Cut:3@0"})) << "the server's own run is at once";
    send(a, 4);
    pump(5);
    EXPECT_EQ(onS.calls.size(), 4u);
    EXPECT_EQ(onA.calls, onS.calls);
    EXPECT_EQ(onB.calls, onS.calls);
    EXPECT_EQ(onS.calls.front(), "Cut:3@0");
}

}  // namespace
}  // namespace engine::testing
