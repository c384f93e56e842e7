// What one community server serves: host-list requests per second (one client and several at
// once, with 50 matches listed), the server-list answer, and what a registration costs (the
// HTTP round trip, the game-port probe of a real ENet host and the unregistration). Everything
// on 127.0.0.1; the daemon runs in this process with its request limit off.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/net/enet_transport.h"
#include "master/master_log.h"
#include "master/master_server.h"

namespace {

constexpr const char* kGame = "ROROVADAVi108";

master::MasterServer& server() {
    static std::unique_ptr<master::MasterServer> s = [] {
        master::SetLogEnabled(false);
        master::MasterConfig c;
        c.listenAddress = "127.0.0.1";
        c.httpPort = 0;
        c.udpPort = -1;
        c.requestsPerSecond = 0;
        c.dbFile = ":memory:";
        c.geoipFile = "/nonexistent";
        c.httpThreads = 8;
        auto m = std::make_unique<master::MasterServer>(c);
        std::string error;
        if (!m->start(error))
            std::abort();
        // 50 matches, as a busy community has them.
        for (int i = 0; i < 50; ++i) {
            master::HostRecord h;
            h.gameType = kGame;
            h.name = "Match " + std::to_string(i);
            h.comment = "Pilot (12)^FI^N^ANDROID^N";
            h.address = "127.0.0." + std::to_string(i + 2);
            h.port = 25002;
            h.players = 1 + i % 4;
            h.limit = 4;
            h.country = "00";
            std::string token;
            m->registry().add(h, token, 0.0);
        }
        return m;
    }();
    return *s;
}

void BM_HostListRequest(benchmark::State& state) {
    httplib::Client client("127.0.0.1", server().httpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (auto _ : state) {
        auto res = client.Get(std::string("/api/hosts?gameType=") + kGame);
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(res->body.size());
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostListRequest)->UseRealTime()->Threads(1)->Threads(4)->Threads(8);

void BM_ServerListRequest(benchmark::State& state) {
    httplib::Client client("127.0.0.1", server().httpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    for (auto _ : state) {
        auto res = client.Get("/Voidarena/voidArena-A1233883.php");
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(res->body.size());
    }
    state.counters["requests_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ServerListRequest)->UseRealTime()->Threads(1)->Threads(4);

// One registration and its unregistration, against a game host that answers the probe from
// a thread of its own, as a game's frame loop would.
void BM_Registration(benchmark::State& state) {
    engine::EnetTransport game(engine::EnetTransportSettings{"127.0.0.1"});
    if (game.listen(0, 8) != engine::ConnectionError::None) {
        state.SkipWithError("no game port");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread host([&] {
        engine::TransportEvent e;
        while (!stop) {
            while (game.poll(e)) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    httplib::Client client("127.0.0.1", server().httpPort());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const httplib::Params form = {{"gameType", "bench"},
                                  {"name", "Bench"},
                                  {"comment", "B (0)^00^N^ANDROID^N"},
                                  {"port", std::to_string(game.boundPort())},
                                  {"players", "1"},
                                  {"limit", "4"}};
    for (auto _ : state) {
        auto res = client.Post("/api/hosts/register", form);
        if (!res || res->status != 200) {
            state.SkipWithError("registration refused");
            break;
        }
        const auto id = res->body.find("\"id\":\"");
        const auto tok = res->body.find("\"token\":\"");
        const std::string idText = res->body.substr(id + 6, res->body.find('"', id + 6) - id - 6);
        const std::string token = res->body.substr(tok + 9, 32);
        client.Post("/api/hosts/unregister", httplib::Params{{"id", idText}, {"token", token}});
    }
    stop = true;
    host.join();
}
BENCHMARK(BM_Registration)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
