// What network play costs on the wire: the bytes each client receives per second while eight
// ships fly, one on the server and one on each of seven clients (their state records, relayed
// by the server, and the clock pings); and the same with the calls of a match's fighting: every
// device's projectiles created on the others and their explosions reported to all, at the
// rates and with the arguments of an eight-ship match of AI pilots.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/network_body_sync.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/net/network_view.h"

namespace {

constexpr int kDevices = 8;
constexpr int kPort = 25010;
constexpr double kFrame = 1.0 / 60.0;
// Per device and second, as counted in a real match (bench/network/match_bandwidth.sh).
constexpr double kShotsPerSecond = 1.35;
constexpr double kExplosionsPerSecond = 1.45;

// The match controller of every device: takes the fighting calls and does nothing with them.
class Controller : public engine::NetworkBehaviour {
public:
    Controller() {
        for (const char* name : {"RPCCreateObject", "RPCHandleExplosion"})
            registerRpc(name, [](const engine::NetArgs&, const engine::RpcInfo&) {});
    }
};

struct Device {
    Device(engine::InProcessHub& hub, const double& clock, float sendRate)
        : transport(hub.createTransport()), network(*transport, config(clock, sendRate)) {
        engine.provideService(network);
    }
    static engine::NetworkConfig config(const double& clock, float sendRate) {
        engine::NetworkConfig c;
        c.clock = [&clock] { return clock; };
        c.sendRate = sendRate;
        return c;
    }
    engine::Engine engine;
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    std::vector<engine::GameObject*> ships;  // every device's copy of every ship, by owner
    engine::NetworkView* controller = nullptr;
};

// Bytes per second that each client received, averaged over the clients, for `seconds` of play.
double bytesPerClientPerSecond(float sendRate, double seconds, bool fighting = false) {
    double now = 1000.0;
    engine::InProcessHub hub([&now] { return now; });
    std::vector<std::unique_ptr<Device>> devices;
    auto pump = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            now += kFrame;
            for (auto& d : devices)
                d->network.poll();
            for (auto& d : devices)
                d->engine.tick(static_cast<float>(kFrame));
        }
    };
    for (int i = 0; i < kDevices; ++i)
        devices.push_back(std::make_unique<Device>(hub, now, sendRate));
    devices[0]->network.initializeServer(kDevices - 1, kPort);
    for (int i = 1; i < kDevices; ++i)
        devices[static_cast<size_t>(i)]->network.connect("127.0.0.1", kPort);
    pump(30);

    // Each device owns one ship; every device has a copy of each.
    for (int owner = 0; owner < kDevices; ++owner) {
        const engine::NetworkViewId id = devices[static_cast<size_t>(owner)]->network.allocateViewId();
        for (auto& d : devices) {
            engine::GameObject& o = d->engine.createObject("ship");
            o.addComponent<NetworkBodySync>();
            o.addComponent<engine::NetworkView>().setViewId(id);
            o.getComponent<engine::NetworkView>()->setStateSynchronized(true);
            d->ships.push_back(&o);
        }
    }
    for (auto& d : devices) {
        engine::GameObject& o = d->engine.createObject("controller");
        o.addComponent<Controller>();
        d->controller = &o.addComponent<engine::NetworkView>();
        d->controller->setViewId(engine::NetworkViewId::scene(1));
    }
    pump(30);
    std::vector<uint64_t> before;
    for (auto& d : devices)
        before.push_back(d->network.stats().bytesReceived);
    const int frames = static_cast<int>(seconds / kFrame);
    std::vector<double> shotDue(kDevices, 0.0), explosionDue(kDevices, 0.0);
    for (int f = 0; f < frames; ++f) {
        for (int owner = 0; fighting && owner < kDevices; ++owner) {
            Device& d = *devices[static_cast<size_t>(owner)];
            // Spread over the frames, each device a little apart from the others.
            shotDue[static_cast<size_t>(owner)] += kShotsPerSecond * kFrame * (1.0 + 0.01 * owner);
            explosionDue[static_cast<size_t>(owner)] += kExplosionsPerSecond * kFrame * (1.0 + 0.01 * owner);
            const engine::Vec3 at = d.ships[static_cast<size_t>(owner)]->transform().position();
            const std::string me = d.network.player().toString();
            for (; shotDue[static_cast<size_t>(owner)] >= 1.0; shotDue[static_cast<size_t>(owner)] -= 1.0)
                d.controller->rpc("RPCCreateObject", engine::RpcMode::Others, int32_t{2}, int32_t{3}, at,
                                  1.0f, 137.31f + static_cast<float>(f),
                                  engine::Vec3{at.y * 0.013f, at.x * 0.011f, 0.0f}, int32_t{0},
                                  d.network.allocateViewId(), me, int32_t{-100});
            for (; explosionDue[static_cast<size_t>(owner)] >= 1.0;
                 explosionDue[static_cast<size_t>(owner)] -= 1.0)
                d.controller->rpc("RPCHandleExplosion", engine::RpcMode::All, me, int32_t{owner},
                                  at.x + 0.37f, at.y - 1.21f, 3.0f, true, int32_t{2});
        }
        // The owners fly circles, so every record differs from the last.
        for (int owner = 0; owner < kDevices; ++owner) {
            const float a = static_cast<float>(now) + static_cast<float>(owner);
            devices[static_cast<size_t>(owner)]->ships[static_cast<size_t>(owner)]->transform().setPosition(
                {1000.0f * std::cos(a), 1000.0f * std::sin(a), 0.0f});
        }
        pump(1);
    }
    double total = 0.0;
    for (int i = 1; i < kDevices; ++i)
        total += static_cast<double>(devices[static_cast<size_t>(i)]->network.stats().bytesReceived -
                                     before[static_cast<size_t>(i)]);
    return total / (kDevices - 1) / seconds;
}

void BM_NetworkBytesPerClient(benchmark::State& state) {
    const float sendRate = static_cast<float>(state.range(0));
    double perClient = 0.0;
    for (auto _ : state)
        perClient = bytesPerClientPerSecond(sendRate, 10.0);
    state.counters["send_rate_hz"] = sendRate;
    state.counters["bytes_per_client_per_s"] = perClient;
}
BENCHMARK(BM_NetworkBytesPerClient)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_NetworkMatchBytesPerClient(benchmark::State& state) {
    const float sendRate = static_cast<float>(state.range(0));
    double perClient = 0.0;
    for (auto _ : state)
        perClient = bytesPerClientPerSecond(sendRate, 10.0, true);
    state.counters["send_rate_hz"] = sendRate;
    state.counters["bytes_per_client_per_s"] = perClient;
}
BENCHMARK(BM_NetworkMatchBytesPerClient)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
